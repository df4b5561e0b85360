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
    // The layer's own numbers, negative like ADO's HRESULT-based ones.
    ConnectionFailed = -2147467259,   // generic provider failure (ADO's 0x80004005)
    NotOpen = -2147217843,            // operation on a closed object
    NoCurrentRecord = -2147217885,    // EOF or BOF is true, or the row was deleted
    NotAllowed = -2147217887,         // operation not allowed in this context
    NotFound = -2147217904,           // item not found in the collection
    RowChanged = -2147217864,         // row changed or deleted meanwhile (optimistic lock)
    Timeout = -2147217871,            // time-out expired
    Syntax = -2147217900,             // statement could not be run
    NotSupported = -2147217876,       // not supported by the server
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
