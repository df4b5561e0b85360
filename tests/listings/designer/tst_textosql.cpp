// The "#SL:" text file read back by the text viewer: line ends of every kind, prefixes in any case,
// what the import keeps when it cannot read; the viewer's load.

#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>

#include "EditoresTeste.h"
#include "QxTest.h"
#include "listings/designer/FicheiroSQL.h"
#include "listings/designer/frm2004ListaTxt.h"
#include "platform/desktop/DialogHost.h"

namespace {

// Writes the bytes to a scratch file and returns its path. The QFile is closed, and so flushed,
// when it goes out of scope, before the caller reads the file.
QString ficheiro(const QString& nome, const QByteArray& bytes) {
  const QString caminho = qxtest::scratchPath(nome);
  QFile f(caminho);
  // No QIODevice::Text: it would turn LF into CR LF on Windows and spoil the rows that test bare
  // line ends.
  f.open(QIODevice::WriteOnly | QIODevice::Truncate);
  f.write(bytes);
  return caminho;
}

} // namespace

// Checks FicheiroSQL directly on files of known bytes, then the same reading through the window's
// import button.
class TstTextoSQL : public QObject {
  Q_OBJECT

private slots:
  void init() { editores::entrar(); }

  void ler_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("sql");
    // Just the five characters of the prefix go, so the two spaces before FROM stay.
    QTest::newRow("CR LF") << QByteArray("#SL:SELECT a\r\n#SL:  FROM t\r\n") << "SELECT a\r\n  FROM t\r\n";
    QTest::newRow("CR") << QByteArray("#SL:SELECT a\r#SL:FROM t\r") << "SELECT a\r\nFROM t\r\n";
    QTest::newRow("LF, como no Linux") << QByteArray("#SL:SELECT a\n#SL:FROM t\n") << "SELECT a\r\nFROM t\r\n";
    // Each kind of line end counts as one break, and D, which has none, still gets CR LF.
    QTest::newRow("misturadas, sem fim") << QByteArray("#SL:A\n#SL:B\r\n#SL:C\r#SL:D") << "A\r\nB\r\nC\r\nD\r\n";
    // Case is ignored but the prefix must be whole and start the line: "Outra", the indented "
    // #SL:c" and "#SL" without its colon are dropped.
    QTest::newRow("prefixos em minúsculas") << QByteArray("#sl:a\r\n#Sl:b\r\nOutra\r\n #SL:c\r\n#SL\r\n") << "a\r\nb\r\n";
    QTest::newRow("sem linhas #SL:") << QByteArray("SELECT 1\r\nFROM t\r\n") << "";
    QTest::newRow("última vazia") << QByteArray("#SL:SELECT 1\r\n#SL:\r\n") << "SELECT 1\r\n\r\n";
    // The byte E3 followed by "o" is not valid UTF-8, so this passes only if the reader takes it
    // as a single-byte character.
    QTest::newRow("ANSI") << QByteArray("#SL:WHERE N = 'Jo\xE3o'\r\n") << "WHERE N = 'João'\r\n";
  }
  void ler() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, sql);
    QCOMPARE(FicheiroSQL::Ler(ficheiro("ler.txt", bytes)), sql);
  }

  // What the editor writes, the import gives back line by line (one line break added at the end).
  void idaEVolta() {
    const QString caminho = qxtest::scratchPath("volta.txt");
    FicheiroSQL::Escrever(caminho, QStringLiteral("SELECT ç\r\n  FROM t\r\nWHERE 1 = 1"));
    QCOMPARE(FicheiroSQL::Ler(caminho), QStringLiteral("SELECT ç\r\n  FROM t\r\nWHERE 1 = 1\r\n"));
  }

  void importar() {
    qx::desktop::ScriptedDialogHost d;
    frm2004ListaTxt v;
    // Set before show, which is when the window loads the file.
    v.NomeFile = ficheiro("mostrado.txt", "#SL:SELECT 1\r\n");
    v.show();
    // Loading shows the raw text, prefix included; only the import strips it. The editor gives its
    // line breaks as LF.
    QCOMPARE(v.Editor->toPlainText(), QStringLiteral("#SL:SELECT 1\n"));
    QCOMPARE(v.btImportar->text(), QStringLiteral("Importar SQL(Dos)"));

    // Each answer is queued before the click that opens the file dialog.
    d.cancelFile();
    v.btImportar->click();
    QCOMPARE(d.files.size(), 1);
    QCOMPARE(d.files[0].filters.value(0).second, QStringLiteral("*.txt"));
    QVERIFY(d.files[0].mustExist && !d.files[0].multiSelect);
    QCOMPARE(v.Editor->toPlainText(), QStringLiteral("#SL:SELECT 1\n"));

    d.answerFile(ficheiro("dos.txt", "Cabecalho\n#SL:SELECT a\n#sl:FROM b\n"));
    v.btImportar->click();
    QCOMPARE(v.Editor->toPlainText(), QStringLiteral("SELECT a\nFROM b\n"));

    // a file that cannot be read: the error names it and the text stays
    const QString pasta = qxtest::scratchPath("pasta.txt");
    // A folder with a .txt name exists, yet cannot be read as a file.
    QDir().mkpath(pasta);
    d.answerFile(pasta);
    v.btImportar->click();
    QCOMPARE(d.errors.size(), 1);
    QVERIFY(d.errors[0].message.contains(pasta));
    QCOMPARE(v.Editor->toPlainText(), QStringLiteral("SELECT a\nFROM b\n"));
    v.CancelButton->click();
    QVERIFY(!v.isVisible());
  }

  void carregarFalha() {
    qx::desktop::ScriptedDialogHost d;
    frm2004ListaTxt v;
    // This name must stay unused by the other tests, since the load has to fail.
    v.NomeFile = qxtest::scratchPath("nao-existe.txt");
    v.show();
    QVERIFY(v.isVisible());
    QCOMPARE(d.errors.size(), 1);
    QCOMPARE(d.errors[0].message, QStringLiteral("Falha a editar texto."));
    QVERIFY(v.Editor->toPlainText().isEmpty());
  }
};

QX_TEST_MAIN(TstTextoSQL)
#include "tst_textosql.moc"
