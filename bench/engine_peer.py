#!/usr/bin/env python3
"""The item and service-contract adjustments done with Python's decimal module, for comparison.

    engine_peer.py item|service CASE.json

Reads the same case file as `semir-cli item|service` and writes the same JSON document to stdout:
the result record's fields under their names, decimals as str(Decimal), compact. This is the way
such tools are commonly written (standard library only, decimal's default context: 28 digits,
half-even), and serves as the benchmark's peer and as an independent check of the figures.
"""

import datetime
import json
import re
import sys
from decimal import ROUND_DOWN, ROUND_FLOOR, Decimal

ZERO = Decimal(0)
ONE = Decimal(1)
HUNDRED = Decimal(100)
PERIOD_REQUIREMENT_DAYS = 90
FLUCTUATION_REQUIREMENT_RATE = Decimal("0.03")


def truncate_decimal(value, places):
    """Toward zero so that the last kept digit is at 10^-places (negative places: 10^|places|)."""
    return value.quantize(ONE.scaleb(-places), rounding=ROUND_DOWN)


def int_floor(value):
    """Whole won toward minus infinity, as a spreadsheet's INT."""
    return value.to_integral_value(rounding=ROUND_FLOOR)


def advance_payment_deduction(amount, rate):
    return ZERO if amount <= ZERO else amount * rate


def parse_date(text):
    return None if text is None else datetime.date.fromisoformat(text)


def percent(rate):
    return format(rate * HUNDRED, ".2f")


def check_requirements(rate, context):
    start = context["last_adjustment_date"] or context["contract_date"]
    base = context["adjustment_base_date"]
    if start is None or base is None:
        raise ValueError("계약체결일(또는 직전조정기준일)과 조정기준일이 필요합니다")
    elapsed = (base - start).days
    warnings = []
    period_met = elapsed >= PERIOD_REQUIREMENT_DAYS or context["is_disaster_exception"]
    if not period_met:
        warnings.append(
            f"기간요건 미충족: 기준일({start.isoformat()})로부터 {elapsed}일 경과 "
            f"(요건 {PERIOD_REQUIREMENT_DAYS}일 이상, 천재지변 등 불가항력 사유가 아니면 조정 신청 불가)")
    fluctuation_met = abs(rate) >= FLUCTUATION_REQUIREMENT_RATE
    if not fluctuation_met:
        warnings.append(
            f"변동요건 미충족: 산출된 조정율 {percent(rate)}%가 요건 {percent(FLUCTUATION_REQUIREMENT_RATE)}% "
            "미만이라 계약금액 조정 불가")
    return {"meets_fluctuation_requirement": fluctuation_met, "meets_period_requirement": period_met,
            "elapsed_days": elapsed, "warnings": warnings}


def read_context(case):
    raw = case.get("context") or {}
    return {
        "advance_payment_rate": Decimal(raw.get("advance_payment_rate") or "0"),
        "contract_date": parse_date(raw.get("contract_date")),
        "last_adjustment_date": parse_date(raw.get("last_adjustment_date")),
        "adjustment_base_date": parse_date(raw.get("adjustment_base_date")),
        "is_disaster_exception": bool(raw.get("is_disaster_exception", False)),
    }


# ---- item adjustment-rate method ------------------------------------------------------------

def unit_price_change(a, b, c, d):
    """(e, label) by the four-case rule; d = (c - b) / b is computed once by the caller."""
    if a < b < c:
        return a * d, "기준1"
    if b < a < c:
        return c - a, "기준2"
    if b < c < a:
        return ZERO, "기준3"
    return a * d, "기준1(하락)"


def item(case):
    context = read_context(case)
    section = case["item"]
    row_results = []
    base_change = ZERO
    for raw in section["rows"]:
        name = raw["name"].strip()
        qty = Decimal(raw["remaining_qty"])
        a = Decimal(raw["contract_unit_price"])
        b = Decimal(raw["bid_unit_price"])
        c = Decimal(raw["adjustment_unit_price"])
        if b == ZERO:
            raise ValueError("입찰시단가(b)는 0이 될 수 없습니다 (등락율 계산 분모)")
        d = (c - b) / b
        e, rule = unit_price_change(a, b, c, d)
        amount_change = e * qty
        base_change += amount_change
        row_results.append({
            "row": {"name": name, "remaining_qty": str(qty), "contract_unit_price": str(a),
                    "bid_unit_price": str(b), "adjustment_unit_price": str(c)},
            "fluctuation_rate_d": str(d), "unit_price_change_e": str(e), "rule_applied": rule,
            "adjusted_unit_price_f": str(a + e), "amount_change": str(amount_change)})
    total_change = base_change * (ONE + Decimal(section["incidental_expense_rate"]))
    base = Decimal(section["applicable_price_base"])
    if base == ZERO:
        raise ValueError("물가변동적용대가는 0이 될 수 없습니다")
    k = truncate_decimal(total_change / base, 4)
    amount = base * k
    deduction = advance_payment_deduction(amount, context["advance_payment_rate"])
    return {
        "row_results": row_results, "base_amount_change": str(base_change),
        "total_amount_change": str(total_change), "adjustment_rate_k": str(k),
        "adjustment_amount": str(amount), "advance_payment_deduction": str(deduction),
        "final_adjustment_amount": str(amount - deduction), "is_increase": amount > ZERO,
        "requirement_check": check_requirements(k, context)}


# ---- service contract ------------------------------------------------------------------------

def service(case):
    context = read_context(case)
    section = case["service"]
    overhead_rate = Decimal(section.get("overhead_rate") or "0.749")
    technical_fee_rate = Decimal(section.get("technical_fee_rate") or "0.145")
    vat_rate = Decimal(section.get("vat_rate") or "0.1")
    expense_items = [(raw["name"].strip(), Decimal(raw["rate"]))
                     for raw in (section.get("direct_expense_items") or [])]

    tracking_results = []
    personnel_results = []
    labor_change = ZERO
    labor_base = ZERO
    jobs = section["trackings"]
    if not jobs:
        raise ValueError("최소 1개 이상의 인건비 항목이 필요합니다")
    for raw in jobs:
        name = raw["name"].strip()
        unit = (raw.get("unit") or "").strip() or "개월"
        total_qty = Decimal(raw["total_quantity"])
        a = Decimal(raw["contract_time_price"])
        b = Decimal(raw["contract_book_price"])
        c = Decimal(raw["adjustment_time_price"])
        planned = Decimal(raw.get("planned_quantity") or "0")
        actual = Decimal(raw.get("actual_quantity") or "0")
        completed = Decimal(raw.get("completed_quantity") or "0")
        tracking = {"name": name, "unit": unit, "total_quantity": str(total_qty),
                    "contract_time_price": str(a), "contract_book_price": str(b),
                    "adjustment_time_price": str(c), "planned_quantity": str(planned),
                    "actual_quantity": str(actual), "completed_quantity": str(completed)}
        total_amount = total_qty * b
        excluded_qty = max(planned, actual, completed)
        excluded_amount = b * excluded_qty
        qty = total_qty - excluded_qty
        tracking_results.append({
            "tracking": tracking, "total_amount": str(total_amount), "excluded_quantity": str(excluded_qty),
            "excluded_amount": str(excluded_amount), "applicable_quantity": str(qty),
            "applicable_amount": str(total_amount - excluded_amount)})

        if a == ZERO:
            raise ValueError(f"'{name}'의 계약체결당시단가(A)는 0이 될 수 없습니다")
        d = truncate_decimal((c - a) / a, 4)
        e = int_floor(b * d)
        change = int_floor(qty * e)
        base_amount = qty * b
        labor_change += change
        labor_base += base_amount
        personnel_results.append({
            "item": {"name": name, "quantity": str(qty), "contract_time_price": str(a),
                     "contract_book_price": str(b), "adjustment_time_price": str(c), "unit": unit},
            "fluctuation_rate_d": str(d), "unit_price_change_e": str(e), "amount_change": str(change),
            "adjusted_price_f": str(b + e), "base_amount": str(base_amount)})

    overhead_change = int_floor(labor_change * overhead_rate)
    overhead_base = int_floor(labor_base * overhead_rate)
    fee_change = int_floor((labor_change + overhead_change) * technical_fee_rate)
    fee_base = int_floor((labor_base + overhead_base) * technical_fee_rate)
    expense_changes = [(name, int_floor(labor_change * rate)) for name, rate in expense_items]
    expense_bases = [(name, int_floor(labor_base * rate)) for name, rate in expense_items]
    expense_change = sum((amount for _, amount in expense_changes), ZERO)
    expense_base = sum((amount for _, amount in expense_bases), ZERO)
    subtotal_change = labor_change + overhead_change + fee_change + expense_change
    subtotal_base = labor_base + overhead_base + fee_base + expense_base
    vat_change = int_floor(subtotal_change * vat_rate)
    vat_base = int_floor(subtotal_base * vat_rate)
    total_change = subtotal_change + vat_change
    price_base = subtotal_base + vat_base
    if price_base == ZERO:
        raise ValueError("물가변동적용대가(계약내역서 기준 금액 합계)가 0입니다 — 인건비 단가/수량을 확인해주세요")
    k = truncate_decimal(total_change / price_base, 4)
    amount = price_base * k
    deduction = advance_payment_deduction(amount, context["advance_payment_rate"])
    final = truncate_decimal(amount - deduction, -5)
    check = check_requirements(k, context)
    return {
        "tracking_results": tracking_results,
        "service_result": {
            "personnel_results": personnel_results,
            "direct_labor_cost_amount_change": str(labor_change), "direct_labor_cost_base": str(labor_base),
            "overhead_amount_change": str(overhead_change), "overhead_base": str(overhead_base),
            "technical_fee_amount_change": str(fee_change), "technical_fee_base": str(fee_base),
            "direct_expense_amount_changes": [[name, str(amount)] for name, amount in expense_changes],
            "direct_expense_bases": [[name, str(amount)] for name, amount in expense_bases],
            "subtotal_amount_change": str(subtotal_change), "subtotal_base": str(subtotal_base),
            "vat_amount_change": str(vat_change), "vat_base": str(vat_base),
            "total_amount_change": str(total_change), "applicable_price_base": str(price_base),
            "adjustment_rate_k": str(k), "adjustment_amount": str(amount),
            "advance_payment_deduction": str(deduction), "final_adjustment_amount": str(final),
            "is_increase": amount > ZERO, "requirement_check": check},
        "overhead_rate": str(overhead_rate), "technical_fee_rate": str(technical_fee_rate),
        "direct_expense_items": [{"name": name, "rate": str(rate)} for name, rate in expense_items],
        "vat_rate": str(vat_rate), "advance_payment_rate": str(context["advance_payment_rate"])}


NEGATIVE_ZERO = re.compile(r"-0(\.0*)?(E[+-]\d+)?")


def unsigned_zeros(value):
    """A result that is zero is printed without a sign ("-0E+5" as "0E+5"), as semir-cli prints it."""
    if isinstance(value, dict):
        return {key: unsigned_zeros(item) for key, item in value.items()}
    if isinstance(value, list):
        return [unsigned_zeros(item) for item in value]
    if isinstance(value, str) and NEGATIVE_ZERO.fullmatch(value):
        return value[1:]
    return value


def main(argv):
    if len(argv) != 3 or argv[1] not in ("item", "service"):
        print("usage: engine_peer.py item|service CASE.json", file=sys.stderr)
        return 1
    with open(argv[2], encoding="utf-8") as f:
        case = json.load(f)
    try:
        result = item(case) if argv[1] == "item" else service(case)
    except (ValueError, ArithmeticError) as error:
        print(error, file=sys.stderr)
        return 2
    text = json.dumps(unsigned_zeros(result), ensure_ascii=False, separators=(",", ":"))
    sys.stdout.write(text + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
