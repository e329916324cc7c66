#!/usr/bin/env python3
"""Writes reference vectors for semir::Decimal, computed by Python's decimal module.

Usage: gen_decimal_vectors.py OUTPUT

Python's decimal module in its default context (28 digits, ROUND_HALF_EVEN, Emax 999999,
Emin -999999, traps InvalidOperation, DivisionByZero and Overflow) is the oracle. The random
operations are reproducible (fixed seed) and deliberately lean on the hard places: halfway
cases, results of exactly 28 or 29 digits, cancellation, huge exponent gaps, subnormal and
overflowing results, negative zero, odd texts.

One operation per line, fields separated by tabs:

    add|sub|mul|div  A  B  RESULT       RESULT is str() of the result or an error marker
    neg|abs|floor    A  RESULT
    trunc            A  PLACES  RESULT  quantize(1E-PLACES, ROUND_DOWN)
    cmp              A  B  -1|0|1
    parse            TEXT  RESULT  [SIGN  DIGITS  EXPONENT]
    str|plain        A  TEXT          A is written as [-]DIGITSE[+-]EXP; TEXT is str(), format 'f'
    fmt              A  DECIMALS  SEPARATORS(0|1)  TEXT
    fromdouble       BITS  RESULT       BITS: the double's 64 bits in hex
    todouble         A  BITS

Error markers: !overflow, !divzero (x/0 and 0/0), !digits (a truncation whose result would need
more than 28 digits), !places (a truncation quantum outside the context), !nan (not a number),
!range and !toolong (parse limits of our own, below). Texts are UTF-8 with backslash escapes:
\\\\ for a backslash and \\xHH for any byte outside printable ASCII (the space stays as it is).
"""

import decimal
import random
import re
import struct
import sys
from decimal import Decimal as D

# The limits of our parser: Python accepts any exponent its build allows and any length of
# coefficient; our parser refuses values whose adjusted exponent (the exponent, for zero) lies
# more than 2 x 28 beyond Emax in either direction, and coefficients of more than 100000 digits,
# so that no operation ever needs a giant number.
PARSE_ADJUSTED_LIMIT = 999999 + 2 * 28
PARSE_MAX_DIGITS = 100000

PREC = 28
EMAX = 999999
ETINY = -999999 - PREC + 1

CTX = decimal.Context()  # the default context
# Exact arithmetic for building operands.
WIDE = decimal.Context(prec=2000, Emax=decimal.MAX_EMAX, Emin=decimal.MIN_EMIN)
rng = random.Random(20240611)
out_lines = []


def parseable(x):
    """Whether our parser takes str(x): the operands of every vector must be."""
    t = x.as_tuple()
    adjusted = x.adjusted() if any(t.digits) else t.exponent
    return abs(adjusted) <= PARSE_ADJUSTED_LIMIT and len(t.digits) <= PARSE_MAX_DIGITS


def emit(*fields):
    for f in fields[1:]:
        assert not isinstance(f, D) or parseable(f), 'operand outside the parser\'s range: %s' % f
    out_lines.append('\t'.join(str(f) for f in fields))


def esc(text):
    parts = []
    for b in text.encode('utf-8'):
        if b == 0x5C:
            parts.append('\\\\')
        elif 0x20 <= b <= 0x7E:
            parts.append(chr(b))
        else:
            parts.append('\\x%02x' % b)
    return ''.join(parts)


def outcome(fn):
    """str() of fn()'s result under the default context, or the marker of its error."""
    try:
        with decimal.localcontext(CTX):
            r = fn()
    except decimal.Overflow:
        return '!overflow'
    except decimal.DivisionByZero:
        return '!divzero'
    except decimal.DivisionUndefined:
        return '!divzero'
    except decimal.InvalidOperation:
        return '!invalid'
    return str(r)


# ---- random operands ---------------------------------------------------------------------------

def rand_digits(n):
    if n <= 0:
        return '0'
    first = str(rng.randint(1, 9))
    return first + ''.join(rng.choice('0123456789') for _ in range(n - 1))


def rand_length():
    r = rng.random()
    if r < 0.30:
        return rng.randint(1, 5)
    if r < 0.55:
        return rng.randint(6, 15)
    if r < 0.82:
        return rng.randint(16, 28)
    if r < 0.95:
        return rng.randint(29, 40)
    return rng.randint(41, 80)


def rand_coefficient(n=None):
    n = n or rand_length()
    r = rng.random()
    if r < 0.06:
        return '9' * n
    if r < 0.10:
        return '1' + '0' * (n - 1)
    if r < 0.13:
        return '5' + '0' * (n - 1)
    if r < 0.25 and n > 2:
        z = rng.randint(1, n - 1)
        return rand_digits(n - z) + '0' * z
    return rand_digits(n)


def rand_exponent(ndigits):
    r = rng.random()
    if r < 0.70:
        return rng.randint(-30, 10)
    if r < 0.88:
        return rng.randint(-400, 400)
    if r < 0.94:  # near the top of the range
        return EMAX - ndigits + 1 + rng.randint(-30, 3)
    return ETINY + rng.randint(-5, 40)  # near the subnormal limit


def make(sign, digits, exp):
    return D((sign, tuple(int(c) for c in digits), exp))


def rand_decimal(zero_share=0.05):
    if rng.random() < zero_share:
        return make(rng.randint(0, 1), '0', rng.choice([0, 0, -2, -5, 3, rng.randint(-40, 40)]))
    digits = rand_coefficient()
    return make(rng.randint(0, 1), digits, rand_exponent(len(digits)))


def moderate_decimal(zero_share=0.05):
    """A random value whose fixed-point text stays short."""
    while True:
        x = rand_decimal(zero_share)
        if abs(x.as_tuple().exponent) <= 500:
            return x


def small_decimal():
    """An amount-like value: up to 15 digits, a few decimal places."""
    digits = rand_coefficient(rng.randint(1, 15))
    return make(rng.randint(0, 1), digits, rng.randint(-8, 2))


def negate(x):
    return x.copy_negate()


# ---- addition and subtraction --------------------------------------------------------------------

def add_pairs():
    kind = rng.random()
    if kind < 0.35:
        return rand_decimal(), rand_decimal()
    if kind < 0.50:
        return small_decimal(), small_decimal()
    if kind < 0.58:  # cancellation, exact or nearly
        a = rand_decimal(0)
        tiny = make(rng.randint(0, 1), rand_coefficient(rng.randint(1, 5)), a.as_tuple().exponent - rng.randint(0, 40))
        b = negate(a) if rng.random() < 0.4 else negate(WIDE.add(a, tiny))
        if rng.random() < 0.3:  # the same value written with more trailing zeros
            b = negate(a).quantize(D(1).scaleb(a.as_tuple().exponent - rng.randint(1, 5), WIDE), context=WIDE)
        return a, b
    if kind < 0.68:  # halfway and near-halfway at the 29th digit
        digits = rand_digits(28)
        a = make(rng.randint(0, 1), digits, rng.randint(-10, 10))
        e = a.as_tuple().exponent
        tail = rng.choice(['5', '50', '500000', '5000001', '4999999', '49', '51', '1', '9', '05'])
        b = make(rng.randint(0, 1), tail, e - len(tail))
        return a, b
    if kind < 0.74:  # carries into a 29th digit
        a = make(0, '9' * rng.randint(26, 29), rng.randint(-5, 5))
        b = make(0, rng.choice(['1', '5', '4', '6', '49', '51', '50']), a.as_tuple().exponent - rng.randint(0, 3))
        if rng.random() < 0.5:
            a, b = negate(a), negate(b)
        return a, b
    if kind < 0.82:  # huge exponent gaps
        big = make(rng.randint(0, 1), rand_coefficient(rng.randint(1, 30)), rng.choice([999999 - 30, 999990, 500000, 40, 100]))
        small = make(rng.randint(0, 1), rand_coefficient(rng.randint(1, 30)), rng.choice([0, -30, -999999, -5, ETINY]))
        return (big, small) if rng.random() < 0.5 else (small, big)
    if kind < 0.88:  # zeros of any sign and exponent
        z = make(rng.randint(0, 1), '0', rng.randint(-60, 60))
        other = rand_decimal(0.3)
        return (z, other) if rng.random() < 0.5 else (other, z)
    if kind < 0.94:  # overflow and the top of the range
        a = make(rng.randint(0, 1), rand_coefficient(rng.randint(1, 28)), 0)
        a = a.scaleb(EMAX - a.adjusted() - rng.randint(0, 1), CTX)
        b = make(a.as_tuple().sign if rng.random() < 0.7 else 1 - a.as_tuple().sign, rand_coefficient(rng.randint(1, 28)), 0)
        b = b.scaleb(EMAX - b.adjusted() - rng.randint(0, 2), CTX)
        return a, b
    # subnormal results
    a = make(rng.randint(0, 1), rand_coefficient(rng.randint(1, 30)), ETINY + rng.randint(-2, 30))
    b = make(rng.randint(0, 1), rand_coefficient(rng.randint(1, 30)), ETINY + rng.randint(-2, 30))
    return a, b


# ---- multiplication ------------------------------------------------------------------------------

def mul_pairs():
    kind = rng.random()
    if kind < 0.40:
        return rand_decimal(), rand_decimal()
    if kind < 0.55:
        return small_decimal(), small_decimal()
    if kind < 0.62:  # amount x 28-digit rate, the engine's everyday product
        rate = D(rng.randint(1, 10**6)) / D(rng.randint(1, 10**6))
        return small_decimal(), rate
    if kind < 0.74:  # exact halfway: a product of 29..40 digits whose dropped digits are 50..0
        keep = rand_digits(28)
        drop = rng.randint(1, 12)
        p = int(keep + '5' + '0' * (drop - 1))
        f = rng.choice([2, 5, 4, 25, 8, 125])
        while p % f:
            f //= 5 if f % 5 == 0 else 2
        a = make(rng.randint(0, 1), str(p // f), rng.randint(-20, 20))
        b = make(rng.randint(0, 1), str(f), rng.randint(-5, 5))
        return a, b
    if kind < 0.80:  # products of exactly 28 or 29 digits
        n = rng.randint(1, 27)
        a = make(rng.randint(0, 1), rand_digits(n), rng.randint(-10, 10))
        b = make(rng.randint(0, 1), rand_digits(rng.choice([28 - n, 29 - n, 29 - n + 1])), rng.randint(-10, 10))
        return a, b
    if kind < 0.86:  # zeros and powers of ten
        a = rand_decimal(0.4)
        b = make(rng.randint(0, 1), rng.choice(['0', '1', '10', '100']), rng.randint(-20, 20))
        return (a, b) if rng.random() < 0.5 else (b, a)
    if kind < 0.93:  # overflow
        a = make(rng.randint(0, 1), rand_coefficient(rng.randint(1, 28)), rng.randint(400000, 600000))
        b = make(rng.randint(0, 1), rand_coefficient(rng.randint(1, 28)), EMAX - a.adjusted() - rng.randint(-2, 30))
        return a, b
    # subnormal and underflow to zero
    a = make(rng.randint(0, 1), rand_coefficient(rng.randint(1, 28)), rng.randint(-600000, -400000))
    b = make(rng.randint(0, 1), rand_coefficient(rng.randint(1, 28)), ETINY - a.adjusted() + rng.randint(-40, 30))
    return a, b


# ---- division --------------------------------------------------------------------------------------

def div_pairs():
    kind = rng.random()
    if kind < 0.35:
        return rand_decimal(), rand_decimal(0.02)
    if kind < 0.50:
        return small_decimal(), small_decimal()
    if kind < 0.62:  # exact quotients, the ideal exponent decides the trailing zeros
        b = make(rng.randint(0, 1), rand_coefficient(rng.randint(1, 10)), rng.randint(-6, 6))
        q = make(rng.randint(0, 1), rand_coefficient(rng.randint(1, 18)), rng.randint(-6, 6))
        return WIDE.multiply(b, q), b
    if kind < 0.66:
        return D(rng.choice([1, 3, 300, 2, 10, 100, 7])), D(rng.choice([1000, 3, 8, 0.5, 4, 7, 10**30]))
    if kind < 0.76:  # exact quotients of 29..40 digits ending in 5..0: halfway
        keep = rand_digits(28)
        p = keep + '5' + '0' * rng.randint(0, 10)
        b = make(rng.randint(0, 1), rand_coefficient(rng.randint(1, 12)), rng.randint(-5, 5))
        a = WIDE.multiply(make(0, p, rng.randint(-10, 10)), b)
        if rng.random() < 0.5:
            a = negate(a)
        return a, b
    if kind < 0.82:  # zero dividend or divisor
        z = make(rng.randint(0, 1), '0', rng.randint(-40, 40))
        other = rand_decimal(0.2)
        return (z, other) if rng.random() < 0.5 else (other, z)
    if kind < 0.88:  # long operands
        a = make(rng.randint(0, 1), rand_coefficient(rng.randint(29, 80)), rng.randint(-50, 50))
        b = make(rng.randint(0, 1), rand_coefficient(rng.randint(1, 80)), rng.randint(-50, 50))
        return a, b
    if kind < 0.94:  # overflow
        a = make(rng.randint(0, 1), rand_coefficient(rng.randint(1, 28)), rng.randint(999900, 999990))
        b = make(rng.randint(0, 1), rand_coefficient(rng.randint(1, 28)), rng.randint(-40, 5))
        return a, b
    a = make(rng.randint(0, 1), rand_coefficient(rng.randint(1, 28)), rng.randint(-999990, -999950))
    b = make(rng.randint(0, 1), rand_coefficient(rng.randint(1, 28)), rng.randint(-5, 60))
    return a, b


# ---- parse -------------------------------------------------------------------------------------------

GRAMMAR = re.compile(r'([+-]?)(?:(\d+)(?:\.(\d*))?|\.(\d+))(?:[eE]([+-]?\d+))?\Z', re.ASCII)


def parse_expectation(text):
    stripped = text.strip()
    m = GRAMMAR.match(stripped)
    if not m:
        try:
            d = D(text)
        except decimal.InvalidOperation:
            return ['!nan']
        assert not d.is_finite(), 'text accepted by Python only: %r' % text
        return ['!nan']  # NaN, sNaN and the infinities are not numbers for us
    int_part = m.group(2) or ''
    frac = m.group(3) if m.group(2) is not None else m.group(4)
    frac = frac or ''
    digits = (int_part + frac).lstrip('0') or '0'
    if len(digits) > PARSE_MAX_DIGITS:
        return ['!toolong']
    exp = int(m.group(5) or '0') - len(frac)
    adjusted = exp + len(digits) - 1
    if abs(adjusted) > PARSE_ADJUSTED_LIMIT:
        return ['!range']
    d = D(text)
    t = d.as_tuple()
    return [str(d), t.sign, ''.join(map(str, t.digits)), t.exponent]


ODD_TEXTS = [
    '0', '-0', '+0', '0.0', '-0.000', '00012.3400', '.5', '+.5', '-.5', '5.', '-5.', '.', '-', '+', '',
    ' ', '1e', 'e1', '1e+', '1e-', '1.2.3', '1..2', '--1', '+-1', '1-', '1 2', '1,000', 'abc',
    '1e5', '1E5', '1e+5', '1E-5', '1e-0', '-0e-0', '0e+5', '0E-7', ' 12.5 ', '\t-3\n', '\r\n7\r\n',
    '\u00a05\u3000', '\u30005.5', '\u2003-1\u2009', '\x1c1\x1f', '\x85+2\x85', '0x10', '1e1.5', '1.e3',
    '.e3', '1.5e', 'NaN', 'nan', '-NaN', 'sNaN', 'NaN123', 'Inf', '-inf', 'Infinity', '+Infinity',
    'infinit', '1\x00', '\x001', '1 ', ' 1', '1e999999', '1e-999999', '1E+1000000',
    '1e1000055', '1e1000056', '1e-1000055', '1e-1000056', '12.34e1000054', '12.34e1000055',
    '0e1000055', '0e1000056', '0e-1000055', '0e-1000056', '1e999999999999999999',
    '1e9999999999999999999999', '1e-9999999999999999999999', '0e99999999999999999999',
    '1e+0000000000000000000000000005', '1e-0000000000000000000000000005', '0.' + '0' * 1000 + '1',
    '1' + '0' * 200, '9' * 60 + '.' + '9' * 60, '-' + '1' * 99 + 'e-50', '123456789012345678901234567890',
    '1.234567895E+8', '+1.0', '-12.0e-3', '0.0300', '1e-1000026', '1e-1000027', '4e-1000027',
    '\u00850\u0085', '\u205f1\u202f', 'e', '-e5', '+.e5', '5e+-3', '5e--3', '5ee3', '5e3e3',
]


def odd_texts_and_random():
    texts = list(ODD_TEXTS)
    texts.append('9' * 5000 + '.' + '1' * 5000)
    texts.append('1' * (PARSE_MAX_DIGITS + 1))
    texts.append('0' * (PARSE_MAX_DIGITS + 5) + '7')
    spaces = [' ', '\t', '\n', '\u00a0', '\u3000', '\u2002', '']
    for _ in range(7000):
        sign = rng.choice(['', '', '-', '+'])
        ip = rng.choice(['', rand_digits(rng.randint(1, 30)), '0', '000' + rand_digits(3)])
        fp = rng.choice([None, '', rand_digits(rng.randint(1, 30))[::-1], '0' * rng.randint(1, 8)])
        body = ip + ('' if fp is None else '.' + fp)
        if rng.random() < 0.4:
            e = rng.choice(['e', 'E']) + rng.choice(['', '+', '-']) + str(rng.choice([0, 1, 5, 28, 99, 400, 999999, 1000026, 1000056, rng.randint(0, 10**7)]))
            body += e
        text = rng.choice(spaces) + sign + body + rng.choice(spaces)
        if rng.random() < 0.08:  # a stray character somewhere
            pos = rng.randint(0, len(text))
            text = text[:pos] + rng.choice('x.e+- _,\u00a0#') + text[pos:]
        if '_' in text:  # Python skips underscores between digits; our parser has no use for them
            continue
        texts.append(text)
    for t in texts:
        emit('parse', esc(t), *parse_expectation(t))


# ---- text out --------------------------------------------------------------------------------------

def raw_text(x):
    t = x.as_tuple()
    return ('-' if t.sign else '') + ''.join(map(str, t.digits)) + 'E%+d' % t.exponent


def text_values():
    values = []
    for _ in range(6000):
        values.append(moderate_decimal(0.08))
    for e in range(-12, 12):
        for digits in ['1', '12', '123456789', '1000']:
            for sign in (0, 1):
                values.append(make(sign, digits, e))
    values += [make(0, '1', 999999), make(1, '123', -999999), make(0, '1', ETINY)]
    for e in [-5, -6, -7, 0, 1, 2, -999999, 999999, ETINY]:
        values.append(make(0, '0', e))
        values.append(make(1, '0', e))
    return values


def format_values():
    values = [small_decimal() for _ in range(5000)]
    values += [moderate_decimal(0.08) for _ in range(2500)]
    for _ in range(2500):  # halfway at the shown decimals
        n = rng.randint(0, 6)
        digits = rand_digits(rng.randint(1, 12))
        tail = rng.choice(['5', '50', '500', '51', '49', '4999'])
        values.append(make(rng.randint(0, 1), digits + tail, -(n + len(tail))))
    for t in ['0.005', '-0.005', '0.015', '-0.001', '2.5', '3.5', '-2.5', '0E+3', '-0E+3', '1E+30', '-0.000',
              '1234567.125', '999.995', '-999.995', '0.5', '1.5', '1E-30', '1E+5000', '-1E-5000']:
        values.append(D(t))
    return values


# ---- doubles ---------------------------------------------------------------------------------------

def bits_of(f):
    return '%016x' % struct.unpack('<Q', struct.pack('<d', f))[0]


def double_of(bits):
    return struct.unpack('<d', struct.pack('<Q', bits))[0]


def double_values():
    values = []
    for _ in range(4000):  # any bit pattern
        values.append(double_of(rng.getrandbits(64)))
    for _ in range(3000):  # decimal-looking numbers, as a spreadsheet holds them
        values.append(rng.randint(-10**9, 10**9) / 10 ** rng.randint(0, 8))
    for _ in range(1000):
        values.append(float(rng.randint(-2**53, 2**53)))
    for k in range(-30, 30):
        for m in (1.0, 1.5, 9.999999999999999, 2.0 ** 0.5):
            values.append(m * 10.0 ** k)
    values += [0.0, -0.0, 5e-324, -5e-324, 2.2250738585072014e-308, 2.225073858507201e-308,
               1.7976931348623157e308, -1.7976931348623157e308, 0.1, 0.2, 0.3, 1 / 3, 2 / 3, 12.0, 100.0,
               1e15, 1e16, 1e17, 9007199254740993.0, 123456789012345678.0, 1e-4, 1e-5, 0.00012, 1.5e-5,
               float('inf'), float('-inf'), float('nan'), 1e22, 1e23, 4.35, 0.1 + 0.2]
    return values


def to_double_values():
    values = [rand_decimal(0.05) for _ in range(3000)]
    values += [small_decimal() for _ in range(1000)]
    ctx = decimal.Context(prec=1200)
    for _ in range(3000):  # exactly between two neighbouring doubles, and a hair either side
        f = abs(double_of(rng.getrandbits(64)))
        if f != f or f == float('inf') or f >= 1.7976931348623157e308:
            continue
        g = struct.unpack('<d', struct.pack('<Q', struct.unpack('<Q', struct.pack('<d', f))[0] + 1))[0]
        mid = ctx.divide(ctx.add(D(f), D(g)), 2)
        nudge = D((0, (1,), mid.adjusted() - rng.randint(30, 60)))
        for v in (mid, ctx.add(mid, nudge), ctx.subtract(mid, nudge)):
            values.append(v if rng.random() < 0.5 else v.copy_negate())
    values += [D(t) for t in ['1E+400', '-1E+400', '1E-400', '-1E-400', '1E+308', '1.797693134862315807E+308',
                             '1.797693134862315808E+308', '2.4703282292062327E-324', '2.4703282292062328E-324',
                             '1E+999999', '1E-1000026', '-0', '0E+5', '0.1', '1' * 300, '1' * 80 + 'E-400']]
    return values


# ---- main -------------------------------------------------------------------------------------------

def main():
    if len(sys.argv) != 2:
        sys.exit('usage: gen_decimal_vectors.py OUTPUT')

    for _ in range(26000):
        a, b = add_pairs()
        emit('add', a, b, outcome(lambda: a + b))
    for _ in range(12000):
        a, b = add_pairs()
        emit('sub', a, b, outcome(lambda: a - b))
    for _ in range(26000):
        a, b = mul_pairs()
        emit('mul', a, b, outcome(lambda: a * b))
    for _ in range(26000):
        a, b = div_pairs()
        emit('div', a, b, '!divzero' if not b else outcome(lambda: a / b))

    extreme_places = [1000000, -1000000, 999999, -999999, 1000026, 1000027, 1000100, 2000054, 2000055,
                      -2000054, -2000055, 2**31 - 1, -2**31]
    for i in range(12000):
        r = rng.random()
        if r < 0.5:
            a = small_decimal()
        elif r < 0.8:
            a = rand_decimal(0.08)
        else:  # around 10^24 at 4 places: 28 digits exactly, or one too many
            a = make(rng.randint(0, 1), rand_coefficient(rng.randint(20, 34)), -rng.randint(0, 10))
        places = rng.randint(-30, 30) if i % 100 else rng.choice(extreme_places)
        if rng.random() < 0.25:
            places = rng.randint(-4, 6)
        res = outcome(lambda: a.quantize(D(1).scaleb(-places), rounding=decimal.ROUND_DOWN))
        if res == '!invalid' or res == '!overflow':
            # The quantum 10^-places is no value of the context, or the result needs > 28 digits.
            try:
                with decimal.localcontext(CTX):
                    D(1).scaleb(-places)
                res = '!digits'
            except (decimal.InvalidOperation, decimal.Overflow):
                res = '!places'
        emit('trunc', a, places, res)

    for _ in range(6000):
        a = rand_decimal(0.08) if rng.random() < 0.6 else small_decimal()
        emit('floor', a, outcome(lambda: a.to_integral_value(rounding=decimal.ROUND_FLOOR)))
    for _ in range(4000):
        a = rand_decimal(0.15)
        if rng.random() < 0.1:  # beyond Emax (overflow) or below Etiny (rounds), as far as text may go
            digits = rand_coefficient()
            adjusted = rng.choice([rng.randint(999990, PARSE_ADJUSTED_LIMIT), rng.randint(-PARSE_ADJUSTED_LIMIT, -999990)])
            a = make(rng.randint(0, 1), digits, adjusted - len(digits) + 1)
        emit('neg', a, outcome(lambda: -a))
        emit('abs', a, outcome(lambda: abs(a)))

    for _ in range(12000):
        r = rng.random()
        if r < 0.5:
            a, b = rand_decimal(0.1), rand_decimal(0.1)
        elif r < 0.7:  # equal values written differently
            a = rand_decimal(0.1)
            b = a.quantize(D(1).scaleb(a.as_tuple().exponent - rng.randint(0, 5), WIDE), context=WIDE)
        elif r < 0.85:  # same adjusted exponent
            a = make(rng.randint(0, 1), rand_digits(rng.randint(1, 30)), 0)
            b = make(a.as_tuple().sign, rand_digits(rng.randint(1, 30)), 0)
            shift = rng.randint(-40, 40)
            a = a.scaleb(shift - a.adjusted(), WIDE)
            b = b.scaleb(shift - b.adjusted(), WIDE)
        else:
            a, b = small_decimal(), small_decimal()
        emit('cmp', a, b, (a > b) - (a < b))

    odd_texts_and_random()

    for x in text_values():
        emit('str', raw_text(x), str(x))
        emit('plain', raw_text(x), format(x, 'f'))
    for x in format_values():
        for _ in range(2):
            n = rng.choice([0, 0, 1, 2, 2, 2, 3, 4, 5, 6, 8, 12, 30])
            sep = rng.randint(0, 1)
            emit('fmt', raw_text(x), n, sep, format(x, (',' if sep else '') + '.%df' % n))

    for f in double_values():
        if f != f or f in (float('inf'), float('-inf')):
            emit('fromdouble', bits_of(f), '!nan')
        else:
            emit('fromdouble', bits_of(f), str(D(repr(f))))
    for x in to_double_values():
        emit('todouble', x, bits_of(float(x)))

    with open(sys.argv[1], 'w', encoding='ascii', newline='\n') as out:
        out.write('# semir::Decimal reference vectors from Python %s decimal (libmpdec %s); regenerate, do not edit\n'
                  % (sys.version.split()[0], getattr(decimal, '__libmpdec_version__', '?')))
        out.write('\n'.join(out_lines))
        out.write('\n')


if __name__ == '__main__':
    main()
