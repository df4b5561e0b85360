/*
 * Checks three text scramblers against fixed outputs, round trips, wrong keys and damaged input.
 * In the round trips one object scrambles and a fresh one gets the scrambled text and the key, so
 * nothing left in the first can help the second. Results stay in the object after a call: the
 * text, the security code and the error number are read from it by separate getters. The edge
 * cases reuse one object on purpose, because there the effect of a failed call on earlier state is
 * what counts, and their order matters.
 */
#include "QxTest.h"
#include "common/Cls2001Criptar.h"
#include "common/cls0000Criptar.h"
#include "common/cls2004Criptar.h"
#include "platform/vb/Ansi.h"

namespace {
// The range runs from 60 to 123, which is 64 codes, enough to carry six bits in each character.
bool printable(const QString& s) {
  for (QChar c : s)
    if (c.unicode() < 60 || c.unicode() > 123) return false;
  return true;
}
// A scrambled text with one character moved to its neighbour in the printable range.
QString tampered(QString s, int at) {
  // Code 123 steps down because 124 would leave the range and could be refused for that reason
  // alone.
  s[at] = QChar(s[at].unicode() == 123 ? 122 : s[at].unicode() + 1);
  return s;
}
}

class TstCriptar : public QObject {
  Q_OBJECT
private slots:
  // The scrambled forms are stored in listings, user records and connection files, and the business
  // applications read the protected password: these outputs must never change.
  void goldenOutputs() {
    cls2004Criptar c4;
    c4.DoEncrypta(QString::fromUtf8("Olá, mundo"), "70kq58");
    QCOMPARE(c4.Texto(), QString("\\bQvY?ahCtEcvjvfCbwyhFDw`@Uv^`a]VkQkDJ"));
    QCOMPARE(c4.CodigoSeguranca(), QString("516-103868"));
    Cls2001Criptar c1;
    // The same text and key go to two classes and give different results, of 19 and 38 characters:
    // their scrambled forms cannot be exchanged.
    c1.DoEncrypta("senha123", "QX");
    QCOMPARE(c1.Texto(), QString("XuK^XX{V>S>^DKT{HTv"));
    QCOMPARE(c1.CodigoSeguranca(), QString("600-018200"));
    cls0000Criptar c0;
    c0.DoEncrypta("senha123", "QX");
    QCOMPARE(c0.Texto(), QString("LbcnDMZDcQbvjZgp_]Jc`VoUHjVVPDbFZVvNIv"));
    QCOMPARE(c0.CodigoSeguranca(), QString("918-097950"));
    // The code 918-097950 written with letters: both zeros are replaced, and so are the 1 and the
    // 7, while the dash stays in its place.
    QCOMPARE(c0.Seguranca(), QString("9O8-O9L95P"));
  }

  void roundTripAndLengths_data() {
    QTest::addColumn<QString>("text");
    // Lengths 1, 2 and 3 cover the three remainders of a division by three, on which the scrambled
    // length depends.
    QTest::newRow("one character") << "a";
    QTest::newRow("two") << "ab";
    QTest::newRow("three") << "abc";
    QTest::newRow("ANSI accents and symbols") << QString::fromUtf8("Ação ¿€ “ok” ´'\"; {x}");
    // Starts at 33 because a blank, 32, would stand at the edge of the text and be trimmed.
    QTest::newRow("all ANSI codes") << [] { QByteArray b; for (int i = 33; i < 256; ++i) b += char(i); return qx::vb::FromAnsi(b); }();
    QTest::newRow("inner blanks kept") << "a  b";
  }
  void roundTripAndLengths() {
    QFETCH(QString, text);
    const int l = text.size();
    cls2004Criptar c4;
    // The blanks around text and key must not count: the text comes back without them, and the key
    // " Chave " is undone by "chave".
    c4.DoEncrypta("  " + text + " ", " Chave ");
    QVERIFY(c4.Valido());
    // The text grows by 18, then by one character for each three, rounded up. Ten characters give
    // 28 + 10 = 38, the length of the first golden output.
    QCOMPARE(c4.Texto().size(), (l + 18) + (l + 20) / 3);
    QVERIFY(printable(c4.Texto()));
    const QString scrambled = c4.Texto();
    const qint32 code = c4.CodigoInterno();
    cls2004Criptar back;
    back.DoDescrypta(scrambled, "chave");
    QVERIFY(back.Valido());
    QCOMPARE(back.Texto(), text);
    QCOMPARE(back.CodigoInterno(), code);
    QCOMPARE(back.CodigoSeguranca(), c4.CodigoSeguranca());

    Cls2001Criptar c1;
    c1.DoEncrypta(text, "k");
    // Here the text grows by 6 instead of 18: eight characters give 14 + 5 = 19.
    QCOMPARE(c1.Texto().size(), (l + 6) + (l + 8) / 3);
    QVERIFY(printable(c1.Texto()));
    Cls2001Criptar back1;
    back1.DoDescrypta(c1.Texto(), "K");
    QVERIFY(back1.Valido());
    QCOMPARE(back1.Texto(), text);

    cls0000Criptar c0;
    c0.DoEncrypta(text, "Key");
    // The 3 matches the length of the key "Key". With "senha123" and the two-letter "QX" the same
    // sum is 8 + 2 = 10, and 28 + 10 = 38 is the golden length.
    const int l0 = l + 3;
    QCOMPARE(c0.Texto().size(), (l0 + 18) + (l0 + 20) / 3);
    cls0000Criptar back0;
    back0.DoDescrypta(c0.Texto(), "key");
    QVERIFY(back0.Valido());
    QCOMPARE(back0.Texto(), text);
  }

  void keyCaseAndBlanksDoNotCount() {
    cls2004Criptar a, b, c;
    a.DoEncrypta("texto", "Chave");
    b.DoEncrypta("texto", "  chAVE ");
    c.DoEncrypta("texto", "Chave");
    QCOMPARE(a.Texto(), b.Texto());
    QCOMPARE(a.Texto(), c.Texto());  // deterministic
    cls2004Criptar other;
    other.DoEncrypta("texto", "Chavf");
    QVERIFY(other.Texto() != a.Texto());
  }

  // A wrong key must be reported, never answered with garbage. The number is not the same in all
  // classes: 2 in two of them, 3 in cls0000Criptar. In cls2004Criptar the text is also empty and
  // the internal code 0.
  void wrongKeyIsDetected() {
    cls2004Criptar c4;
    c4.DoEncrypta("segredo", "certa");
    cls2004Criptar r4;
    r4.DoDescrypta(c4.Texto(), "errada");
    QVERIFY(!r4.Valido());
    QCOMPARE(int(r4.NumErro()), 2);
    QCOMPARE(r4.MsgErro(), QString::fromUtf8("Código de Segurãnça inválido"));
    QCOMPARE(r4.Texto(), QString());
    QCOMPARE(r4.CodigoInterno(), 0);

    cls0000Criptar c0;
    c0.DoEncrypta("segredo", "certa");
    cls0000Criptar r0;
    r0.DoDescrypta(c0.Texto(), "errada");
    QCOMPARE(int(r0.NumErro()), 3);
    QCOMPARE(r0.MsgErro(), QString::fromUtf8("Inicialização(vazio)"));

    Cls2001Criptar c1;
    c1.DoEncrypta("segredo", "certa");
    Cls2001Criptar r1;
    r1.DoDescrypta(c1.Texto(), "errada");
    QCOMPARE(int(r1.nErro()), 2);
    QCOMPARE(r1.Erro(), QString::fromUtf8("[Inválido]"));
  }

  void changedTextIsDetected() {
    cls2004Criptar c;
    c.DoEncrypta("Listagem de vendas por cliente", "70kq58");
    const QString good = c.Texto();
    // One character is changed at each position in turn. Which of the three errors follows may
    // depend on the place, so any of them is accepted, but no text may come out.
    for (int at = 0; at < good.size(); ++at) {
      cls2004Criptar r;
      r.DoDescrypta(tampered(good, at), "70kq58");
      QVERIFY2(!r.Valido(), qPrintable(QString("change at %1 went unnoticed").arg(at)));
      QVERIFY(r.NumErro() == 2 || r.NumErro() == 5 || r.NumErro() == 4);
      QCOMPARE(r.Texto(), QString());
    }
    cls2004Criptar cut;
    // Here a piece is missing from the front, where the loop kept the length.
    cut.DoDescrypta(good.mid(4), "70kq58");
    QVERIFY(!cut.Valido());
  }

  void edgeCases() {
    cls2004Criptar c;
    QCOMPARE(int(c.NumErro()), 3);
    QVERIFY(!c.Valido());
    QCOMPARE(c.CodigoInterno(), 0);
    // Before any call the part ahead of the dash is empty; after a failed descramble, further
    // down, it is 000.
    QCOMPARE(c.CodigoSeguranca(), QString("-000000"));
    c.DoEncrypta("   ", "k");
    QCOMPARE(int(c.NumErro()), 1);
    QCOMPARE(c.MsgErro(), QString("Texto a encriptar vazio"));
    c.DoDescrypta("", "k");
    QCOMPARE(int(c.NumErro()), 1);
    c.DoDescrypta("ab;cd", "k");  // ";" lies below the printable range
    QCOMPARE(int(c.NumErro()), 5);
    QCOMPARE(c.MsgErro(), QString::fromUtf8("Encriptação inválida"));
    // A failed descramble sets the internal code to zero, whereas a failed scramble leaves it
    // alone.
    QCOMPARE(c.CodigoSeguranca(), QString("000-000000"));
    c.DoDescrypta("A", "k");      // one printable character: nothing in it, and that is whole
    QVERIFY(c.Valido());
    QCOMPARE(c.Texto(), QString());
    c.DoDescrypta("ABCDEFGH", "k");  // decodes to too short a frame
    QCOMPARE(int(c.NumErro()), 4);
    QCOMPARE(c.MsgErro(), QString::fromUtf8("Texto de encriptação curto < 6"));

    c.DoEncrypta("abc", "k");
    const QString cs = c.CodigoSeguranca();
    QCOMPARE(cs.size(), 10);
    QCOMPARE(cs[3], QChar('-'));
    // The part before the dash is the last three digits of the internal code padded to nine: a
    // code of 42 would be 000000042 and give 042.
    QCOMPARE(cs.left(3), QString::number(c.CodigoInterno()).rightJustified(9, '0').right(3));
    // A failed scramble keeps the previous internal code.
    c.DoEncrypta("", "k");
    QCOMPARE(c.CodigoSeguranca(), cs);

    Cls2001Criptar c1;
    QCOMPARE(c1.Erro(), QString("Vazio"));
    QCOMPARE(int(c1.nErro()), 3);

    cls0000Criptar c0;
    c0.DoEncrypta("abc", "k");
    const QString letters = c0.Seguranca();
    QCOMPARE(letters.size(), 10);
    QVERIFY(!letters.contains('0'));
    QCOMPARE(letters[3], QChar('-'));
  }

  void charactersOutsideTheCodePage() {
    cls2004Criptar c;
    c.DoEncrypta(QString::fromUtf8("Ωmega"), "k");
    cls2004Criptar r;
    r.DoDescrypta(c.Texto(), "k");
    QVERIFY(r.Valido());
    // The Greek letter has no place in the ANSI code page and becomes "?" before scrambling. The
    // loss is final, yet the result counts as valid.
    QCOMPARE(r.Texto(), QString("?mega"));
  }
};

QX_TEST_MAIN(TstCriptar)
#include "tst_criptar.moc"
