// T-SQL text read as the server reads it: the parts a text is made of (nested block comments,
// doubled quotes, line comments ending at either line break).

#include <QtTest>

#include "QxTest.h"
#include "platform/sqltext/SqlScanner.h"

using namespace qx::sqltext;

namespace {

// Each part as a letter and its text: C code, S text, N name, L line comment, B block comment; a
// part the text ends inside is marked with "!".
QString partes(const QString& texto, bool blocos) {
  QStringList r;
  Scanner s(texto, {.commandBlocks = blocos});
  Part p;
  while (s.next(p)) {
    static const char* letras = "CSNLB";
    r << QString(QLatin1Char(letras[int(p.kind)])) + (p.closed ? "" : "!") + ":" + texto.mid(p.start, p.end - p.start);
  }
  return r.join('|');
}

} // namespace

class TestSqlText : public QObject {
  Q_OBJECT

private slots:
  void partesDoTexto_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("blocos");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("comentários encaixados") << "a /* b /* c */ d */ e" << false << "C:a |B:/* b /* c */ d */|C: e";
    QTest::newRow("encaixado sem fim") << "a /* b /* c */ d" << false << "C:a |B!:/* b /* c */ d";
    QTest::newRow("'/*' e '*/' seguidos") << "/*/ x */*/" << false << "B:/*/ x */|C:*/";
    QTest::newRow("aspas dobradas") << "SELECT 'it''s /*', N'x'" << false << "C:SELECT |S:'it''s /*'|C:, N|S:'x'";
    QTest::newRow("nomes") << "[a]]--b] \"c\"\"/*\"" << false << "N:[a]]--b]|C: |N:\"c\"\"/*\"";
    QTest::newRow("linha acaba em CR ou LF") << "a -- x'\rb -- y\nc" << false << "C:a |L:-- x'|C:\rb |L:-- y|C:\nc";
    QTest::newRow("nada abre dentro de comentário") << "/* it's -- [ */x" << false << "B:/* it's -- [ */|C:x";
    QTest::newRow("texto sem fim") << "SELECT 'abc" << false << "C:SELECT |S!:'abc";
    QTest::newRow("bloco de comando") << "#[x = ']'\n]#" << true << "C:#[x = |S:']'|C:\n]#";
    QTest::newRow("sem blocos, '#[' abre nome") << "#[x]#" << false << "C:#|N:[x]|C:#";
  }
  void partesDoTexto() {
    QFETCH(QString, texto);
    QFETCH(bool, blocos);
    QFETCH(QString, esperado);
    QCOMPARE(partes(texto, blocos), esperado);
  }

  void fimDoComentario() {
    QCOMPARE(blockCommentEnd(u"x /* a /* b */ c */ d", 2), qsizetype(19));
    QCOMPARE(blockCommentEnd(u"/* a /* b */", 0), qsizetype(-1));
  }
};

QX_TEST_MAIN(TestSqlText)
#include "tst_sqltext.moc"
