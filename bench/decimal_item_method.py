#!/usr/bin/env python3
"""The item method's row arithmetic over 100,000 rows in Python's decimal module: the peer that
decimal_bench's BM_ItemMethod100kRows is measured against (same rows, same steps)."""

import decimal
import time
from decimal import Decimal


def item_rows(count):
    rows = []
    for i in range(count):
        b = 1000 + (i * 7919) % 500000
        c = b + (i * 104729) % (b // 2) - b // 5
        a = b + (i * 15485863) % (b // 3) - b // 6
        qty = (i * 31) % 10000 + 1
        rows.append((Decimal(str(qty) + 'e-1') if i % 2 else Decimal(qty), Decimal(a), Decimal(b), Decimal(c)))
    return rows


def item_method(rows):
    zero = Decimal(0)
    results = []
    base_change = Decimal(0)
    for qty, a, b, c in rows:
        rate = (c - b) / b
        if a < b < c:
            e = a * rate
        elif b < a < c:
            e = c - a
        elif b < c < a:
            e = zero
        else:
            e = a * rate
        amount = e * qty
        results.append((rate, e, a + e, amount))
        base_change += amount
    price_base = Decimal('98765432100')
    k = (base_change * (1 + Decimal('0.05')) / price_base).quantize(Decimal('0.0001'), rounding=decimal.ROUND_DOWN)
    return price_base * k, results


def main():
    rows = item_rows(100000)
    best_wall = best_cpu = float('inf')
    for _ in range(5):
        wall, cpu = time.perf_counter(), time.process_time()
        item_method(rows)
        best_wall = min(best_wall, time.perf_counter() - wall)
        best_cpu = min(best_cpu, time.process_time() - cpu)
    print('item method, 100000 rows, Python %s decimal: %.1f ms wall, %.1f ms CPU (best of 5)'
          % (decimal.__version__, best_wall * 1000, best_cpu * 1000))


if __name__ == '__main__':
    main()
