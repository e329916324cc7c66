#!/usr/bin/python3
"""Peer: python3-xlrd reads every row of the bill sheet of a legacy .xls workbook."""
import sys

import xlrd

book = xlrd.open_workbook(sys.argv[1])
sheet = book.sheet_by_name("내역서") if "내역서" in book.sheet_names() else book.sheet_by_index(0)
rows = [sheet.row_values(r) for r in range(sheet.nrows)]
print(len(rows))
