// T-SQL text read as the server reads it: the parts a text is made of (nested block comments,
// doubled quotes, line comments ending at either line break) and the transaction statements a text
// holds, apart from the words that only look like them.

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
    // The kind's numeric value picks the letter, so this string must keep the order of the
    // scanner's enumeration.
    static const char* letras = "CSNLB";
    // The end lies one past the part's last character. Nothing is trimmed, so blanks and line
    // breaks show in the expected strings.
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
    // The N prefix stays with the code before it; the text part starts at the quote.
    QTest::newRow("aspas dobradas") << "SELECT 'it''s /*', N'x'" << false << "C:SELECT |S:'it''s /*'|C:, N|S:'x'";
    QTest::newRow("nomes") << "[a]]--b] \"c\"\"/*\"" << false << "N:[a]]--b]|C: |N:\"c\"\"/*\"";
    // The line break ends the comment but belongs to the code that follows, and the quote inside
    // the comment opens no text.
    QTest::newRow("linha acaba em CR ou LF") << "a -- x'\rb -- y\nc" << false << "C:a |L:-- x'|C:\rb |L:-- y|C:\nc";
    QTest::newRow("nada abre dentro de comentário") << "/* it's -- [ */x" << false << "B:/* it's -- [ */|C:x";
    QTest::newRow("texto sem fim") << "SELECT 'abc" << false << "C:SELECT |S!:'abc";
    // With command blocks on, "#[" stays code, so the quoted bracket is read as a text. With them
    // off, as in the next row, the same bracket opens a name.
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

  // The expected statement holds the keywords alone, in capitals with one blank between them,
  // whatever the text's case, line breaks or comments; a transaction's name is left out. Empty
  // means that no transaction statement was found.
  void instrucoesDeTransaccao_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("instrucao");
    QTest::newRow("COMMIT") << "UPDATE t SET a = 1\nCOMMIT" << "COMMIT";
    QTest::newRow("commit transaction") << "commit transaction" << "COMMIT TRANSACTION";
    QTest::newRow("COMMIT WORK") << "UPDATE t SET a = 1; Commit Work;" << "COMMIT WORK";
    QTest::newRow("ROLLBACK") << "ROLLBACK" << "ROLLBACK";
    QTest::newRow("ROLLBACK TRAN nome") << "rollback tran marca" << "ROLLBACK TRAN";
    QTest::newRow("BEGIN TRAN") << "BEGIN TRAN" << "BEGIN TRAN";
    QTest::newRow("BEGIN TRANSACTION noutra linha") << "begin\r\n  transaction" << "BEGIN TRANSACTION";
    QTest::newRow("BEGIN DISTRIBUTED") << "BEGIN DISTRIBUTED TRANSACTION" << "BEGIN DISTRIBUTED TRANSACTION";
    QTest::newRow("comentário entre as palavras") << "BEGIN /* x */ TRAN" << "BEGIN TRAN";
    QTest::newRow("SAVE TRAN") << "SAVE TRAN marca" << "SAVE TRAN";
    QTest::newRow("depois de comentários") << "/* a */ -- b\nCOMMIT" << "COMMIT";
    QTest::newRow("depois de um comentário encaixado") << "/* a /* b */ c */ ROLLBACK" << "ROLLBACK";
    // COMMIT is in the second of the two joined literals, so reading the first alone would miss
    // it.
    QTest::newRow("EXEC de um texto") << "EXEC ('UPDATE t SET a = 1 ' + 'COMMIT')" << "COMMIT";
    QTest::newRow("sp_executesql") << "EXEC sp_executesql @stmt = N'ROLLBACK TRAN'" << "ROLLBACK TRAN";
    // Each level of EXEC needs its doubled quotes undone before its text is read: the outer
    // literal becomes EXEC('BEGIN TRAN'), whose own literal holds the statement.
    QTest::newRow("EXEC dentro de EXEC") << "EXECUTE('EXEC(''BEGIN TRAN'')')" << "BEGIN TRAN";

    QTest::newRow("num texto") << "SELECT 'COMMIT; BEGIN TRAN' AS T" << "";
    QTest::newRow("num nome") << "SELECT 1 AS [ROLLBACK], 2 AS \"COMMIT\"" << "";
    QTest::newRow("num comentário") << "/* COMMIT */ SELECT 1 -- ROLLBACK" << "";
    QTest::newRow("num comentário encaixado") << "SELECT 1 /* a /* b */ COMMIT */" << "";
    QTest::newRow("parte de nomes") << "SELECT COMMITTED, Rollbacks, @commit, #rollback FROM t" << "";
    QTest::newRow("depois de um ponto") << "SELECT t.Commit FROM t" << "";
    QTest::newRow("nível de isolamento") << "SET TRANSACTION ISOLATION LEVEL READ COMMITTED" << "";
    // BEGIN counts only when a transaction keyword follows; here SELECT, TRY and CATCH do.
    QTest::newRow("BEGIN de um bloco") << "BEGIN SELECT 1 END BEGIN TRY SELECT 2 END TRY BEGIN CATCH END CATCH" << "";
    QTest::newRow("SAVE sem TRAN") << "SELECT Save FROM t" << "";
    // Once its quotes are undone, the executed text is SELECT 'COMMIT', where the word is again
    // just a literal.
    QTest::newRow("texto dado a EXEC sem transacção") << "EXEC ('SELECT ''COMMIT''')" << "";
    QTest::newRow("texto que não corre") << "SELECT 'EXEC(''COMMIT'')'" << "";
  }
  void instrucoesDeTransaccao() {
    QFETCH(QString, texto);
    QFETCH(QString, instrucao);
    QCOMPARE(transactionStatement(texto), instrucao);
  }
};

QX_TEST_MAIN(TestSqlText)
#include "tst_sqltext.moc"
