#pragma once
#include <QString>
#include <exception>
#include <string>

namespace qx::vb {

// The run-time errors the language runtime raises, with its own numbers. Raising one fills the
// program's current error (Err) and throws; the system's procedures catch it where their failure
// handling says so.
enum RuntimeErrorNumber : long {
  ErrInvalidCall = 5,        // "Invalid procedure call or argument"
  ErrOverflow = 6,           // "Overflow"
  ErrSubscript = 9,          // "Subscript out of range"
  ErrDivisionByZero = 11,    // "Division by zero"
  ErrTypeMismatch = 13,      // "Type mismatch"
  ErrBadFileMode = 54,       // "Bad file mode"
  ErrFileNotFound = 53,      // "File not found"
  ErrInputPastEnd = 62,      // "Input past end of file"
  ErrPathFileAccess = 75,    // "Path/File access error"
  ErrPathNotFound = 76,      // "Path not found"
};

class RuntimeError : public std::exception {
public:
  RuntimeError(long number, QString description);
  long Number = 0;
  QString Description;
  const char* what() const noexcept override { return m_what.c_str(); }

private:
  std::string m_what;
};

// The runtime's description of one of its error numbers ("Overflow" for 6 ...).
QString RuntimeErrorText(long number);

// Sets Err() to the number and its description (or the one given) and throws a RuntimeError.
[[noreturn]] void Raise(long number, const QString& description = {});

} // namespace qx::vb
