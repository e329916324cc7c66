#!/usr/bin/python3
"""Writes a large bill of quantities for the reader benchmark, as .xlsx and .xls saved by LibreOffice.

    /usr/bin/python3 bench/breakdown/make_bill.py OUT_DIR [ROWS]

The "내역서" sheet has the usual layout: title, two header rows, the grand-total row, then ROWS body
rows (default 50000): a summary row ("식") every 25 rows and priced items between them. Amounts are
formulas; LibreOffice computes them and saves the values with the files.
"""

import os
import random
import shutil
import subprocess
import sys
import tempfile

import openpyxl


def draft(path, rows):
    wb = openpyxl.Workbook(write_only=True)
    cover = wb.create_sheet("표지")
    cover.append(["공사명", "○○ 도로 정비공사 (벤치마크)"])
    ws = wb.create_sheet("내역서")
    ws.append(["도 급 내 역 서"])
    ws.append(["공 종 명", "규 격", "수 량", "단 위", "재 료 비", None, "노 무 비", None, "경 비", None, "합 계", None, "비 고"])
    ws.append([None, None, None, None, "단가", "금액", "단가", "금액", "단가", "금액", "단가", "금액", None])
    first, last = 5, 4 + rows
    ws.append(["총 공 사 비", None, 1, "식", None, f"=SUMIF(D{first}:D{last},\"<>식\",F{first}:F{last})",
               None, f"=SUMIF(D{first}:D{last},\"<>식\",H{first}:H{last})",
               None, f"=SUMIF(D{first}:D{last},\"<>식\",J{first}:J{last})",
               None, f"=SUMIF(D{first}:D{last},\"<>식\",L{first}:L{last})"])
    rng = random.Random(2024)
    units = ["㎥", "㎡", "m", "EA", "ton", "개소", "본"]
    for i in range(rows):
        r = first + i
        if i % 25 == 0:
            ws.append([f"{i // 25 + 1}. 공종 {i // 25 + 1}", None, 1, "식"])
            continue
        material = rng.choice([0, rng.randint(100, 90000)])
        labour = rng.randint(500, 60000)
        expense = round(rng.uniform(0, 900), 1)
        ws.append([f"품목 {i}", f"규격 {rng.randint(1, 400)}", round(rng.uniform(0.5, 2500), 2), rng.choice(units),
                   material, f"=C{r}*E{r}", labour, f"=C{r}*G{r}", expense, f"=C{r}*I{r}",
                   f"=E{r}+G{r}+I{r}", f"=C{r}*K{r}", "비고" if i % 7 == 0 else None])
    wb.save(path)


def convert(source, out_dir, target_format):
    profile = tempfile.mkdtemp(prefix="semir-lo-")
    try:
        subprocess.run(["soffice", f"-env:UserInstallation=file://{profile}", "--headless",
                        "--convert-to", target_format, "--outdir", out_dir, source],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    finally:
        shutil.rmtree(profile, ignore_errors=True)


def main():
    out_dir = sys.argv[1]
    rows = int(sys.argv[2]) if len(sys.argv) > 2 else 50000
    os.makedirs(out_dir, exist_ok=True)
    work = tempfile.mkdtemp(prefix="semir-bill-")
    try:
        source = os.path.join(work, f"bill_{rows}.xlsx")
        draft(source, rows)
        converted = os.path.join(work, "out")
        convert(source, converted, "xlsx")
        convert(source, converted, "xls")
        for ext in ("xlsx", "xls"):
            shutil.copy(os.path.join(converted, f"bill_{rows}.{ext}"), os.path.join(out_dir, f"bill_{rows}.{ext}"))
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
