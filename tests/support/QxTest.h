#pragma once
// What every test executable shares: a widget application, the Portuguese (Portugal) locale pinned,
// and the per-test folders that CTest points the environment at (settings, data, program folder,
// embedded servers) created empty before the first test function runs.

#include <QApplication>
#include <QPointer>
#include <QWidget>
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

// Counts the key presses (modifier keys aside) that reach a widget past the windows' own key handling (which sees every
// key first, through the application), so that a test tells a key a window consumed from one it let
// through to the control.
class TeclasRecebidas : public QObject {
public:
  explicit TeclasRecebidas(QWidget* alvo) : m_alvo(alvo) { alvo->installEventFilter(this); }
  ~TeclasRecebidas() override {
    if (m_alvo) m_alvo->removeEventFilter(this);
  }
  int total = 0;

protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() != QEvent::KeyPress) return false;
    // The modifier keys a test presses around its key are not the key.
    const int k = static_cast<QKeyEvent*>(e)->key();
    if (k != Qt::Key_Shift && k != Qt::Key_Control && k != Qt::Key_Alt && k != Qt::Key_Meta) ++total;
    return false;
  }

private:
  QPointer<QWidget> m_alvo;
};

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
