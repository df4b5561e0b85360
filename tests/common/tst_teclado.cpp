// Keystroke simulation: the exact key events, and the Enter-to-Tab convention in a real window.
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "QxTest.h"
#include "common/EnterParaTab.h"
#include "common/cls2004Keyboard.h"
#include "platform/desktop/KeyEvents.h"
#include "platform/vb/RuntimeError.h"

using namespace qx::desktop;
using Ev = KeyEventRecord;

// A RecordingKeySink is never handed to the keyboard object. Constructing one is enough for
// simulated keys to land in its event list, so each test declares its sink before pressing
// anything.
class TestTeclado : public QObject {
  Q_OBJECT
private slots:
  void pressKeyVKEvents_data() {
    QTest::addColumn<int>("vk");
    QTest::addColumn<bool>("hold");
    QTest::addColumn<bool>("release");
    QTest::addColumn<bool>("compatible");
    QTest::addColumn<QList<Ev>>("events");
    // Each event is virtual key, scan code and flags. In the flags, 1 marks an extended key and 2
    // a release, so 3 is the release of an extended key.
    QTest::newRow("tab") << 9 << false << false << false << QList<Ev>{{9, 0x0F, 0}, {9, 0x0F, 2}};
    QTest::newRow("F1 extended") << 112 << false << false << false << QList<Ev>{{112, 0x3B, 1}, {112, 0x3B, 3}};
    QTest::newRow("F1 compatible") << 112 << false << false << true << QList<Ev>{{112, 0x3B, 0}, {112, 0x3B, 2}};
    // Hold sends just the press and release just the key going up. Asking for both leaves each
    // half out, so the last row expects no events.
    QTest::newRow("hold") << 40 << true << false << false << QList<Ev>{{40, 0x50, 1}};
    QTest::newRow("release") << 13 << false << true << false << QList<Ev>{{13, 0x1C, 2}};
    QTest::newRow("hold and release") << 9 << true << true << false << QList<Ev>{};
  }
  void pressKeyVKEvents() {
    QFETCH(int, vk);
    QFETCH(bool, hold);
    QFETCH(bool, release);
    QFETCH(bool, compatible);
    QFETCH(QList<Ev>, events);
    RecordingKeySink sink;
    cls2004Keyboard().PressKeyVK(vk, hold, release, compatible);
    QCOMPARE(sink.events, events);
  }

  void pressKeyWithModifiers() {
    RecordingKeySink sink;
    cls2004Keyboard k;
    k.PressKey("a");
    // The extra parentheses keep the commas inside the braces from being read as separate macro
    // arguments.
    QCOMPARE(sink.events, (QList<Ev>{{'A', 0x1E, 0}, {'A', 0x1E, 2}}));
    sink.events.clear();
    k.PressKey("A");  // Shift down, key down, key up, Shift up (not reversed)
    QCOMPARE(sink.events.size(), 4);
    QCOMPARE(sink.events.at(0), (Ev{16, 0, 0}));
    QCOMPARE(sink.events.at(1).vk, int('A'));
    QCOMPARE(sink.events.at(2).flags & 2, 2);
    QCOMPARE(sink.events.at(3), (Ev{16, 0, 2}));
    sink.events.clear();
    // With the second argument true the Shift events are left out, so the same capital gives two
    // events instead of four.
    k.PressKey("A", true);
    QCOMPARE(sink.events.size(), 2);
    sink.events.clear();
    k.PressKey(QString(QChar(0x2603)));  // no key gives it: nothing is pressed
    QVERIFY(sink.events.isEmpty());
    // An empty text raises an error, unlike a character without a key, which is passed over in
    // silence.
    QVERIFY_THROWS_EXCEPTION(qx::vb::RuntimeError, k.PressKey(""));
  }

  void pressStringPausesAfterEachCharacter() {
    RecordingKeySink sink;
    cls2004Keyboard k;
    k.PressString("");
    QVERIFY(sink.events.isEmpty());
    QVERIFY(sink.pauses.isEmpty());
    k.PressString("ab1", true);
    // Three characters give a press and a release each, hence six events; every character is then
    // followed by one pause of 20 and one round of event handling.
    QCOMPARE(sink.events.size(), 6);
    QCOMPARE(sink.pauses, (QList<int>{20, 20, 20}));
    QCOMPARE(sink.eventRounds, 3);
  }

  void errorsAndOtherMembers() {
    RecordingKeySink sink;
    cls2004Keyboard k;
    // Codes just outside 0 to 255 raise an error before any event is sent, which the empty event
    // list confirms.
    QVERIFY_THROWS_EXCEPTION(qx::vb::RuntimeError, k.PressKeyVK(256));
    QVERIFY_THROWS_EXCEPTION(qx::vb::RuntimeError, k.PressKeyVK(-1));
    QVERIFY(sink.events.isEmpty());
    k.PressAltkey(115);
    // Key 18 goes down, 115 is pressed and released, and then 18 gets a full press of its own. It
    // therefore goes down twice and up once, and ends released.
    QCOMPARE(sink.events, (QList<Ev>{{18, 0x38, 1}, {115, 0x3E, 1}, {115, 0x3E, 3}, {18, 0x38, 1}, {18, 0x38, 3}}));
    sink.events.clear();
    // The characters are taken as key numbers: "1" presses key 1, not the key of the digit, whose
    // code is 49. A character that is no number, such as "x", therefore raises an error.
    k.PressStringCAPS("12");
    QCOMPARE(sink.events.size(), 4);
    QCOMPARE(sink.events.at(0).vk, 1);
    QVERIFY_THROWS_EXCEPTION(qx::vb::RuntimeError, k.PressStringCAPS("x"));

    bool caps, num, scroll;
    k.GetLockStatus(caps, num, scroll);
    QVERIFY(!caps && !num && !scroll);
    // A lock counts as on when its key is held down or when its toggle is set. Key 20 covers the
    // first case and 144, added to the sink's toggled list, the second.
    k.PressKeyVK(20, true);  // held down while the lock is off
    sink.toggled << 144;
    k.GetLockStatus(caps, num, scroll);
    QVERIFY(caps && num && !scroll);
    QVERIFY(k.IsLockStatus());
  }

  void enterMovesToTheNextField() {
    QWidget janela;
    auto* lay = new QVBoxLayout(&janela);
    auto* a = new QLineEdit(&janela);
    auto* b = new QLineEdit(&janela);
    auto* sql = new QPlainTextEdit(&janela);
    auto* ok = new QPushButton("OK", &janela);
    auto* c = new QLineEdit(&janela);
    // The casts give the braced list a single element type, which the loop needs. Tab order
    // follows the order in which the fields were created, and that is the order the layout shows.
    for (QWidget* w : {static_cast<QWidget*>(a), static_cast<QWidget*>(b), static_cast<QWidget*>(sql),
                       static_cast<QWidget*>(ok), static_cast<QWidget*>(c)})
      lay->addWidget(w);
    int clicks = 0;
    connect(ok, &QPushButton::clicked, [&] { ++clicks; });
    InstalarEnterParaTab(&janela);
    janela.show();
    // No widget holds the application's focus until the window is active, so the focus checks
    // would fail without this wait.
    QVERIFY(QTest::qWaitForWindowActive(&janela));
    a->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(a));

    QTest::keyClick(a, Qt::Key_Return);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(b));
    // The keypad's Enter is a different key code from Return and must move the focus in the same
    // way.
    QTest::keyClick(b, Qt::Key_Enter, Qt::KeypadModifier);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(sql));
    // In a multi-line box Enter types a line break and the focus stays.
    QTest::keyClicks(sql, "SELECT 1");
    QTest::keyClick(sql, Qt::Key_Return);
    QTest::keyClicks(sql, "FROM X");
    QTRY_COMPARE(sql->toPlainText(), QString("SELECT 1\nFROM X"));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(sql));
    // A button still presses.
    ok->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(ok));
    QTest::keyClick(ok, Qt::Key_Return);
    QCOMPARE(clicks, 1);
  }
};

QX_TEST_MAIN(TestTeclado)
#include "tst_teclado.moc"
