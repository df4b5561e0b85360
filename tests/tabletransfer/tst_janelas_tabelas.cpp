// The table import and export windows on the embedded server and real desktop files, offscreen:
// what each lists, what each leaves in the database or the file, and what the user is told.

#include <QCryptographicHash>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QToolButton>

#include "TransferenciaTeste.h"
#include "common/MainWindowStandIn.h"
#include "common/QX2004RotinasBase_SQL.h"
#include "platform/db/Dao.h"
#include "platform/desktop/DialogHost.h"
#include "tabletransfer/frm2004TabExp.h"
#include "tabletransfer/frm2004TabImp.h"

using namespace qx::db;

namespace {

// The window titles and the query in init spell this name out, so they have to change together
// with it.
const QString BD = QStringLiteral("Loja");

QStringList itens(const QListWidget* l) {
  QStringList r;
  for (int i = 0; i < l->count(); ++i) r << l->item(i)->text();
  return r;
}

// Gives the ticked names in the order of the list, not in the order they were ticked.
QStringList marcados(const QListWidget* l) {
  QStringList r;
  for (int i = 0; i < l->count(); ++i)
    if (l->item(i)->checkState() == Qt::Checked) r << l->item(i)->text();
  return r;
}

// Adds ticks and leaves existing ones in place. The comparison is exact, and a name the list does
// not hold is passed over silently.
void marcar(QListWidget* l, const QStringList& nomes) {
  for (int i = 0; i < l->count(); ++i)
    if (nomes.contains(l->item(i)->text())) l->item(i)->setCheckState(Qt::Checked);
}

// Built from the program-wide string as it is at the time of the call. A test that redirects that
// string therefore changes what later calls return.
QString ligacaoBD(const QString& bd = BD) { return QX2004RotinasBase::MudarBaseDadosLigacao(Principal::StrLigacao, bd); }

// A desktop file with the statements run in it.
QString ficheiro(const QString& nome, const QStringList& instrucoes) {
  // An earlier file of the same name is removed first, so the statements run in an empty database.
  // The connection closes on return, and the caller gets a path that this helper no longer holds
  // open.
  const QString caminho = transf::FicheiroVazio(nome);
  auto cn = transf::LigarFicheiro(caminho);
  for (const QString& s : instrucoes) cn->Execute(s);
  return caminho;
}

// Hash of the file's whole content. Equal values before and after an action show that its bytes
// did not change, which a comparison of the tables alone would not show.
QByteArray resumo(const QString& caminho) {
  QFile f(caminho);
  f.open(QIODevice::ReadOnly);
  return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Opens its own connection for each query, so a test reads what the window left in the database
// and not what a session of its own might still hold.
QStringList linhas(const QString& sql) {
  auto cn = transf::Ligar(BD);
  return transf::Linhas(*cn, sql);
}

// The two rows init puts into Clientes; the tests that expect an untouched table compare with
// these.
const QStringList ClientesAntigos = {"1|velho", "2|antigo"};

} // namespace

// The desktop files are built once and serve only as sources or as a choice to be listed; tests
// that write to a file make one of their own. The database is kept between tests, and init brings
// its rows and the program-wide connection string back to the starting state.
class TstJanelasTabelas : public QObject {
  Q_OBJECT

  QString m_importar, m_repetido, m_estranho, m_falta;

  // The import window opened on the database with a file chosen and those tables ticked.
  std::unique_ptr<frm2004TabImp> abrirImportacao(qx::desktop::ScriptedDialogHost& d, const QString& caminho,
                                                 const QStringList& tabelas = {}) {
    auto f = std::make_unique<frm2004TabImp>();
    // The connection string has to be there before the window is shown, because the windows
    // connect on opening.
    f->ConnectionSTR = ligacaoBD();
    f->show();
    // The answer is queued before the click, since the click opens the file dialog and takes the
    // answer straight away. The ticks come last because the choice of the file is what fills the
    // list.
    d.answerFile(caminho);
    f->btFile->click();
    marcar(f->Listtabelas, tabelas);
    return f;
  }

  // The default argument is evaluated at each call, so the window gets the connection string in
  // force at that time. A dialog host must already exist, as a failed connection is reported
  // during show.
  std::unique_ptr<frm2004TabExp> abrirExportacao(const QString& ligacao = ligacaoBD()) {
    auto f = std::make_unique<frm2004TabExp>();
    f->ConnectionSTR = ligacao;
    f->show();
    return f;
  }

private slots:
  void initTestCase() {
    transf::Entrar();
    // Clientes and [Artigos x] have counterparts in the database, Fantasma has none, and the two
    // tables beginning with MSys in different case must stay out of the window's list.
    m_importar = ficheiro(QStringLiteral("Importar.mdb"), {
        QStringLiteral("CREATE TABLE Clientes (Id INTEGER, Nome TEXT (40) NULL)"),
        QStringLiteral("INSERT INTO Clientes VALUES (10, 'Ana')"), QStringLiteral("INSERT INTO Clientes VALUES (11, 'Rui')"),
        QStringLiteral("INSERT INTO Clientes VALUES (12, 'Eva')"),
        QStringLiteral("CREATE TABLE [Artigos x] (Id INTEGER, Nome TEXT (40) NULL)"),
        QStringLiteral("INSERT INTO [Artigos x] VALUES (50, 'mesa')"), QStringLiteral("INSERT INTO [Artigos x] VALUES (51, 'cadeira')"),
        QStringLiteral("CREATE TABLE MSysObjects (Id INTEGER)"), QStringLiteral("CREATE TABLE msysAcessos (Id INTEGER)"),
        QStringLiteral("CREATE TABLE Fantasma (Id INTEGER)"),
    });
    // The order of the rows decides where each mode fails. Replacing starts from an empty table,
    // takes 20 and 2 and fails at the second 20; appending takes 20 and fails at 2, which the
    // table already holds. Both therefore fail after at least one row was written.
    m_repetido = ficheiro(QStringLiteral("Repetido.mdb"), {
        QStringLiteral("CREATE TABLE Clientes (Id INTEGER, Nome TEXT (40) NULL)"),
        QStringLiteral("INSERT INTO Clientes VALUES (20, 'novo')"), QStringLiteral("INSERT INTO Clientes VALUES (2, 'repete')"),
        QStringLiteral("INSERT INTO Clientes VALUES (20, 'outra vez')"),
    });
    // Alfa comes first by name and is missing in the database, so its failure happens before
    // [Artigos x] gets its turn.
    m_falta = ficheiro(QStringLiteral("Falta.mdb"), {
        QStringLiteral("CREATE TABLE Alfa (Id INTEGER)"), QStringLiteral("INSERT INTO Alfa VALUES (1)"),
        QStringLiteral("CREATE TABLE [Artigos x] (Id INTEGER, Nome TEXT (40) NULL)"),
        QStringLiteral("INSERT INTO [Artigos x] VALUES (50, 'mesa')"), QStringLiteral("INSERT INTO [Artigos x] VALUES (51, 'cadeira')"),
    });
    m_estranho = qxtest::scratchPath(QStringLiteral("Estranho.mdb"));
    QFile e(m_estranho);
    e.open(QIODevice::WriteOnly);
    // The length is given because the text contains zero bytes; without it the write would end at
    // the first of them, after 15 characters.
    e.write("Standard Jet DB\0\0\0 a file of the original desktop engine", 50);
    e.close();
  }

  // Runs before each test and data row, and is also called by hand where one test goes through
  // several imports.
  void init() {
    transf::Entrar();
    auto master = transf::Ligar();
    if (transf::Linhas(*master, QStringLiteral("SELECT NAME FROM MASTER..SYSDATABASES WHERE NAME = 'Loja'")).isEmpty()) {
      // Created when it does not exist yet. The two tables beginning with DT and the view are
      // there to be left out of the export list; the identity column of [Artigos x] makes the
      // import keep explicit values.
      transf::CriarBD(BD, {
          QStringLiteral("CREATE TABLE Clientes (Id int PRIMARY KEY, Nome nvarchar(40))"),
          QStringLiteral("CREATE TABLE [Artigos x] (Id int IDENTITY(1,1) PRIMARY KEY, Nome nvarchar(40))"),
          QStringLiteral("CREATE TABLE DTExtra (Id int)"), QStringLiteral("CREATE TABLE dtMinusculas (Id int)"),
          QStringLiteral("CREATE VIEW VistaClientes AS SELECT Id FROM Clientes"),
      });
    }
    auto cn = transf::Ligar(BD);
    cn->Execute(QStringLiteral("DELETE FROM Clientes"));
    cn->Execute(QStringLiteral("INSERT INTO Clientes VALUES (1, 'velho'); INSERT INTO Clientes VALUES (2, 'antigo')"));
    cn->Execute(QStringLiteral("DELETE FROM [Artigos x]"));
  }

  // ---- import ----

  void importacaoLista() {
    MainWindowStandIn principal;
    qx::desktop::ScriptedDialogHost d;
    auto f = abrirImportacao(d, m_importar);
    QCOMPARE(f->windowTitle(), QStringLiteral("Loja - Importar Tabelas "));
    QCOMPARE(d.files.first().filters.first().second, QStringLiteral("*.mdb"));
    QCOMPARE(f->lblFile->text(), m_importar);
    // The list comes from the file alone: Fantasma is offered although the database has no such
    // table.
    QCOMPARE(itens(f->Listtabelas), (QStringList{"Artigos x", "Clientes", "Fantasma"}));
    QVERIFY(f->btSel[0]->isEnabled() && !f->OKButton->isEnabled());
    // The first selection button ticks the tables and the second clears them; the OK button
    // follows the ticks.
    f->btSel[0]->click();
    QVERIFY(f->OKButton->isEnabled());
    f->btSel[1]->click();
    QVERIFY(!f->OKButton->isEnabled());
    // a cancelled choice empties the list and keeps the path shown
    d.cancelFile();
    f->btFile->click();
    QCOMPARE(f->Listtabelas->count(), 0);
    QCOMPARE(f->lblFile->text(), m_importar);
    QVERIFY(!f->btSel[0]->isEnabled() && f->btFile->isEnabled());
  }

  // Replace mode empties each table and fills it from the file, identity values as the file has
  // them; append mode adds the rows. The identity insert is off again afterwards.
  void importacaoModos() {
    MainWindowStandIn principal;
    {
      // The block ends the first window and its dialog host, so the second import below starts
      // with empty message lists.
      qx::desktop::ScriptedDialogHost d;
      auto f = abrirImportacao(d, m_importar, {"Clientes", "Artigos x"});
      // A window just opened is in replace mode.
      QVERIFY(f->ModoSubstituir());
      f->OKButton->click();
      // One closing message for the whole run, not one per table.
      QCOMPARE(d.messages.size(), 1);
      QCOMPARE(d.messages[0].message, QStringLiteral("IMPORTAÇÃO DE TABELAS CONCLUÍDA"));
      QCOMPARE(d.messages[0].title, f->windowTitle());
      QVERIFY(d.errors.isEmpty());
    }
    QCOMPARE(linhas(QStringLiteral("SELECT Id, Nome FROM Clientes ORDER BY Id")), (QStringList{"10|Ana", "11|Rui", "12|Eva"}));
    auto cn = transf::Ligar(BD);
    // No Id is given, so the database generates it. The result 50, 51, 52 shows that the file's
    // values were kept and that numbering goes on after the highest of them.
    cn->Execute(QStringLiteral("INSERT INTO [Artigos x] (Nome) VALUES ('novo')"));
    QCOMPARE(transf::Linhas(*cn, QStringLiteral("SELECT Id FROM [Artigos x] ORDER BY Id")), (QStringList{"50", "51", "52"}));
    // The import has left the program-wide string on the window's database; setting that database
    // again changes nothing in it.
    QCOMPARE(Principal::StrLigacao, ligacaoBD());

    // Brings back the rows 1 and 2 and the string on master, without which the append would start
    // from the rows just imported.
    init();
    qx::desktop::ScriptedDialogHost d;
    auto f = abrirImportacao(d, m_importar, {"Clientes"});
    f->ImgDelete->click();
    // The click switches to append and swaps the two pictures. isHidden looks at the picture's own
    // state, independent of whether the window is on screen.
    QVERIFY(!f->ModoSubstituir() && f->ImgDelete->isHidden() && !f->ImgAdd->isHidden());
    f->OKButton->click();
    QCOMPARE(linhas(QStringLiteral("SELECT Id FROM Clientes ORDER BY Id")), (QStringList{"1", "2", "10", "11", "12"}));
  }

  // These two rows also serve importacaoMorta, so a mode added here is run there too.
  void linhaRecusada_data() {
    QTest::addColumn<bool>("substituir");
    QTest::newRow("substituir") << true;
    QTest::newRow("acrescentar") << false;
  }
  // A row the database refuses (a key repeated in the file, or one the table holds) rolls the whole
  // table back: it keeps exactly its old rows; the walk still ends with its message.
  void linhaRecusada() {
    QFETCH(bool, substituir);
    MainWindowStandIn principal;
    qx::desktop::ScriptedDialogHost d;
    auto f = abrirImportacao(d, m_repetido, {"Clientes"});
    f->setModoSubstituir(substituir);
    f->OKButton->click();
    QCOMPARE(linhas(QStringLiteral("SELECT Id, Nome FROM Clientes ORDER BY Id")), ClientesAntigos);
    // The refused row gives the first message and the end of the walk the second; a failure does
    // not suppress the closing message.
    QCOMPARE(d.messages.size(), 2);
    QCOMPARE(d.messages[0].kind, 4);
    QCOMPARE(d.messages[0].title, QStringLiteral("Valdrakoni - Vizoravi do Vivavavivu Lda"));
    // Only the fixed beginning is compared; what follows the carriage return is left open.
    QVERIFY2(d.messages[0].message.startsWith(QStringLiteral("FALHA COPIAR DADOS DE Clientes PARA Clientes\r")),
             qPrintable(d.messages[0].message));
    QCOMPARE(d.messages[1].message, QStringLiteral("IMPORTAÇÃO DE TABELAS CONCLUÍDA"));
  }

  // A ticked table that the database lacks is reported and nothing is created; the next table is
  // imported, its identity values included.
  void tabelaEmFalta() {
    MainWindowStandIn principal;
    // Both modes run in one test, each from fresh rows, because they report the missing table
    // differently: replacing through an error, appending through a message.
    for (bool substituir : {true, false}) {
      init();
      qx::desktop::ScriptedDialogHost d;
      auto f = abrirImportacao(d, m_falta, {"Alfa", "Artigos x"});
      f->setModoSubstituir(substituir);
      f->OKButton->click();
      if (substituir) {
        QCOMPARE(d.errors.size(), 1);
        QCOMPARE(d.errors[0].message, QStringLiteral("FALHA AO IMPORTAR TABELA"));
      } else {
        QVERIFY(d.errors.isEmpty());
        QVERIFY(d.messages[0].message.startsWith(QStringLiteral("FALHA PESQUISA TABELA Alfa\r")));
      }
      QCOMPARE(d.messages.last().message, QStringLiteral("IMPORTAÇÃO DE TABELAS CONCLUÍDA"));
      // The table after the failed one was still imported, with 50 and 51 as the file has them.
      QCOMPARE(linhas(QStringLiteral("SELECT Id FROM [Artigos x] ORDER BY Id")), (QStringList{"50", "51"}));
      QVERIFY(linhas(QStringLiteral("SELECT TABLE_NAME FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_NAME = 'Alfa'")).isEmpty());
    }
  }

  void ficheiroEstranho() {
    MainWindowStandIn principal;
    qx::desktop::ScriptedDialogHost d;
    // A good file is loaded first, so the empty list below shows that the failed choice cleared
    // the earlier entries.
    auto f = abrirImportacao(d, m_importar);
    d.answerFile(m_estranho);
    f->btFile->click();
    QCOMPARE(d.errors.size(), 1);
    QCOMPARE(d.errors[0].message, QStringLiteral("Falha ao Ler ficheiro"));
    QVERIFY(d.errors[0].description.startsWith(QStringLiteral("Unrecognized database format")));
    QCOMPARE(f->Listtabelas->count(), 0);
    QVERIFY(!f->btSel[0]->isEnabled() && !f->OKButton->isEnabled() && f->btFile->isEnabled());
  }

  void importacaoMorta_data() { linhaRecusada_data(); }
  // The process dies (SIGKILL) after the second row of the table was written; the database opened
  // again holds the table's old rows.
  void importacaoMorta() {
    QFETCH(bool, substituir);
    QProcess p;
    // The import runs in a process of its own because SIGKILL would take the test program with it.
    // The final argument is the progress value that triggers the kill: at 2 of the file's 3 rows
    // the table is still incomplete.
    p.start(QStringLiteral(QX_FILHO), {QStringLiteral("importar"), m_importar, QStringLiteral("Clientes"),
                                       substituir ? QStringLiteral("substituir") : QStringLiteral("acrescentar"), QStringLiteral("2")});
    QVERIFY(p.waitForStarted(30000));
    // The child reads one line from its standard input, hence the newline. The connection string
    // holds the password, and this way it stays out of the argument list.
    p.write(ligacaoBD().toUtf8() + '\n');
    p.closeWriteChannel();
    p.waitForFinished(120000);
    // Death by a signal counts as a crash exit. A child that ran to its end or caught an exception
    // would exit normally with a code, and the test would fail here with its error output.
    QVERIFY2(p.exitStatus() == QProcess::CrashExit, p.readAllStandardError().constData());
    QCOMPARE(linhas(QStringLiteral("SELECT Id, Nome FROM Clientes ORDER BY Id")), ClientesAntigos);
  }

  // ---- export ----

  // Base tables only, none beginning with DT in any case; nothing can be exported until a file is
  // chosen, and a cancelled choice keeps the ticks.
  void exportacaoLista() {
    MainWindowStandIn principal;
    qx::desktop::ScriptedDialogHost d;
    auto f = abrirExportacao();
    QCOMPARE(f->windowTitle(), QStringLiteral("Loja - Exportar Tabelas "));
    QCOMPARE(itens(f->Listtabelas), (QStringList{"Artigos x", "Clientes"}));
    marcar(f->Listtabelas, {"Clientes"});
    // A tick alone is not enough: without a file both the export and the selection buttons stay
    // off.
    QVERIFY(!f->OKButton->isEnabled() && !f->btSel[0]->isEnabled());
    d.answerFile(m_importar);
    f->btFile->click();
    QVERIFY(f->OKButton->isEnabled() && f->FicheiroEscolhido());
    d.cancelFile();
    f->btFile->click();
    // Unlike the import window, which keeps showing the old path, this one clears it when the
    // choice is cancelled.
    QVERIFY(!f->OKButton->isEnabled() && f->lblFile->text().isEmpty());
    QCOMPARE(marcados(f->Listtabelas), QStringList{"Clientes"});
  }

  // The file ends up holding exactly the exported tables, with every row; a plain SQLite reader
  // reads it.
  void exportacaoSubstituiFicheiro() {
    MainWindowStandIn principal;
    qx::desktop::ScriptedDialogHost d;
    // Two tables that are not exported and a Clientes with a different column: the old tables must
    // disappear, and Clientes must get the structure and rows of the database.
    const QString caminho = ficheiro(QStringLiteral("Exportar.mdb"), {
        QStringLiteral("CREATE TABLE Um (Id INTEGER)"), QStringLiteral("CREATE TABLE Dois (Id INTEGER)"),
        QStringLiteral("CREATE TABLE Clientes (Outra TEXT (5) NULL)"),
    });
    auto f = abrirExportacao();
    d.answerFile(caminho);
    f->btFile->click();
    marcar(f->Listtabelas, {"Clientes", "Artigos x"});
    f->OKButton->click();
    QVERIFY(d.errors.isEmpty());
    QCOMPARE(d.messages.size(), 1);
    QCOMPARE(d.messages[0].message, QStringLiteral("EXPORTAÇÃO DE TABELAS CONCLUÍDA"));
    QCOMPARE(dao::TableDefs(caminho), (QStringList{"Artigos x", "Clientes"}));
    auto acc = transf::LigarFicheiro(caminho);
    QCOMPARE(transf::Linhas(*acc, QStringLiteral("SELECT Id, Nome FROM Clientes ORDER BY Id")), ClientesAntigos);
    // The connection is closed before another process opens the same file.
    acc->Close();
    QProcess leitor;
    // Needs python3 with its sqlite3 module on the machine. The reader prints the number of rows
    // in Clientes, which must be the 2 that init inserted.
    leitor.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"), QStringLiteral("import sqlite3,sys; c=sqlite3.connect(sys.argv[1]);"
                                                       " print(c.execute('select count(*) from Clientes').fetchone()[0])"),
                  caminho});
    QVERIFY(leitor.waitForFinished(30000));
    QCOMPARE(leitor.readAllStandardOutput().trimmed(), QByteArray("2"));
  }

  // A new name makes an empty file at once; the name of a file that exists keeps it as it is until
  // the export and ticks the tables it holds.
  void ficheiroNovo() {
    MainWindowStandIn principal;
    qx::desktop::ScriptedDialogHost d;
    auto f = abrirExportacao();
    const QString novo = qxtest::scratchPath(QStringLiteral("Novo.mdb"));
    // A file left by an earlier run would turn this into the case of an existing name, tested
    // further down.
    QFile::remove(novo);
    d.answerFile(novo);
    f->btNewFile->click();
    QCOMPARE(d.files.last().title, QStringLiteral("Criar Ficheiro do Tipo Microsoft Access"));
    QVERIFY(d.files.last().overwritePrompt);
    QCOMPARE(dao::TableDefs(novo), QStringList());
    // The file is chosen, but no table is ticked yet, so the export stays off.
    QVERIFY(f->FicheiroEscolhido() && !f->OKButton->isEnabled());
    // Written in capitals on purpose: the window must tick Clientes although the case differs.
    const QString existe = ficheiro(QStringLiteral("Existe.mdb"), {QStringLiteral("CREATE TABLE CLIENTES (Id INTEGER)")});
    const QByteArray antes = resumo(existe);
    d.answerFile(existe);
    f->btNewFile->click();
    QCOMPARE(marcados(f->Listtabelas), QStringList{"Clientes"});
    QVERIFY(f->OKButton->isEnabled());
    QCOMPARE(resumo(existe), antes);
  }

  // The server cannot be reached when the export starts: the file is left as it was.
  void servidorEmBaixo() {
    MainWindowStandIn principal;
    qx::desktop::ScriptedDialogHost d;
    const QString caminho = ficheiro(QStringLiteral("Guardado.mdb"), {QStringLiteral("CREATE TABLE Valioso (Id INTEGER)"),
                                                                      QStringLiteral("INSERT INTO Valioso VALUES (1)")});
    const QByteArray antes = resumo(caminho);
    // Opened while the connection still works, so the list is filled and a table can be ticked;
    // the failure is arranged afterwards.
    auto f = abrirExportacao();
    d.answerFile(caminho);
    f->btFile->click();
    marcar(f->Listtabelas, {"Clientes"});
    // The export connects with the program-wide string, not with the one the window was opened
    // with, so changing it here is enough to make the start fail.
    Principal::StrLigacao = QX2004RotinasBase::MudarBaseDadosLigacao(Principal::StrLigacao, QStringLiteral("Desaparecida"));
    f->OKButton->click();
    QCOMPARE(d.errors.size(), 1);
    QCOMPARE(d.errors[0].message, QStringLiteral("FALHA AO LIGAR AOS DADOS"));
    QVERIFY(d.messages.isEmpty());
    // The connection is tried before the file is touched: had the old tables been cleared first,
    // the hash would differ.
    QCOMPARE(resumo(caminho), antes);
  }

  void semLigacaoAoAbrir() {
    MainWindowStandIn principal;
    qx::desktop::ScriptedDialogHost d;
    // Two different values, so that a mix-up between the connection and the command time-out would
    // be noticed.
    Principal::TempoLigacao = 60;
    Principal::TempoComando = 70;
    auto f = abrirExportacao(ligacaoBD(QStringLiteral("Desaparecida")));
    QCOMPARE(d.errors.size(), 1);
    QCOMPARE(d.errors[0].message, QStringLiteral("FALHA AO LIGAR À BASE DE DADOS"));
    QCOMPARE(f->lblFile->text(), QStringLiteral("LIGAÇÃO À BASE DADOS NÃO ESTABELECIDA"));
    // Choosing an existing file and selecting tables are off without a connection, while creating
    // a new file stays possible.
    QVERIFY(!f->btFile->isEnabled() && !f->btSel[0]->isEnabled() && f->btNewFile->isEnabled());
    QCOMPARE(f->Listtabelas->count(), 0);
    QCOMPARE(f->ConnectionTimeConn, 60);
    QCOMPARE(f->ConnectionTimeCmd, 70);
    // init does not reset these two program-wide values, so the test sets them to 240 itself.
    Principal::TempoLigacao = Principal::TempoComando = 240;
  }
};

QX_TEST_MAIN(TstJanelasTabelas)
#include "tst_janelas_tabelas.moc"
