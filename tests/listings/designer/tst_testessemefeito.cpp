// The four test runs of user SQL through their windows, on the embedded server: the SQL editor's
// test (page 1, F10), the formula tester's look-up, the designer's field list and the catalogue's run
// after an SQL edit. One table of texts around a transaction statement: whatever the text holds, a
// second connection reads the rows as they were, and a transaction statement is refused by name;
// the same words inside texts, names and comments run as written.

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include "../catalogue/Catalogo.h"
#include "QxTest.h"
#include "listings/catalogue/frm2004ListaGestor.h"
#include "listings/designer/CamposSQL.h"
#include "listings/designer/Registo.h"
#include "listings/designer/frm2004EditCmd.h"
#include "listings/designer/frm2004ListaEscSQL.h"
#include "listings/sql/LigacaoTeste.h"
#include "platform/desktop/DialogHost.h"
#include "platform/grid/GridControl.h"

using namespace catalogo;

namespace {

const QString Base = QStringLiteral("TestesSemEfeito");
const QString Antes = QStringLiteral("UPDATE Clientes SET Nome = 'Mudado' WHERE Id = 1");
const QString Depois = QStringLiteral("UPDATE Clientes SET Nome = 'Mudado' WHERE Id = 2");
const QString Final = QStringLiteral("SELECT Nome FROM Clientes ORDER BY Id");
const QStringList Originais = {QStringLiteral("Ana"), QStringLiteral("Rui")};

// The text as the SQL editor and the formula tester run it: as typed, one batch.
QString comoEscrito(const QString& instrucao) { return Antes + '\n' + instrucao + '\n' + Depois + '\n' + Final; }

// The text as a listing: each statement in a command block of its own, then the final statement.
QString comoListagem(const QString& instrucao) {
  return "#[" + Antes + "\n]#\n#[" + instrucao + "\n]#\n#[" + Depois + "\n]#\n" + Final;
}

QStringList clientes() {
  auto cn = std::make_unique<qx::db::Connection>();
  cn->Open(ligacao(Base));
  return linhas(*cn, Final);
}

// The rows as they were, and the statement refused by name (or nothing refused).
void verificar(const qx::desktop::ScriptedDialogHost& host, const QString& recusada) {
  QCOMPARE(clientes(), Originais);
  if (recusada.isEmpty()) {
    QVERIFY2(host.errors.isEmpty(), qPrintable(host.errors.value(0).message + " / " + host.errors.value(0).description));
    return;
  }
  QStringList descricoes;
  for (const auto& e : host.errors) descricoes << e.description;
  QVERIFY2(descricoes.contains(LigacaoTeste::TextoRecusa(recusada)), qPrintable(descricoes.join(" / ")));
}

} // namespace

class TstTestesSemEfeito : public QObject {
  Q_OBJECT

  void tabela() {
    QTest::addColumn<QString>("instrucao");
    QTest::addColumn<QString>("recusada");
    QTest::newRow("COMMIT") << "COMMIT" << "COMMIT";
    QTest::newRow("COMMIT TRANSACTION") << "COMMIT TRANSACTION" << "COMMIT TRANSACTION";
    QTest::newRow("COMMIT WORK") << "COMMIT WORK" << "COMMIT WORK";
    QTest::newRow("ROLLBACK") << "ROLLBACK" << "ROLLBACK";
    QTest::newRow("ROLLBACK TRAN") << "ROLLBACK TRAN" << "ROLLBACK TRAN";
    QTest::newRow("BEGIN TRAN") << "BEGIN TRAN" << "BEGIN TRAN";
    QTest::newRow("BEGIN TRANSACTION") << "BEGIN TRANSACTION" << "BEGIN TRANSACTION";
    QTest::newRow("SAVE TRAN") << "SAVE TRAN marca" << "SAVE TRAN";
    QTest::newRow("maiúsculas e minúsculas") << "Commit Tran" << "COMMIT TRAN";
    QTest::newRow("depois de um comentário") << "/* fim */ commit" << "COMMIT";
    QTest::newRow("depois de um comentário de linha") << "-- fim\nRollBack" << "ROLLBACK";
    QTest::newRow("com uma alteração") << "UPDATE Clientes SET Nome = 'Outro' COMMIT" << "COMMIT";

    QTest::newRow("num texto") << "SELECT 'COMMIT; ROLLBACK' AS Texto" << "";
    QTest::newRow("num nome") << "SELECT Id AS [BEGIN TRAN] FROM Clientes" << "";
    QTest::newRow("em comentários") << "SELECT 1 AS Um /* COMMIT */ -- ROLLBACK" << "";
    QTest::newRow("em comentários encaixados") << "SELECT 1 AS Um /* a /* b */ COMMIT */" << "";
    QTest::newRow("coluna COMMITTED") << "SELECT COUNT(*) AS COMMITTED FROM Clientes" << "";
  }

private slots:
  void initTestCase() {
    DesenhadorListagens::RegistarJanelas();
    auto cn = nova(Base, {{1, QStringLiteral("Clientes"), 0}});
    cn->Execute("CREATE TABLE Clientes (Id int PRIMARY KEY, Nome nvarchar(40))");
    cn->Execute("INSERT INTO Clientes VALUES (1, 'Ana')");
    cn->Execute("INSERT INTO Clientes VALUES (2, 'Rui')");
  }

  // Every row starts from the same names, so that a row that changed them fails alone.
  void init() {
    auto cn = std::make_unique<qx::db::Connection>();
    cn->Open(ligacao(Base));
    cn->Execute("UPDATE Clientes SET Nome = CASE Id WHEN 1 THEN 'Ana' ELSE 'Rui' END");
  }

  void editorSQL_data() { tabela(); }
  void editorSQL() {
    QFETCH(QString, instrucao);
    QFETCH(QString, recusada);
    qx::desktop::ScriptedDialogHost host;
    cls2004ListaProp p;
    p.setCmdSQL(QStringLiteral("SELECT 1"));
    frm2004ListaEscSQL f;
    f.myLista = &p;
    f.Form_Load();
    f.show();
    f.IrParaTabelas();
    f.txtSQL->setPlainText(comoEscrito(instrucao));
    f.btSelect->click();
    verificar(host, recusada);
    if (!recusada.isEmpty()) QCOMPARE(host.errors.value(0).message, QStringLiteral("FALHA AO EXECUTAR O COMANDO"));
    f.close();
  }

  void testador_data() { tabela(); }
  void testador() {
    QFETCH(QString, instrucao);
    QFETCH(QString, recusada);
    qx::desktop::ScriptedDialogHost host;
    qx::db::Connection cn;
    cn.Open(ligacao(Base));
    frm2004EditCmd f;
    f.Tipo = 1;
    f.LocalUso = 1;
    f.adoRS = &cn;
    f.Form_Load();
    f.show();
    f.txtCmd->setPlainText(comoEscrito(instrucao));
    f.txtValor->setText(QStringLiteral("1"));
    f.btTestar->click();
    verificar(host, recusada);
    QCOMPARE(f.txtResultado->text() == QStringLiteral("#Erro#"), !recusada.isEmpty());
    QCOMPARE(cn.TransactionLevel(), 0);
  }

  void listaDeCampos_data() { tabela(); }
  void listaDeCampos() {
    QFETCH(QString, instrucao);
    QFETCH(QString, recusada);
    qx::desktop::ScriptedDialogHost host;
    CamposSQL campos;
    bool ok = false;
    // a refused block is the processor's error; the final statement still gives its fields
    QCOMPARE(campos.Listar(comoListagem(instrucao), ok), QStringList{QStringLiteral("Nome")});
    QVERIFY(ok);
    verificar(host, recusada);
  }

  void catalogo_data() { tabela(); }
  void catalogo() {
    QFETCH(QString, instrucao);
    QFETCH(QString, recusada);
    MainWindowStandIn mw;
    qx::desktop::ScriptedDialogHost host;
    QPointer<frm2004ListaGestor> j = frm2004ListaGestor::Abrir();
    j->GridDados->MoveFirst();
    j->MostrarGrelha();
    bool editado = false;
    QTimer::singleShot(0, [&] {
      if (auto* e = qobject_cast<frm2004ListaEscSQL*>(QApplication::activeModalWidget())) {
        e->TxtCmd->setPlainText(comoListagem(instrucao));
        e->OKButton->click();
        editado = true;
      }
    });
    j->btEditar_Click();
    QVERIFY(editado);
    verificar(host, recusada);
    j->FichaAlterada = j->CodigoAlterado = j->MudancaCodigo = false;
    j->close();
    delete j.data();
  }
};

QX_TEST_MAIN(TstTestesSemEfeito)
#include "tst_testessemefeito.moc"
