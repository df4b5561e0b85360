/*
 * Checks reading and setting of single on/off flags held as characters of a text, where flag n is
 * the nth character counted from 1 and only 1 to 25 can be addressed. Setting rewrites the
 * caller's string in place to exactly 40 characters, even when the flag number is refused and the
 * call returns false.
 */
#include "QxTest.h"
#include "common/QX2004RotinasGrelha.h"

using namespace QX2004RotinasGrelha;

class TstRotinasGrelha : public QObject {
  Q_OBJECT
private slots:
  void readingPadsAndBounds() {
    QVERIFY(!LerOpcaoGrelha("", 1));
    QVERIFY(LerOpcaoGrelha("1", 1));
    QVERIFY(!LerOpcaoGrelha("1", 0));
    QVERIFY(!LerOpcaoGrelha(QString(40, '1'), 26));   // beyond the addressable flags
    QVERIFY(LerOpcaoGrelha(QString(40, '1'), 25));
    QVERIFY(!LerOpcaoGrelha("00X", 3));                // anything but "1" is off
    // 24 zeros put the "1" at position 25, the last readable flag, inside a text of 50 characters.
    const QString longText = QString(24, '0') + "1" + QString(25, '0');
    QVERIFY(LerOpcaoGrelha(longText, 25));
  }

  void settingNormalisesTheText() {
    QString s;
    QVERIFY(GravarOpcaoGrelha(s, 1, true));
    QCOMPARE(s, "1" + QString(39, '0'));
    s.clear();
    QVERIFY(!GravarOpcaoGrelha(s, 26, true));
    QCOMPARE(s, QString(40, '0'));
    s.clear();
    QVERIFY(!GravarOpcaoGrelha(s, 0, true));
    QCOMPARE(s, QString(40, '0'));
    // A longer text keeps its first 40; foreign characters and flags 26-40 stay.
    s = "00X" + QString(22, '0') + QString(15, '1') + "EXTRA12345";
    QVERIFY(GravarOpcaoGrelha(s, 4, true));
    QVERIFY(GravarOpcaoGrelha(s, 25, true));
    QCOMPARE(s, "00X1" + QString(20, '0') + "1" + QString(15, '1'));
    QVERIFY(GravarOpcaoGrelha(s, 4, false));
    QVERIFY(!LerOpcaoGrelha(s, 4));
  }
};

QX_TEST_MAIN(TstRotinasGrelha)
#include "tst_rotinasgrelha.moc"
