/*
 * Turns a runtime error number into both the program's current error and a C++ exception: Raise
 * settles the text, stores it with the number in Err(), then throws a RuntimeError carrying the
 * same pair.
 */
#include "platform/vb/RuntimeError.h"
#include "platform/vb/Err.h"

namespace qx::vb {

// m_what is built from the member because the parameter has been moved from by then; this relies
// on Description being declared before m_what.
RuntimeError::RuntimeError(long number, QString description)
    : Number(number), Description(std::move(description)), m_what(Description.toStdString()) {}

QString RuntimeErrorText(long number) {
  switch (number) {
    case ErrInvalidCall: return QStringLiteral("Invalid procedure call or argument");
    case ErrOverflow: return QStringLiteral("Overflow");
    case ErrSubscript: return QStringLiteral("Subscript out of range");
    case ErrDivisionByZero: return QStringLiteral("Division by zero");
    case ErrTypeMismatch: return QStringLiteral("Type mismatch");
    case ErrFileNotFound: return QStringLiteral("File not found");
    case ErrBadFileMode: return QStringLiteral("Bad file mode");
    case ErrInputPastEnd: return QStringLiteral("Input past end of file");
    case ErrPathFileAccess: return QStringLiteral("Path/File access error");
    case ErrPathNotFound: return QStringLiteral("Path not found");
    default: return QStringLiteral("Application-defined or object-defined error");
  }
}

void Raise(long number, const QString& description) {
  const QString text = description.isEmpty() ? RuntimeErrorText(number) : description;
  // Err() is filled before the throw, so a handler that reads it finds this error there.
  Err().Set(number, text);
  throw RuntimeError(number, text);
}

} // namespace qx::vb
