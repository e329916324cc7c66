#!/usr/bin/python3
"""Times LibreOffice Calc opening a workbook and recalculating it, headless, as the spreadsheet an
engineer would otherwise keep a large bill's escalation in.

    /usr/bin/python3 bench/calc_peer.py WORKBOOK.xlsx [RUNS]      (default 3 runs)

One Calc process is started (its own throw-away profile, no window) and kept for every run, so its
start is not counted. The item workbook holds the engine's exact figures as values, so recalculating
it as written would compute nothing; the script therefore also writes (with openpyxl, not timed) the
same rows as a sheet kept by hand holds them, with the formulas of each row (d, e by the four cases,
f and the amount change) and their sum. Each run times:
  - opening the item workbook as written;
  - opening the hand-kept sheet (Calc computes every formula on load, none has a saved value);
  - `calculateAll()` on it, a hard recalculation of every formula as Ctrl+Shift+F9 does.
Prints the medians, and the sum Calc computed beside the sum of the engine's figures (Calc computes in
binary floating point, the engine in exact decimals). Needs Debian's python3-uno and python3-openpyxl.
"""

import os
import statistics
import subprocess
import sys
import tempfile
import time

import uno
from com.sun.star.beans import PropertyValue
from com.sun.star.connection import NoConnectException


def prop(name, value):
    p = PropertyValue()
    p.Name, p.Value = name, value
    return p


# The detail sheet's columns as the item workbook writes them (E 잔여수량, F a, G b, H c, I d, K e,
# L f, M 금액등락폭), and the formulas of one row as a hand-kept sheet computes them.
ROW_FORMULAS = {
    "I": "=(H{r}-G{r})/G{r}",
    "K": "=IF(AND(F{r}<G{r},G{r}<H{r}),F{r}*I{r},IF(AND(G{r}<F{r},F{r}<H{r}),H{r}-F{r},"
         "IF(AND(G{r}<H{r},H{r}<F{r}),0,F{r}*I{r})))",
    "L": "=F{r}+K{r}",
    "M": "=K{r}*E{r}",
}


def write_hand_kept_sheet(workbook, path):
    """The item rows of `workbook`'s last sheet with per-row formulas and a sum in M below them;
    returns the sum's cell name, the sum of the engine's figures and the number of rows."""
    import openpyxl

    source = openpyxl.load_workbook(workbook, read_only=True)
    rows = [row for row in source.worksheets[-1].iter_rows(values_only=True)
            if len(row) >= 13 and row[1] and all(isinstance(row[i], (int, float)) for i in (4, 5, 6, 7, 12))]
    target = openpyxl.Workbook(write_only=True)
    sheet = target.create_sheet("품목별 상세")
    sheet.append(["순번", "품명", "규격", "단위", "잔여수량", "계약단가(a)", "입찰시단가(b)", "물가변동시단가(c)",
                  "등락율(d)", "판정기준", "단가등락폭(e)", "조정단가(f)", "금액등락폭"])
    for number, row in enumerate(rows, start=2):
        formulas = {column: formula.format(r=number) for column, formula in ROW_FORMULAS.items()}
        sheet.append([row[0], row[1], row[2], row[3], row[4], row[5], row[6], row[7], formulas["I"], None,
                      formulas["K"], formulas["L"], formulas["M"]])
    sheet.append([])
    sheet.append([None] * 12 + [f"=SUM(M2:M{len(rows) + 1})"])
    target.save(path)
    return f"M{len(rows) + 3}", sum(row[12] for row in rows), len(rows)


def open_hidden(desktop, path):
    document = desktop.loadComponentFromURL(uno.systemPathToFileUrl(path), "_blank", 0, (prop("Hidden", True),))
    if document is None:
        sys.exit(f"calc_peer: LibreOffice could not open {path} (a lock file .~lock.* left beside it?)")
    return document


def connect(pipe, soffice):
    resolver = uno.getComponentContext().ServiceManager.createInstanceWithContext(
        "com.sun.star.bridge.UnoUrlResolver", uno.getComponentContext())
    for _ in range(600):
        try:
            return resolver.resolve(f"uno:pipe,name={pipe};urp;StarOffice.ComponentContext")
        except NoConnectException:
            if soffice.poll() is not None:
                sys.exit("calc_peer: LibreOffice stopped before it accepted a connection")
            time.sleep(0.1)
    sys.exit("calc_peer: LibreOffice did not accept a connection within a minute")


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    workbook = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    with tempfile.TemporaryDirectory() as scratch:
        hand_kept = os.path.join(scratch, "hand_kept.xlsx")
        total_cell, engine_sum, rows = write_hand_kept_sheet(workbook, hand_kept)
        pipe = f"semir_calc_peer_{os.getpid()}"
        soffice = subprocess.Popen(
            ["soffice", f"-env:UserInstallation=file://{scratch}/profile", "--headless", "--invisible",
             "--norestore", "--nologo", f"--accept=pipe,name={pipe};urp;"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        desktop = None
        try:
            context = connect(pipe, soffice)
            desktop = context.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", context)
            opens, formula_opens, recalcs = [], [], []
            for _ in range(runs):
                started = time.perf_counter()
                open_hidden(desktop, workbook).close(True)
                opens.append(time.perf_counter() - started)

                started = time.perf_counter()
                document = open_hidden(desktop, hand_kept)
                formula_opens.append(time.perf_counter() - started)
                started = time.perf_counter()
                document.calculateAll()
                recalcs.append(time.perf_counter() - started)
                calc_sum = document.Sheets.getByIndex(0).getCellRangeByName(total_cell).getValue()
                document.close(True)
            median_ms = lambda values: 1000 * statistics.median(values)  # noqa: E731
            print(f"LibreOffice Calc, {rows} item rows of {os.path.basename(workbook)}, median of {runs} runs (ms)")
            print(f"  open the item workbook                          {median_ms(opens):9.1f}")
            print(f"  open the same rows kept with formulas           {median_ms(formula_opens):9.1f}")
            print(f"  recalculate them (calculateAll)                 {median_ms(recalcs):9.1f}")
            print(f"  sum of the amount changes: Calc {calc_sum:.6f}, the engine {engine_sum:.6f}")
        finally:
            if desktop is not None:
                try:
                    desktop.terminate()
                except Exception:  # the bridge closes as the process ends
                    pass
            try:
                soffice.wait(timeout=30)
            except subprocess.TimeoutExpired:
                soffice.kill()

if __name__ == "__main__":
    main()
