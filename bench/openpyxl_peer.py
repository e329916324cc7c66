#!/usr/bin/python3
"""The Python peer of xlsx_export_bench: the same synthetic workbook, the same cells, number formats,
fonts, borders, merges and widths, written with openpyxl (Debian's python3-openpyxl; run it with
/usr/bin/python3).

    openpyxl_peer.py item N OUT.xlsx       the item workbook with N rows
    openpyxl_peer.py service N OUT.xlsx    the service adjustment request with N jobs
"""

import sys
import time
from decimal import Decimal

from openpyxl import Workbook
from openpyxl.styles import Alignment, Border, Font, Side

TITLE = Font(bold=True, size=14)
BOLD = Font(bold=True)
KEY = Font(bold=True, size=12, color="C00000")
THIN = Side(style="thin")
BOX = Border(left=THIN, right=THIN, top=THIN, bottom=THIN)
CENTER = Alignment(horizontal="center", vertical="center", wrap_text=True)
MONEY, PERCENT = "#,##0", "0.00%"


def put(ws, ref, value, font=None, fmt=None):
    cell = ws[ref]
    cell.value = value
    if font is not None:
        cell.font = font
    if fmt is not None:
        cell.number_format = fmt
    return cell


def widths(ws, values):
    for i, w in enumerate(values):
        ws.column_dimensions[chr(ord("A") + i)].width = w


def summary(ws, label):
    put(ws, "A1", f"물가변동으로 인한 계약금액 조정 - {label} (조정내역총괄표)", TITLE)
    rows = [("공사(용역)명", "벤치마크 공사", None), ("시공사/수행사", "(주)벤치마크", None),
            ("적용 법령", "지방계약법", None), ("계약체결일", "2024-01-02", None),
            ("직전조정기준일", "(없음)", None), ("조정기준일", "2024-06-30", None),
            ("원계약금액", 1234567890.0, MONEY), ("조정율(K)", 0.0395, PERCENT),
            ("조정금액", 3950000.0, MONEY), ("선금공제금액", 1185000.0, MONEY),
            ("최종조정금액", 2765000.0, MONEY), ("증액/감액", "증액", None),
            ("변동요건(3%) 충족", "충족", None), ("기간요건(90일) 충족", "충족", None), ("경과일수", 180, None)]
    for i, (text, value, fmt) in enumerate(rows, start=3):
        put(ws, f"A{i}", text, BOLD)
        put(ws, f"B{i}", value, None, fmt)
    # The contract's kind and bid date beside the regime and the contract date.
    for ref, text, font in [("C5", "계약방법", BOLD), ("D5", "경쟁입찰", None), ("C6", "입찰일", BOLD), ("D6", "(없음)", None)]:
        put(ws, ref, text, font)
    widths(ws, [20, 40, 12, 14])


def item_rows(count):
    """Row i: a = 1000 + i % 500, b = a + 10, c = b + 5 + i % 7, quantity 1 + i % 100 + 0.5."""
    rows = []
    for i in range(count):
        a = Decimal(1000 + i % 500)
        b = a + 10
        c = b + 5 + i % 7
        qty = Decimal(1 + i % 100) + Decimal("0.5")
        d = (c - b) / b
        e = a * d
        rows.append([None, f"품목 {i + 1} 규격", None, None, float(qty), float(a), float(b), float(c), float(d), "기준1", float(e),
                     float(a + e), float(e * qty)])
    return rows


def item_workbook(rows, path):
    wb = Workbook()
    summary(wb.active, "품목조정율")
    wb.active.title = "조정내역총괄표"
    # The item summary also shows the base amount and the incidental-expense rate.
    for i, (text, value, fmt) in enumerate([("물가변동적용대가", 0, MONEY), ("제잡비율", 0, PERCENT)], start=18):
        put(wb.active, f"A{i}", text, BOLD)
        put(wb.active, f"B{i}", value, None, fmt)
    ws = wb.create_sheet("품목별 상세")
    put(ws, "A1", "품목별 조정 상세 - 품목조정율", TITLE)
    headings = ["순번", "품명", "규격", "단위", "잔여수량", "계약단가(a)", "입찰시단가(b)", "물가변동시단가(c)", "등락율(d)", "판정기준",
                "단가등락폭(e)", "조정단가(f)", "금액등락폭"]
    for col, text in enumerate(headings, start=1):
        cell = ws.cell(row=3, column=col, value=text)
        cell.font = BOLD
        cell.alignment = Alignment(horizontal="center")
    formats = [None, None, None, None, None, MONEY, MONEY, MONEY, PERCENT, None, MONEY, MONEY, MONEY]
    for i, values in enumerate(rows):
        for col, (value, fmt) in enumerate(zip(values, formats), start=1):
            cell = ws.cell(row=i + 4, column=col, value=value)
            if fmt:
                cell.number_format = fmt
            if value is None:
                cell.alignment = CENTER  # the bill's 순번, 규격 and 단위, empty here but styled as ours are
    # The two total rows under the items, as the bench's result carries them (no amount change).
    last = len(rows) + 4
    for offset, label in enumerate(["합계", "제잡비 포함 합계 (합계 × (1 + 제잡비율 0.00%))"]):
        put(ws, f"B{last + offset}", label, BOLD)
        put(ws, f"M{last + offset}", 0, BOLD, MONEY)
    widths(ws, [6, 24, 12, 6, 10, 14, 14, 16, 10, 12, 14, 14, 16])
    wb.save(path)


def header_row(ws, row, labels):
    for col, text in enumerate(labels, start=1):
        cell = ws.cell(row=row, column=col, value=text)
        cell.font, cell.alignment, cell.border = BOLD, CENTER, BOX


def box_row(ws, row, last):
    for col in range(1, last + 1):
        ws.cell(row=row, column=col).border = BOX


def cost_build_up(ws, first, n, cols, de_places, total_label, last, rates, items):
    labor, overhead, fee, de_first = first + n, first + n + 1, first + n + 2, first + n + 3
    mp = max(len(items), 1)
    de_last, subtotal, vat, total = de_first + mp - 1, de_first + mp, de_first + mp + 1, de_first + mp + 2
    put(ws, f"A{labor}", "① 직접인건비 소계", BOLD)
    put(ws, f"A{overhead}", "② 제경비 (①×74.9%)")
    put(ws, f"A{fee}", "③ 기술료 ((①+②)×14.5%)")
    put(ws, f"A{subtotal}", "소계 (①+②+③+④)", BOLD)
    put(ws, f"A{vat}", "부가가치세 (소계×10%)")
    put(ws, f"A{total}", total_label, BOLD)
    for c in cols:
        put(ws, f"{c}{labor}", f"=SUM({c}{first}:{c}{first + n - 1})", None, MONEY)
        put(ws, f"{c}{overhead}", f"=INT({c}{labor}*{rates[0]})", None, MONEY)
        put(ws, f"{c}{fee}", f"=INT(({c}{labor}+{c}{overhead})*{rates[1]})", None, MONEY)
        put(ws, f"{c}{subtotal}", f"={c}{labor}+{c}{overhead}+{c}{fee}+SUM({c}{de_first}:{c}{de_last})", None, MONEY)
        put(ws, f"{c}{vat}", f"=INT({c}{subtotal}*{rates[2]})", None, MONEY)
        put(ws, f"{c}{total}", f"={c}{subtotal}+{c}{vat}", None, MONEY)
    for i, (name, rate) in enumerate(items):
        put(ws, f"A{de_first + i}", f"④ 직접경비 - {name} (①×{float(rate) * 100:.{de_places}f}%)")
        for c in cols:
            put(ws, f"{c}{de_first + i}", f"=INT({c}{labor}*{rate})", None, MONEY)
    for r in range(labor, total + 1):
        box_row(ws, r, last)
    return labor, overhead, fee, de_first, subtotal, vat, total


def service_jobs(count):
    """Job i: total 100 + i % 50 months, A = 5,000,000 + 1,000 i, B = A, C = A x 1.04, planned i % 10."""
    jobs = []
    for i in range(count):
        a = 5000000 + 1000 * i
        jobs.append((f"기술자 {i + 1}", "개월", 100 + i % 50, a, a, float(Decimal(a) * Decimal("1.04")), i % 10))
    return jobs


def service_workbook(jobs, path):
    rates = ("0.749", "0.145", "0.1")
    items = [("주재비", "0.03"), ("여비", "0.015")]
    wb = Workbook()
    names = ["1종합의견서", "2조정내역총괄표", "3조정내역총괄서", "4조정내역서", "5조정율산출표", "10.적용대가산출근거"]
    wb.active.title = names[0]
    for name in names[1:]:
        wb.create_sheet(name)
    s1, s2, s3, s4, s5, s10 = (wb[n] for n in names)
    n = len(jobs)

    put(s10, "A1", "[붙임 10] 물가변동 적용대가 산출근거", TITLE)
    header_row(s10, 3, ["구분", "단위", "계약내역서단가(B)", "전체수량(D)", "전체금액(E=C×D)", "계획투입(F)", "실투입(G)",
                        "기성누계(H)", "적용제외수량(I=MAX(F,G,H))", "적용제외금액(J=C×I)", "조정대상수량(K=D-I)",
                        "물가변동적용대가(L=E-J)"])
    for i, (name, unit, total, a, b, c, planned) in enumerate(jobs):
        r = 4 + i
        for ref, value, fmt in ((f"A{r}", name, None), (f"B{r}", unit, None), (f"C{r}", float(b), MONEY),
                                (f"D{r}", float(total), None), (f"E{r}", f"=C{r}*D{r}", MONEY),
                                (f"F{r}", float(planned), None), (f"G{r}", 0.0, None), (f"H{r}", 0.0, None),
                                (f"I{r}", f"=MAX(F{r},G{r},H{r})", None), (f"J{r}", f"=C{r}*I{r}", MONEY),
                                (f"K{r}", f"=D{r}-I{r}", None), (f"L{r}", f"=E{r}-J{r}", MONEY)):
            put(s10, ref, value, None, fmt)
        box_row(s10, r, 12)
    put(s10, f"A{4 + n}", "합계", BOLD)
    for c in "EJL":
        put(s10, f"{c}{4 + n}", f"=SUM({c}4:{c}{3 + n})", None, MONEY)
    box_row(s10, 4 + n, 12)
    widths(s10, [18, 8, 14, 10, 15, 10, 10, 10, 12, 14, 12, 15])

    put(s5, "A1", "[붙임 5] 물가변동 조정율 산출표 (품목조정율)", TITLE)
    header_row(s5, 3, ["구분", "단위", "물가변동적용수량(D)", "계약체결당시단가(A)", "계약내역서단가(B)",
                       "계약내역서금액(H=D×B)", "조정기준일단가(C)", "등락율(d=TRUNC((C-A)/A,4))",
                       "등락폭단가(e=INT(B×d))", "등락폭금액(L=INT(D×e))", "변경단가(f=B+e)"])
    for i, (name, unit, total, a, b, c, planned) in enumerate(jobs):
        r = 4 + i
        for ref, value, fmt in ((f"A{r}", name, None), (f"B{r}", unit, None),
                                (f"C{r}", f"='10.적용대가산출근거'!K{r}", None), (f"D{r}", float(a), MONEY),
                                (f"E{r}", f"='10.적용대가산출근거'!C{r}", MONEY), (f"F{r}", f"=C{r}*E{r}", MONEY),
                                (f"G{r}", c, MONEY), (f"H{r}", f"=TRUNC((G{r}-D{r})/D{r},4)", "0.0000"),
                                (f"I{r}", f"=INT(E{r}*H{r})", MONEY), (f"J{r}", f"=INT(C{r}*I{r})", MONEY),
                                (f"K{r}", f"=E{r}+I{r}", MONEY)):
            put(s5, ref, value, None, fmt)
        box_row(s5, r, 11)
    rows5 = cost_build_up(s5, 4, n, "FJ", 2, "합계", 11, rates, items)
    total5, rate5 = rows5[-1], rows5[-1] + 1
    put(s5, f"A{rate5}", "조정율(K) = ROUNDDOWN(등락폭합계÷적용대가, 4)", BOLD)
    put(s5, f"F{rate5}", f"=ROUNDDOWN(J{total5}/F{total5},4)", KEY, PERCENT)
    box_row(s5, rate5, 11)
    widths(s5, [26, 8, 14, 14, 14, 16, 14, 12, 12, 14, 14])

    put(s4, "A1", "[붙임 4] 물가변동으로 인한 계약금액 조정내역서", TITLE)
    header_row(s4, 3, ["구분", "단위", "계약금액(수량)", "계약금액(금액)", "물가변동제외금액(A)",
                       "물가변동조정대상금액(B=계약-A)"])
    for i, job in enumerate(jobs):
        r = 4 + i
        put(s4, f"A{r}", job[0])
        put(s4, f"B{r}", job[1])
        put(s4, f"C{r}", f"='10.적용대가산출근거'!D{r}")
        put(s4, f"D{r}", f"='10.적용대가산출근거'!E{r}", None, MONEY)
        put(s4, f"E{r}", f"='10.적용대가산출근거'!J{r}", None, MONEY)
        put(s4, f"F{r}", f"=D{r}-E{r}", None, MONEY)
        box_row(s4, r, 6)
    labor, overhead, fee, de_first, subtotal, vat, total = cost_build_up(s4, 4, n, "DE", 1, "계약금액 합계", 6, rates, items)
    for r in range(labor, total + 1):
        put(s4, f"F{r}", f"=D{r}-E{r}", None, MONEY).border = BOX
    widths(s4, [32, 8, 14, 16, 16, 18])

    put(s3, "A1", "[붙임 3] 물가변동으로 인한 계약금액 조정내역총괄서", TITLE)
    header_row(s3, 3, ["비목", "계약금액(A+B)", "물가변동제외금액(A)", "물가변동조정계약금액(B)", "구성비 및 내용"])
    elements = [("직접인건비", labor, "5조정율산출표 ① 참조"), ("제경비", overhead, "직접인건비의 74.9%"),
                ("기술료", fee, "(직접인건비+제경비)의 14.5%")]
    elements += [(f"직접경비-{name}", de_first + i, f"직접인건비의 {float(rate) * 100:.1f}%")
                 for i, (name, rate) in enumerate(items)]
    for r, (label, s4_row, note) in enumerate(elements, start=4):
        put(s3, f"A{r}", label)
        put(s3, f"B{r}", f"='4조정내역서'!D{s4_row}", None, MONEY)
        put(s3, f"C{r}", f"='4조정내역서'!E{s4_row}", None, MONEY)
        put(s3, f"D{r}", f"=B{r}-C{r}", None, MONEY)
        put(s3, f"E{r}", note)
        box_row(s3, r, 5)
    supply = 4 + len(elements)
    put(s3, f"A{supply}", "공급가액", BOLD)
    put(s3, f"B{supply}", f"=SUM(B4:B{supply - 1})", None, MONEY)
    put(s3, f"C{supply}", f"=SUM(C4:C{supply - 1})", None, MONEY)
    put(s3, f"D{supply}", f"=B{supply}-C{supply}", None, MONEY)
    put(s3, f"A{supply + 1}", "부가가치세")
    put(s3, f"B{supply + 1}", f"='4조정내역서'!D{vat}", None, MONEY)
    put(s3, f"C{supply + 1}", f"='4조정내역서'!E{vat}", None, MONEY)
    put(s3, f"D{supply + 1}", f"=B{supply + 1}-C{supply + 1}", None, MONEY)
    put(s3, f"A{supply + 2}", "계약금액", BOLD)
    put(s3, f"B{supply + 2}", f"=B{supply}+B{supply + 1}", None, MONEY)
    put(s3, f"C{supply + 2}", f"=C{supply}+C{supply + 1}", None, MONEY)
    put(s3, f"D{supply + 2}", f"=B{supply + 2}-C{supply + 2}", None, MONEY)
    for r in range(supply, supply + 3):
        box_row(s3, r, 5)
    widths(s3, [22, 16, 16, 18, 26])

    put(s2, "A1", "[붙임 2] 물가변동으로 인한 계약금액 조정내역 총괄표", TITLE)
    put(s2, "A3", "용역명"); put(s2, "B3", "벤치마크 공사")
    put(s2, "A4", "계약상대자"); put(s2, "B4", "(주)벤치마크")
    header_row(s2, 6, ["구분", "검토내용", "비고"])
    for r, label, value, fmt, note in (
            (7, "① 물가변동 대상 계약금액(B, 원계약금액)", 1234567890.0, MONEY, "도급(용역)계약서 참조"),
            (8, "③ 물가변동 적용대가(D)", f"='5조정율산출표'!F{total5}", MONEY, "조정율산출표 합계(H22 상당) 참조"),
            (9, "② 물가변동 적용제외 계약금액(C=B-D)", "=B7-B8", MONEY, "참고: 3/4번 시트는 전체 인월수 기준 상세 내역"),
            (10, "④ 물가변동 조정율(A)", f"='5조정율산출표'!F{rate5}", PERCENT, "조정율산출표 참조"),
            (11, "⑤ 등락대상 조정금액(G=A×D)", "=TRUNC(B8*B10,0)", MONEY, None),
            (12, "선금급 지급비율(E)", 0.3, PERCENT, "선금급 지급 당시 계약금액 대비 비율"),
            (13, "⑥ 선금급 공제금액(F=D×A×E, 증액시만)", "=IF(B11>0,TRUNC(B8*B10*B12,0),0)", MONEY, None),
            (14, "⑦ 물가변동 조정 적용금액(만원단위 절사)", "=TRUNC(B11-B13,-5)", MONEY, None)):
        put(s2, f"A{r}", label, BOLD if r == 14 else None)
        put(s2, f"B{r}", value, KEY if r == 14 else None, fmt)
        if note:
            put(s2, f"C{r}", note)
        box_row(s2, r, 3)
    widths(s2, [34, 20, 28])

    put(s1, "A1", "물가변동(건설사업관리등)으로 인한 계약금액 조정에 대한 종합의견서", TITLE)
    for r, label, value, font, fmt in ((3, "용역명", "벤치마크 공사", None, None), (4, "계약상대자", "(주)벤치마크", None, None),
                                       (5, "적용 법령", "지방계약법", None, None), (6, "계약체결일", "2024-01-02", None, None),
                                       (7, "조정기준일", "2024-06-30", None, None),
                                       (8, "원계약금액", 1234567890.0, None, MONEY),
                                       (10, "물가변동 조정율", "='2조정내역총괄표'!B10", None, PERCENT),
                                       (11, "물가변동 적용대가", "='2조정내역총괄표'!B8", None, MONEY),
                                       (12, "최종 조정금액", "='2조정내역총괄표'!B14", KEY, MONEY)):
        put(s1, f"A{r}", label, BOLD)
        put(s1, f"B{r}", value, font, fmt)
        box_row(s1, r, 2)
    put(s1, "A14", "요건 충족 여부", BOLD)
    put(s1, "B14", "기간요건(90일 이상 경과): 충족 (경과 180일) / 변동요건(3% 이상): 충족")
    cell = put(s1, "A16", "귀 용역과 관련하여 지방자치단체를 당사자로 하는 계약에 관한 법률 제22조, 동법 시행령 제73조 및 "
                          "동법 시행규칙 제72조의 규정에 의거 물가변동으로 인한 계약금액 조정요구서를 제출하오니 검토 후 "
                          "승인하여 주시기 바랍니다.")
    cell.alignment = Alignment(wrap_text=True, vertical="top")
    s1.merge_cells("A16:F16")
    s1.row_dimensions[16].height = 48
    put(s1, "A18", "책임건설사업관리기술인  홍길동  (인)", BOLD)
    put(s1, "A21", "※ 본 문서는 세미르 프로그램이 자동 생성한 초안입니다. 제출 전 담당 기술인의 검토·보완이 필요합니다.",
        Font(italic=True, color="888888"))
    widths(s1, [20, 45])
    wb.active = 0
    wb.save(path)


def main():
    if len(sys.argv) != 4 or sys.argv[1] not in ("item", "service"):
        sys.exit("usage: openpyxl_peer.py item|service COUNT OUT.xlsx")
    count = int(sys.argv[2])
    data = item_rows(count) if sys.argv[1] == "item" else service_jobs(count)
    wall, cpu = time.perf_counter(), time.process_time()
    (item_workbook if sys.argv[1] == "item" else service_workbook)(data, sys.argv[3])
    print(f"export {(time.perf_counter() - wall) * 1000:.1f} ms wall, {(time.process_time() - cpu) * 1000:.1f} ms cpu",
          file=sys.stderr)


if __name__ == "__main__":
    main()
