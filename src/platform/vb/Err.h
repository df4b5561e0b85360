#pragma once
#include <QString>

namespace qx::vb {

// The program's current error, as the language runtime keeps it: set where a failure is raised or
// caught, read by the error window (number and description), cleared by Clear.
struct ErrObject {
  long Number = 0;
  QString Description;
  QString Source;

  void Clear() { Number = 0; Description.clear(); Source.clear(); }
  void Set(long number, const QString& description, const QString& source = {}) {
    Number = number; Description = description; Source = source;
  }
};

// The one current error of the program (the system has no threads).
ErrObject& Err();

} // namespace qx::vb
