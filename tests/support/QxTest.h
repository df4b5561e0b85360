#pragma once
// What every test executable shares: a widget application, the Portuguese (Portugal) locale pinned,
// and the per-test folders that CTest points the environment at (settings, data, program folder,
// embedded servers) created empty before the first test function runs.

#include <QApplication>
#include <QString>
#include <QtTest>

namespace qxtest {

// Prepares the process: locale, folders; called by QX_TEST_MAIN before the tests run.
void prepareEnvironment();

// A path inside the test's own scratch folder (created on demand, emptied at start).
QString scratchPath(const QString& name = {});

// The folder of the test's source file (fixtures live next to their tests).
inline QString sourcePath(const QString& name = {}) {
#ifdef QX_TEST_SOURCE_DIR
  const QString dir = QStringLiteral(QX_TEST_SOURCE_DIR);
#else
  const QString dir = QStringLiteral(".");
#endif
  return name.isEmpty() ? dir : dir + "/" + name;
}

} // namespace qxtest

#define QX_TEST_MAIN(TestObject)                                   \
  int main(int argc, char* argv[]) {                               \
    qxtest::prepareEnvironment();                                  \
    QApplication app(argc, argv);                                  \
    app.setAttribute(Qt::AA_Use96Dpi, true);                       \
    TestObject tc;                                                 \
    QTEST_SET_MAIN_SOURCE_PATH                                     \
    return QTest::qExec(&tc, argc, argv);                          \
  }
