#pragma once
#include <QString>
#include <exception>
#include <string>

namespace qx::db {

// What a data-layer call throws: the error number and the driver's (or server's) description,
// as the error window shows them. `Number` is one of the layer's numbers below (the numbers ADO
// gives the same failures); `NativeError` is the server's own number where it gives one
// (SQL Server's 18456 for a failed login, 208 for a missing object ...). Raising one also fills the
// program's current error (qx::vb::Err), which the error window reads.
class Error : public std::exception {
public:
  enum : long {
    // The numbers ADO gives the same failures: its own run-time errors (3021, 3219 ...) and the
    // provider's HRESULTs (negative).
    ConnectionFailed = -2147467259,   // provider failure (E_FAIL): no connection, driver error
    Provider = -2147467259,           // the same number, for other provider failures
    InvalidArgument = 3001,           // an argument of the wrong type or out of range (a bookmark)
    NotOpen = 3704,                   // operation not allowed when the object is closed
    NoCurrentRecord = 3021,           // EOF or BOF is true, or the current record was deleted
    NotAllowed = 3219,                // operation not allowed in this context
    NotFound = 3265,                  // item not found in the collection
    NotSupported = 3251,              // the provider cannot do what was asked
    TypeMismatch = -2147217887,       // a value that the field cannot take (multiple-step error)
    RowChanged = -2147217864,         // row changed or deleted meanwhile (optimistic lock)
    Timeout = -2147217871,            // time-out expired
    Syntax = -2147217900,             // statement could not be run
    Integrity = -2147217873,          // the statement broke a key or a constraint
    LoginFailed = -2147217843,        // the server refused the login
  };

  Error() = default;
  Error(long number, QString description, QString sqlState = {}, QString source = {})
      : Number(number), Description(std::move(description)), SqlState(std::move(sqlState)), Source(std::move(source)) {
    m_what = Description.toStdString();
  }

  long Number = 0;
  QString Description;
  QString SqlState;
  QString Source;
  long NativeError = 0;

  const char* what() const noexcept override { return m_what.c_str(); }

private:
  std::string m_what;
};

} // namespace qx::db
