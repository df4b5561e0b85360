// The order of texts in a sorted grid: texts of plain ASCII take a shortcut through the locale's
// weights of those characters, the others their collation keys; both must give exactly the order of
// the collation itself (QCollator of the locale, case ignored), ties included, for any mix of
// texts, and the shortcut must stand aside in a locale that joins ASCII letters.

#include <QCollator>
#include <QRandomGenerator>

#include "QxTest.h"
#include "platform/grid/TextOrder.h"

using namespace qx::grid;

namespace {

std::vector<std::uint32_t> ranksOf(const QStringList& texts, TextKeyPath path) {
  const std::vector<QStringView> views(texts.begin(), texts.end());
  return TextRanks(views, path);
}

// Empty when the ranks give the collation's order: each pair of texts compares as the collation
// compares them. Every pair for a short list; for a long one, each text with the next in rank order
// and the ranks counting up without gaps (which, the collation being an order, decides every pair).
QString disagreement(const QStringList& texts, const std::vector<std::uint32_t>& ranks) {
  QCollator collator{QLocale()};
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  collator.setNumericMode(false);
  auto sign = [](long long x) { return x < 0 ? -1 : (x > 0 ? 1 : 0); };
  auto check = [&](qsizetype a, qsizetype b) -> QString {
    const int expected = sign(collator.compare(texts[a], texts[b]));
    const int got = sign(qint64(ranks[size_t(a)]) - qint64(ranks[size_t(b)]));
    if (expected == got) return {};
    return QStringLiteral("'%1' vs '%2': collation %3, ranks %4").arg(texts[a], texts[b]).arg(expected).arg(got);
  };
  if (texts.size() <= 200) {
    for (qsizetype a = 0; a < texts.size(); ++a)
      for (qsizetype b = 0; b < texts.size(); ++b)
        if (const QString d = check(a, b); !d.isEmpty()) return d;
    return {};
  }
  std::vector<qsizetype> byRank(size_t(texts.size()));
  std::iota(byRank.begin(), byRank.end(), 0);
  std::stable_sort(byRank.begin(), byRank.end(), [&](qsizetype a, qsizetype b) { return ranks[size_t(a)] < ranks[size_t(b)]; });
  if (ranks[size_t(byRank.front())] != 0) return QStringLiteral("the ranks do not start at 0");
  for (size_t i = 1; i < byRank.size(); ++i) {
    if (ranks[size_t(byRank[i])] - ranks[size_t(byRank[i - 1])] > 1) return QStringLiteral("a gap in the ranks");
    if (const QString d = check(byRank[i - 1], byRank[i]); !d.isEmpty()) return d;
  }
  return {};
}

} // namespace

class TestTextOrder : public QObject {
  Q_OBJECT

private slots:
  void bothPathsGiveTheCollationsOrder_data() {
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("case and accents") << QStringList{"ana", "Ana", "ANA", "Ána", "ána", "Anã", "anã", "Ãna", "Ana ", "ana", "aNa"};
    QTest::newRow("portuguese names") << QStringList{"Óscar", "ANA", "bruno", "Álvaro", "Ana", "Élio", "José", "alberto", "Zé", "Jose",
                                                     "Eva", "Conceição", "Conceicao", "CONCEIÇÃO", "Çá", "Ca", "cz", "Cabo"};
    QTest::newRow("digits") << QStringList{"10", "9", "1", "01", "1.0", "1,0", "1 0", "-1", "+1", "100", "2", "1a", "1A", "a1", "A10",
                                           "Artigo 10", "Artigo 9", "Artigo 100000", "Artigo 99999"};
    QTest::newRow("punctuation and blanks")
        << QStringList{" ", "  ", "", "a b", "ab", "a-b", "a_b", "a.b", "a,b", "a'b", "a\"b", "a/b", "a\\b", "(a)", "[a]", "{a}",
                       "!", "?", "~", "`", "^", "@", "#", "$", "%", "&", "*", "+", "<", "=", ">", "|", ";", ":", " a", "a "};
    QTest::newRow("controls and ignorables") << QStringList{"a\tb", "ab", "a b", "a\nb", QString("a") + QChar(0x200B) + "b", "a\u00ADb",
                                                            "\t", "", QString(QChar(0)) + "a", "a", "a\u0301", "á", "a\u0301b"};
    QTest::newRow("other scripts") << QStringList{"α", "Α", "a", "β", "я", "Я", "z", "日本", "ß", "ss", "SS", "æ", "ae", "Æ", "ø", "o",
                                                  "ﬁ", "fi", "Ω", "ω", "€", "E", "½", "1/2", "Ǆ", "DŽ", "İ", "i", "ı"};
    QTest::newRow("long common beginnings")
        << QStringList{"Observação 12", "Observacao 12", "Observacao 1", "Observacao 123456789", "Observacao 12345678",
                       "observacao 12345679", "OBSERVACAO 1234567", "Observacao", "Observacao ", "Observação", "Observacao 12345678 a",
                       "Observacao 12345678a", "Observacao 12345678A"};
  }
  void bothPathsGiveTheCollationsOrder() {
    QFETCH(QStringList, texts);
    const auto fast = ranksOf(texts, TextKeyPath::Fastest);
    const auto keys = ranksOf(texts, TextKeyPath::CollationKeysOnly);
    QCOMPARE(fast, keys);
    const QString d = disagreement(texts, fast);
    QVERIFY2(d.isEmpty(), qPrintable(d));
  }

  // Many texts of printable ASCII, with ties, shared beginnings longer than any step of the sort
  // and a few accented among them: the shortcut and the keys agree, and both follow the collation.
  void manyTextsAgree() {
    QRandomGenerator random(20261218);
    const QString alphabet = QStringLiteral(" !-.,09AaBbCcZz_~'/");
    const QStringList beginnings = {"", "Artigo ", "Cidade 12345 ", "x"};
    QStringList texts;
    for (int i = 0; i < 6000; ++i) {
      QString t = beginnings[random.bounded(int(beginnings.size()))];
      const int length = random.bounded(14);
      for (int k = 0; k < length; ++k) t += alphabet[random.bounded(int(alphabet.size()))];
      if (i % 40 == 0) t += QStringLiteral("é");
      texts << t;
    }
    const auto fast = ranksOf(texts, TextKeyPath::Fastest);
    QCOMPARE(fast, ranksOf(texts, TextKeyPath::CollationKeysOnly));
    const QString d = disagreement(texts, fast);
    QVERIFY2(d.isEmpty(), qPrintable(d));
  }

  // Czech sorts "ch" as a letter of its own after "h": no shortcut by single letters there.
  void aLocaleThatJoinsLetters() {
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Czech, QLocale::Czechia));
    const QStringList texts = {"chata", "hrad", "cihla", "Chleba", "ihned", "hudba", "CH", "h", "c", "i"};
    const auto fast = ranksOf(texts, TextKeyPath::Fastest);
    const QString d = disagreement(texts, fast);
    const bool chAfterH = fast[0] > fast[1];
    QLocale::setDefault(before);
    QVERIFY2(d.isEmpty(), qPrintable(d));
    QVERIFY(chAfterH);
  }
};

QX_TEST_MAIN(TestTextOrder)
#include "tst_TextOrder.moc"
