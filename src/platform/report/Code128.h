#pragma once
// Code 128 symbol characters, for the encodings zint does not offer (set A alone, GS1-128 from
// plain data). Internal to the engine.

#include <QList>
#include <QString>

#include "platform/report/Barcode.h"

namespace qx::report {

// The module pattern ('1' bar, '0' space) of symbol character 0 to 106 (106: the stop pattern).
QString code128Pattern(int value);
// A symbol from its start character and data characters: the check character and the stop are added.
BarcodeSymbol code128FromValues(const QList<int>& values, const QString& text);

} // namespace qx::report
