#pragma once
// Helpers of the recordset shared by its source files.

#include <QString>
#include <QVariant>

namespace qx::db::recordset {

bool isNullValue(const QVariant& v);
// The value converted to a field's type, as ADO converts what a program assigns; false when it cannot.
bool convertValue(const QVariant& v, int type, QVariant& out);
// A name as a bracketed identifier.
QString bracketed(const QString& name);

} // namespace qx::db::recordset
