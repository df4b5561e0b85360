// Grid rows to a CSV file, byte for byte, from a grid bound to a table of the embedded server: the
// header, the row limit, the separator, hidden columns, trimming, nulls and regional values as one
// table of cases; no records; a failing write that keeps the earlier file; the ZIP archive.

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <csignal>
#include <sys/resource.h>

#include "ClienteCorreioTeste.h"
#include "QxTest.h"
#include "ServidorTeste.h"
#include "exportmail/frmExportCSV.h"
#include "platform/db/Recordset.h"
#include "platform/desktop/DialogHost.h"
#include "platform/grid/GridControl.h"

namespace {

// Returns the raw bytes with no decoding, since the expected contents are compared byte for byte.
QByteArray ler(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestFrmExportCSV : public QObject {
  Q_OBJECT

  QString m_ligacao;
  // The order of these members matters: they are destroyed in reverse, so the grid goes before the
  // recordset it is bound to, and the recordset before its connection.
  qx::db::Connection m_cn;
  qx::db::Recordset m_rs;
  qx::grid::GridControl m_grelha;

  // Returns a dialog with its file already chosen, so a test can go straight to Botao_Click(0). It
  // works on the shared grid; tests with a grid of their own build the dialog themselves.
  std::unique_ptr<frmExportCSV> abrir(const QString& ficheiro, qx::desktop::ScriptedDialogHost& host) {
    auto d = std::make_unique<frmExportCSV>();
    d->GridDados = &m_grelha;
    d->show();
    host.answerFile(ficheiro);
    d->BtFile_Click();
    return d;
  }

private slots:
  // Each row covers certain cases: the first has outer spaces, a decimal, a date at midnight and a
  // text holding a line break and ";". The second has an accent, a negative value, a time of day
  // and a blank text, and the third is null in every exported column but Id.
  void initTestCase() {
    m_ligacao = teste::CriarBD(
        QStringLiteral("ExportCSV"),
        {QStringLiteral("CREATE TABLE Clientes (Id int NOT NULL PRIMARY KEY, Nome nvarchar(50) NULL, Saldo decimal(12, 2) NULL, "
                        "Desde datetime NULL, Obs nvarchar(100) NULL, Interno nvarchar(10) NULL)"),
         QStringLiteral("INSERT INTO Clientes VALUES (1, N'  Papelaria Central, Lda  ', 1234.5, '2024-01-08', "
                        "N'linha 1\r\nlinha 2;fim', 'a')"),
         QStringLiteral("INSERT INTO Clientes VALUES (2, N'Café Estrela', -6.09, '2024-02-10 14:30:00', N'  ', 'b')"),
         QStringLiteral("INSERT INTO Clientes VALUES (3, NULL, NULL, NULL, NULL, 'c')"),
         QStringLiteral("CREATE TABLE Vazia (Id int NOT NULL PRIMARY KEY, Nome nvarchar(10) NULL)")});
    m_cn.Open(m_ligacao);
    m_rs.Open(QStringLiteral("SELECT Id, Nome, Saldo, Desde, Obs, Interno FROM Clientes ORDER BY Id"), m_cn,
              qx::db::adOpenKeyset, qx::db::adLockOptimistic);
    m_grelha.setRecordset(&m_rs);
    // The outer spaces must not reach the header line, where the caption is expected trimmed.
    m_grelha.Columns().Item(QStringLiteral("Nome")).setCaption(QStringLiteral("  Nome do cliente "));
    m_grelha.Columns().Item(QStringLiteral("Interno")).setVisible(false);
    // the column collection's order counts, not the order on screen
    m_grelha.Columns().Item(QStringLiteral("Saldo")).setPosition(1);
  }

  void ficheiroByteAByte_data() {
    QTest::addColumn<bool>("semCabecalho");
    QTest::addColumn<int>("maximo");  // -1: every record
    QTest::addColumn<QString>("separador");
    QTest::addColumn<QByteArray>("esperado");
    QTest::addColumn<long>("linhaFinal");  // the grid's current row afterwards: the one after the last written
    // Interno is hidden and so has no field here, and Saldo stays third although it was moved on
    // screen.
    const QByteArray cab = "Id;Nome do cliente;Saldo;Desde;Obs\r\n";
    // A date at midnight is written without a time. The line break and the ";" inside the text go
    // out as they are, without quotes.
    const QByteArray l1 = "1;Papelaria Central, Lda;1234,5;08/01/2024;linha 1\r\nlinha 2;fim\r\n";
    // The accented letter is a single ANSI byte, not UTF-8. The text made only of spaces is
    // trimmed to nothing, which leaves the line ending in the separator.
    const QByteArray l2 = "2;Caf\xe9 Estrela;-6,09;10/02/2024 14:30:00;\r\n";
    // A null is written as the word Null, unlike a blank text, which leaves the field empty.
    const QByteArray l3 = "3;Null;Null;Null;Null\r\n";
    // Grid rows count from 1. A limit of 2 leaves the grid on row 3, but after all three records
    // it stays on 3, the last row there is.
    QTest::newRow("todos") << false << -1 << ";" << cab + l1 + l2 + l3 << 3L;
    QTest::newRow("sem cabecalho") << true << -1 << ";" << l1 + l2 + l3 << 3L;
    QTest::newRow("no maximo 2") << false << 2 << ";" << cab + l1 + l2 << 3L;
    QTest::newRow("no maximo acima") << false << 99 << ";" << cab + l1 + l2 + l3 << 3L;
    // A limit of 0 is a real limit, not "no limit": only the header is written, and with the
    // header off as well the file is empty.
    QTest::newRow("no maximo 0") << false << 0 << ";" << cab << 1L;
    QTest::newRow("vazio") << true << 0 << ";" << QByteArray() << 1L;
    // A blank separator is trimmed to nothing, so the fields run together: 1234,5 followed by
    // 08/01/2024 becomes "1234,508/01/2024".
    QTest::newRow("separador em branco") << false << 1 << "  "
                                         << QByteArray("IdNome do clienteSaldoDesdeObs\r\n"
                                                       "1Papelaria Central, Lda1234,508/01/2024linha 1\r\nlinha 2;fim\r\n")
                                         << 2L;
    // The decimal comma is kept even when the separator is a comma too, so 1234,5 looks like two
    // fields.
    QTest::newRow("virgula") << true << 2 << ","
                             << QByteArray("1,Papelaria Central, Lda,1234,5,08/01/2024,linha 1\r\nlinha 2;fim\r\n"
                                           "2,Caf\xe9 Estrela,-6,09,10/02/2024 14:30:00,\r\n")
                             << 3L;
  }
  void ficheiroByteAByte() {
    QFETCH(bool, semCabecalho);
    QFETCH(int, maximo);
    QFETCH(QString, separador);
    QFETCH(QByteArray, esperado);
    QFETCH(long, linhaFinal);
    m_grelha.setRow(2);  // the export starts from the first row wherever the grid stands
    qx::desktop::ScriptedDialogHost host;
    const QString ficheiro = qxtest::scratchPath(QStringLiteral("Clientes.csv"));
    auto d = abrir(ficheiro, host);
    QCOMPARE(d->lblTitulo->text(), QStringLiteral("Exportar Dados - format CSV "));
    QCOMPARE(d->ecrChar->text(), QStringLiteral(";"));
    QVERIFY(d->Botao[0]->isEnabled());
    d->chkNoCab->setChecked(semCabecalho);
    // A negative maximo leaves the dialog on its initial choice of every record; otherwise the
    // limit option is clicked, which enables its box.
    if (maximo >= 0) {
      d->OptPag[1]->click();
      QVERIFY(d->PagInf->isEnabled());
      d->PagInf->setValue(maximo);
    }
    d->ecrChar->setText(separador);
    d->Botao_Click(0);
    QVERIFY(host.errors.isEmpty() && host.messages.isEmpty());
    // ok() is checked along with isHidden() because it tells a finished export from a dialog that
    // is merely closed.
    QVERIFY(d->ok() && d->isHidden());
    QCOMPARE(ler(ficheiro), esperado);
    QCOMPARE(m_grelha.Row(), linhaFinal);
  }

  void semRegistos() {
    // The recordset is declared before the grid and the dialog, so it is still alive when they are
    // destroyed.
    qx::db::Recordset rs;
    rs.Open(QStringLiteral("SELECT Id, Nome FROM Vazia"), m_cn, qx::db::adOpenKeyset, qx::db::adLockOptimistic);
    qx::grid::GridControl grelha;
    grelha.setRecordset(&rs);
    qx::desktop::ScriptedDialogHost host;
    const QString ficheiro = qxtest::scratchPath(QStringLiteral("Vazia.csv"));
    auto d = std::make_unique<frmExportCSV>();
    d->GridDados = &grelha;
    d->show();
    host.answerFile(ficheiro);
    d->BtFile_Click();
    d->Botao_Click(0);
    QCOMPARE(host.messages.size(), 1);
    QCOMPARE(host.messages[0].message, QStringLiteral("Não existem registos para exportar."));
    QCOMPARE(host.messages[0].kind, 2);
    QVERIFY(!QFile::exists(ficheiro));
    QVERIFY(d->isVisible() && !d->ok());
    QVERIFY(d->Botao[0]->isEnabled());

    // a cancelled file dialog takes the file away
    host.cancelFile();
    d->BtFile_Click();
    QVERIFY(!d->Botao[0]->isEnabled());
    // The cancelled choice also clears the path the dialog reports to its caller.
    QCOMPARE(d->FicheiroExportacao(), QString());
  }

  void escritaFalhadaGuardaOFicheiroAnterior() {
    // many rows, and a limit on the size of the files this process writes: the write fails midway
    qx::db::Connection cn;
    cn.Open(m_ligacao);
    cn.Execute(QStringLiteral("CREATE TABLE Muitos (Id int NOT NULL PRIMARY KEY, Texto nvarchar(60) NULL)"));
    // One transaction around the inserts, so the 2000 rows are committed once and not one by one.
    cn.BeginTrans();
    for (int i = 1; i <= 2000; ++i)
      cn.Execute(QStringLiteral("INSERT INTO Muitos VALUES (%1, N'uma linha de texto com algum comprimento')").arg(i));
    cn.CommitTrans();
    qx::db::Recordset rs;
    rs.Open(QStringLiteral("SELECT Id, Texto FROM Muitos"), cn, qx::db::adOpenKeyset, qx::db::adLockOptimistic);
    qx::grid::GridControl grelha;
    grelha.setRecordset(&rs);

    const QString pasta = qxtest::scratchPath(QStringLiteral("falha"));
    QDir().mkpath(pasta);
    const QString ficheiro = pasta + QStringLiteral("/Muitos.csv");
    QFile anterior(ficheiro);
    QVERIFY(anterior.open(QIODevice::WriteOnly));
    anterior.write("exportação anterior\r\n");
    anterior.close();

    qx::desktop::ScriptedDialogHost host;
    auto d = std::make_unique<frmExportCSV>();
    d->GridDados = &grelha;
    d->show();
    host.answerFile(ficheiro);
    d->BtFile_Click();

    // The default action of SIGXFSZ ends the process. With the signal ignored, a write past the
    // limit fails with an error that the export can report.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit antes{};
    getrlimit(RLIMIT_FSIZE, &antes);
    rlimit limite = antes;
    // Only the soft limit is lowered, so the old value can be put back. Each row takes at least 44
    // bytes, so 2000 rows need over 88000 and pass 16384 well before the end.
    limite.rlim_cur = 16384;
    setrlimit(RLIMIT_FSIZE, &limite);
    d->Botao_Click(0);
    // Restored straight after the export, because the limit applies to every file the process
    // writes.
    setrlimit(RLIMIT_FSIZE, &antes);

    QCOMPARE(host.errors.size(), 1);
    QCOMPARE(host.errors[0].message, QStringLiteral("FALHA AO GERAR FICHEIRO CVS/TXT"));
    QCOMPARE(ler(ficheiro), QByteArray("exportação anterior\r\n"));
    // Hidden files are listed too, so a partly written temporary file left behind would show up.
    QCOMPARE(QDir(pasta).entryList(QDir::Files | QDir::Hidden), QStringList{"Muitos.csv"});
    QVERIFY(d->isVisible() && d->Botao[0]->isEnabled());

    // the same export without the limit, compressed: only the archive is left
    d->ChkZIP->setChecked(true);
    d->Botao_Click(0);
    // The error count is still the 1 from the failed attempt, so the second export on the same
    // dialog added none.
    QVERIFY(host.errors.size() == 1 && d->ok());
    QCOMPARE(QDir(pasta).entryList(QDir::Files | QDir::Hidden), QStringList{"Muitos.zip"});
  }

  void mailComAssuntoETextoVazios() {
    qx::desktop::ScriptedDialogHost host;
    teste::ClienteCorreio cliente;
    const QString ficheiro = qxtest::scratchPath(QStringLiteral("Mail.csv"));
    auto d = abrir(ficheiro, host);
    d->chkMail->click();
    QVERIFY(d->btAdress->isEnabled());
    d->Botao_Click(0);
    QVERIFY(d->ok());
    // With no subject, text or address filled in, the --subject and --body options are left out
    // altogether, and the address is a bare "mailto:".
    QCOMPARE(cliente.argumentos(), QStringList({"--utf8", "--attach", ficheiro, "mailto:"}));
  }
};

QX_TEST_MAIN(TestFrmExportCSV)
#include "tst_frmexportcsv.moc"
