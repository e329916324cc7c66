#!/usr/bin/env python3
"""Writes deterministic case files for the engine benchmark.

    make_engine_cases.py item ROWS OUT.json
    make_engine_cases.py service JOBS OUT.json

The same arguments always give the same bytes (fixed seed). Prices and quantities look like those of
a bill of quantities: whole-won unit prices, quantities with up to three decimals, bid and current
prices spread around the contract price so that all four cases of the item rule occur, and rises
and falls both occur among the jobs.
"""

import json
import random
import sys

CONTEXT = {
    "project_name": "벤치마크 공사",
    "contractor_name": "벤치마크 건설",
    "law_mode": "지방계약법",
    "bid_date": "2023-02-14",
    "contract_date": "2023-03-02",
    "contract_amount": "100000000000",
    "last_adjustment_date": None,
    "adjustment_base_date": "2024-03-04",
    "advance_payment_rate": "0.3",
    "is_disaster_exception": False,
}


def item_case(rows, rng):
    out = []
    base = 0
    for i in range(rows):
        a = rng.randint(1_000, 2_000_000)
        b = max(1, round(a * rng.uniform(0.85, 1.15)))
        c = max(1, round(b * rng.uniform(0.85, 1.25)))
        qty_thousandths = rng.randint(1, 5_000_000)
        qty = f"{qty_thousandths // 1000}.{qty_thousandths % 1000:03d}"
        base += a * qty_thousandths
        out.append({"name": f"품목 {i + 1:06d} 규격 {rng.randint(1, 99)}", "remaining_qty": qty,
                    "contract_unit_price": str(a), "bid_unit_price": str(b), "adjustment_unit_price": str(c)})
    return {"context": CONTEXT,
            "item": {"rows": out, "incidental_expense_rate": "0.0523",
                     "applicable_price_base": str(base // 1000 * 11 // 10)}}


def service_case(jobs, rng):
    out = []
    for i in range(jobs):
        a = rng.randint(3_000_000, 12_000_000)
        b = round(a * rng.uniform(0.9, 1.1))
        c = round(a * rng.uniform(0.95, 1.12))
        total_tenths = rng.randint(10, 2_000)
        done = [rng.randint(0, total_tenths) for _ in range(3)]
        tenths = lambda n: f"{n // 10}.{n % 10}"
        out.append({"name": f"직종 {i + 1:05d}", "unit": "개월", "total_quantity": tenths(total_tenths),
                    "contract_time_price": str(a), "contract_book_price": str(b), "adjustment_time_price": str(c),
                    "planned_quantity": tenths(done[0]), "actual_quantity": tenths(done[1]),
                    "completed_quantity": tenths(done[2])})
    return {"context": CONTEXT,
            "service": {"trackings": out, "overhead_rate": "0.749", "technical_fee_rate": "0.145",
                        "vat_rate": "0.1",
                        "direct_expense_items": [{"name": "주재비", "rate": "0.031"},
                                                 {"name": "차량운행비", "rate": "0.0125"},
                                                 {"name": "인쇄비", "rate": "0.004"}]}}


def main(argv):
    if len(argv) != 4 or argv[1] not in ("item", "service"):
        print(__doc__, file=sys.stderr)
        return 1
    count = int(argv[2])
    rng = random.Random(20240304 + count)
    case = item_case(count, rng) if argv[1] == "item" else service_case(count, rng)
    with open(argv[3], "w", encoding="utf-8") as f:
        json.dump(case, f, ensure_ascii=False, indent=1)
        f.write("\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
