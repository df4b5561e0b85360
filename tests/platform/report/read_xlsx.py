#!/usr/bin/env python3
# Prints every cell of the first worksheet of a workbook, read by openpyxl, as
# "<reference>\t<n|s>\t<value>" (n: a number cell, s: a text cell), in row order.
import sys

import openpyxl

book = openpyxl.load_workbook(sys.argv[1], read_only=True)
sheet = book.worksheets[0]
out = sys.stdout
for row in sheet.iter_rows():
    for cell in row:
        if cell.value is None:
            continue
        kind = "n" if isinstance(cell.value, (int, float)) else "s"
        value = repr(cell.value) if kind == "n" else str(cell.value)
        out.write("%s\t%s\t%s\n" % (cell.coordinate, kind, value.replace("\n", "\\n")))
