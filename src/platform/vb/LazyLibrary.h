#pragma once
#include <QLibrary>
#include <QString>

namespace qx::vb {

// A shared library that only one task needs (writing a workbook, an archive), opened when that task
// first runs instead of at the program's start, where loading it and what it brings (the crypto
// library among them) would delay the first window. `file` is the library's run-time name
// ("libzip.so.4").
class LazyLibrary {
public:
  explicit LazyLibrary(const QString& file) : m_library(file) {}

  // Points `function` at the library's function `name`; false when the library or the function is
  // missing (Error() says why).
  template <typename F>
  bool Get(const char* name, F*& function) {
    function = reinterpret_cast<F*>(m_library.resolve(name));
    return function != nullptr;
  }
  QString Error() const { return m_library.errorString(); }

private:
  QLibrary m_library;
};

// A table of a library's functions, loaded at its first use: `Table` holds one pointer per function,
// declared with QX_LAZY_FUNCTION(name), and a QString `error`, set when the library or one of its
// functions is missing; `resolve(library, table)` points them all (with QX_LAZY_RESOLVE(name)).
template <typename Table, typename Resolve>
Table LoadFunctions(const QString& file, Resolve resolve) {
  Table table;
  LazyLibrary library(file);
  if (!resolve(library, table)) table.error = library.Error();
  return table;
}
#define QX_LAZY_FUNCTION(f) decltype(&::f) f = nullptr;
#define QX_LAZY_RESOLVE(f) &&library.Get(#f, table.f)

} // namespace qx::vb
