#!/usr/bin/env python3
# Prints every cell of the first worksheet of a workbook, read by openpyxl, as
# "<reference>\t<kind>\t<value>\t<number format>\t<wrap>" in row order, kind n (a number cell), b (a
# boolean), d (a date), s (a text), wrap "w" when the cell wraps its text (else empty). With
# --styles, each line also gives "\t<b><i>\t<horizontal alignment>" (b and i when bold or italic,
# "-" when neither; "-" for no alignment). With --widths, then "width\t<column>\t<width>" for every
# column whose width is set.
import datetime
import sys

import openpyxl

widths = "--widths" in sys.argv
styles = "--styles" in sys.argv
book = openpyxl.load_workbook(sys.argv[1], read_only=not widths)
sheet = book.worksheets[0]
out = sys.stdout
for row in sheet.iter_rows():
    for cell in row:
        if cell.value is None:
            continue
        v = cell.value
        if isinstance(v, bool):
            kind, text = "b", str(v)
        elif isinstance(v, (int, float)):
            kind, text = "n", repr(v)
        elif isinstance(v, (datetime.date, datetime.datetime)):
            kind, text = "d", v.strftime("%Y-%m-%d")
        else:
            kind, text = "s", str(v)
        wrap = "w" if cell.alignment is not None and cell.alignment.wrap_text else ""
        line = "%s\t%s\t%s\t%s\t%s" % (cell.coordinate, kind, text.replace("\n", "\\n"), cell.number_format, wrap)
        if styles:
            font = ("b" if cell.font.bold else "") + ("i" if cell.font.italic else "")
            line += "\t%s\t%s" % (font or "-", cell.alignment.horizontal or "-")
        out.write(line + "\n")
if widths:
    for letter, dim in sorted(sheet.column_dimensions.items()):
        if dim.width:
            out.write("width\t%s\t%s\n" % (letter, dim.width))
