#!/usr/bin/python3
"""Peer: python3-openpyxl in read-only mode reads every row of the bill sheet (stored values)."""
import sys

import openpyxl

wb = openpyxl.load_workbook(sys.argv[1], read_only=True, data_only=True)
ws = wb["내역서"] if "내역서" in wb.sheetnames else wb.worksheets[0]
rows = [row for row in ws.iter_rows(values_only=True)]
print(len(rows))
