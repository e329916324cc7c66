#!/usr/bin/env python3
"""The item method over 100,000 rows in Python's decimal module: the peer that decimal_bench is
measured against. Same rows and steps as BM_ItemMethod100kRows (the bare row arithmetic) and
BM_CalcItemAdjustment100kRows (the engine's calc_item_adjustment with its result records)."""

import dataclasses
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


# ---- the engine's item method, as records ----

@dataclasses.dataclass
class ItemRow:
    name: str
    remaining_qty: Decimal
    contract_unit_price: Decimal
    bid_unit_price: Decimal
    adjustment_unit_price: Decimal


@dataclasses.dataclass
class ItemRowResult:
    row: ItemRow
    fluctuation_rate_d: Decimal
    unit_price_change_e: Decimal
    rule_applied: str
    adjusted_unit_price_f: Decimal
    amount_change: Decimal


def calc_item_row(row):
    a, b, c = row.contract_unit_price, row.bid_unit_price, row.adjustment_unit_price
    if b == 0:
        raise ValueError('입찰시단가(b)는 0이 될 수 없습니다 (등락율 계산 분모)')
    d = (c - b) / b
    if a < b < c:
        e, label = a * d, '기준1'
    elif b < a < c:
        e, label = c - a, '기준2'
    elif b < c < a:
        e, label = Decimal(0), '기준3'
    else:
        e, label = a * d, '기준1(하락)'
    return ItemRowResult(row, d, e, label, a + e, e * row.remaining_qty)


def calc_item_adjustment(rows, incidental_expense_rate, applicable_price_base, advance_payment_rate):
    row_results = [calc_item_row(row) for row in rows]
    base_amount_change = sum((r.amount_change for r in row_results), Decimal(0))
    total_amount_change = base_amount_change * (Decimal(1) + incidental_expense_rate)
    if applicable_price_base == 0:
        raise ValueError('물가변동적용대가는 0이 될 수 없습니다')
    k = (total_amount_change / applicable_price_base).quantize(Decimal('0.0001'), rounding=decimal.ROUND_DOWN)
    adjustment_amount = applicable_price_base * k
    deduction = adjustment_amount * advance_payment_rate if adjustment_amount > 0 else Decimal(0)
    return row_results, k, adjustment_amount, adjustment_amount - deduction, abs(k) >= Decimal('0.03')


def best_of_5(work):
    best_wall = best_cpu = float('inf')
    for _ in range(5):
        wall, cpu = time.perf_counter(), time.process_time()
        work()
        best_wall = min(best_wall, time.perf_counter() - wall)
        best_cpu = min(best_cpu, time.process_time() - cpu)
    return best_wall * 1000, best_cpu * 1000


def main():
    rows = item_rows(100000)
    wall, cpu = best_of_5(lambda: item_method(rows))
    print('row arithmetic, 100000 rows, Python %s decimal: %.1f ms wall, %.1f ms CPU (best of 5)'
          % (decimal.__version__, wall, cpu))
    engine_rows = [ItemRow('품목 %d' % i, qty, a, b, c) for i, (qty, a, b, c) in enumerate(rows)]
    wall, cpu = best_of_5(lambda: calc_item_adjustment(engine_rows, Decimal('0.05'), Decimal('98765432100'),
                                                       Decimal('0.3')))
    print('calc_item_adjustment, 100000 rows, Python %s decimal: %.1f ms wall, %.1f ms CPU (best of 5)'
          % (decimal.__version__, wall, cpu))


if __name__ == '__main__':
    main()
