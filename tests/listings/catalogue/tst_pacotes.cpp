// Listing packages between two company databases on the embedded server and desktop database files
// in a temporary folder: the lists, the filter, an export of two listings into a package that held
// ten, an import replacing the same numbers, a file that is no desktop database, a package without a
// listings table, and a failure in each transfer leaving both sides as they were.

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "Catalogo.h"
#include "QxTest.h"
#include "listings/catalogue/frm2004ListaPack.h"
#include "platform/db/Dao.h"
#include "platform/desktop/DialogHost.h"

using namespace catalogo;

namespace {

QString pacote(const QString& nome) {
  QDir().mkpath(qxtest::scratchPath(QStringLiteral("pacotes")));
  return qxtest::scratchPath(QStringLiteral("pacotes/") + nome);
}

std::unique_ptr<qx::db::Connection> ligarPacote(const QString& caminho) {
  auto cn = std::make_unique<qx::db::Connection>();
  cn->Open(QStringLiteral("DSN=RORADO;DBQ=") + caminho);
  return cn;
}

void marcar(JanelaPackListagens& j, const QList<int>& numeros) {
  for (int i = 0; i < j.ListaListagens->count(); ++i) {
    QListWidgetItem* item = j.ListaListagens->item(i);
    item->setCheckState(numeros.contains(item->data(Qt::UserRole).toInt()) ? Qt::Checked : Qt::Unchecked);
  }
}

QList<Listagem> dez() {
  QList<Listagem> l;
  for (int n = 1; n <= 10; ++n) l << Listagem{n, QStringLiteral("Listagem %1").arg(n), qint16(n % 4)};
  return l;
}

} // namespace

class TestPacotes : public QObject {
  Q_OBJECT

private slots:
  // Export: the list of the company database at opening, "Seleccionar Todas", all ten into a new
  // package; then from another database two listings into it: the package holds those two only.
  // Import into a third database: the ticked listings replace the rows of the same numbers (their
  // users stay); the filter always holds 0.
  void exportarEImportar() {
    qx::desktop::ScriptedDialogHost host;
    const QString ficheiro = pacote("listagens.mdb");
    qx::db::dao::CreateDatabase(ficheiro);
    auto origem = nova("PackOrigem", dez());
    {
      frm2004ListaPackExp j;
      QCOMPARE(j.ListaListagens->count(), 10);
      QCOMPARE(j.ListaListagens->item(9)->text(), QStringLiteral("     10 - Listagem 10"));
      QVERIFY(!j.OKButton->isEnabled() && !j.btSel->isEnabled());
      host.answerFile(ficheiro);
      j.btFile_Click();
      QCOMPARE(j.lblFile->text(), ficheiro);
      QVERIFY(j.OKButton->isEnabled());
      j.btSel_Click();
      QCOMPARE(j.btSel->text(), QStringLiteral("Anular Selecção"));
      QCOMPARE(j.FiltroListagens(), QStringLiteral(" NumListagem IN ( 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 )"));
      host.answerMessage(true);
      j.OKButton_Click();
      QCOMPARE(host.messages.last().message, QStringLiteral("LISTAGENS EXPORTADAS COM SUCESSO."));
      // A cancelled choice empties the list and disables the commands; the label keeps its file.
      host.cancelFile();
      j.btFile_Click();
      QCOMPARE(j.lblFile->text(), ficheiro);
      QVERIFY(j.ListaListagens->count() == 0 && !j.OKButton->isEnabled() && !j.btSel->isEnabled() && j.btFile->isEnabled());
    }
    auto pc = ligarPacote(ficheiro);
    QCOMPARE(linhas(*pc, "SELECT COUNT(*) FROM Listagens"), QStringList({"10"}));
    pc->Close();

    auto outra = nova("PackOutra", {{3, "Três de outra", 1}, {7, "Sete de outra", 0}, {8, "Oito", 1}});
    {
      frm2004ListaPackExp j;
      host.answerFile(ficheiro);
      j.btFile_Click();
      marcar(j, {3, 7});
      host.answerMessage(true);
      j.OKButton_Click();
    }
    pc = ligarPacote(ficheiro);
    QCOMPARE(linhas(*pc, "SELECT NumListagem, DescListagem FROM Listagens ORDER BY NumListagem"),
             QStringList({"3|Três de outra", "7|Sete de outra"}));
    pc->Close();

    // import into the first database: 3 and 7 replaced, whole rows with their designs
    origem->Execute("INSERT INTO UserLista (NumListagem, CodUser, Registo) VALUES (3, 'rui', '')");
    Principal::StrLigacao = ligacao("PackOrigem");
    {
      frm2004ListaPackImp j;
      QCOMPARE(j.ListaListagens->count(), 0);
      host.answerFile(ficheiro);
      j.btFile_Click();
      QCOMPARE(j.ListaListagens->count(), 2);
      // nothing ticked
      j.OKButton_Click();
      QCOMPARE(host.messages.last().message, QStringLiteral("NÃO FORAM SELECCIONADAS LISTAGENS PARA IMPORTAR"));
      marcar(j, {3, 7});
      host.answerMessage(true);
      j.OKButton_Click();
      QCOMPARE(host.messages.last().message, QStringLiteral("LISTAGENS IMPORTADAS COM SUCESSO."));
      QCOMPARE(j.ListaListagens->item(0)->checkState(), Qt::Checked);  // the window stays as it was
    }
    QCOMPARE(linhas(*origem, "SELECT NumListagem, DescListagem, TemListagem FROM Listagens WHERE NumListagem IN (2, 3, 7) "
                             "ORDER BY NumListagem"),
             QStringList({"2|Listagem 2|2", "3|Três de outra|1", "7|Sete de outra|0"}));
    QCOMPARE(propriedades(*origem, 7)->Titulo(), QStringLiteral("Sete de outra"));
    QCOMPARE(linhas(*origem, "SELECT COUNT(*) FROM Listagens"), QStringList({"10"}));
    QCOMPARE(linhas(*origem, "SELECT CodUser FROM UserLista WHERE NumListagem = 3"), QStringList({"rui"}));
    QVERIFY(host.errors.isEmpty());
  }

  // A file that is no desktop database: no list, no file shown, and the message; a package
  // without a listings table: the list empty and its message.
  void ficheirosRecusados() {
    qx::desktop::ScriptedDialogHost host;
    auto cn = nova("PackRecusa", dez());
    const QString texto = pacote("nao.mdb");
    QFile f(texto);
    f.open(QIODevice::WriteOnly);
    f.write("isto não é uma base de dados");
    f.close();
    frm2004ListaPackImp j;
    host.answerFile(texto);
    j.btFile_Click();
    QCOMPARE(host.messages.last().message, QStringLiteral("Ficheiro seleccionado não é uma base de dados válida."));
    QVERIFY(j.lblFile->text().isEmpty() && j.ListaListagens->count() == 0 && !j.OKButton->isEnabled());
    QVERIFY(j.btFile->isEnabled());

    const QString vazio = pacote("vazio.mdb");
    qx::db::dao::CreateDatabase(vazio);
    host.answerFile(vazio);
    j.btFile_Click();
    QCOMPARE(host.messages.last().message, QStringLiteral("Base Dados Selecionada sem Tabela de [Listagens] ou sem Listagens"));
    QVERIFY(!j.OKButton->isEnabled() && !j.btSel->isEnabled());
  }

  // A failure in each transfer leaves both sides as they were: an export of a listings table with a
  // server column that has no desktop type; an import whose rows the server cannot take.
  void transferenciasQueFalham() {
    qx::desktop::ScriptedDialogHost host;
    const QString ficheiro = pacote("falhas.mdb");
    qx::db::dao::CreateDatabase(ficheiro);
    auto cn = nova("PackFalha", dez());
    {
      frm2004ListaPackExp j;
      host.answerFile(ficheiro);
      j.btFile_Click();
      marcar(j, {1, 2});
      host.answerMessage(true);
      j.OKButton_Click();
    }
    cn->Execute("ALTER TABLE Listagens ADD Marca bit NULL");
    {
      frm2004ListaPackExp j;
      host.answerFile(ficheiro);
      j.btFile_Click();
      marcar(j, {4, 5, 6});
      host.answerMessage(true);
      j.OKButton_Click();
      QCOMPARE(host.errors.size(), 1);
      QCOMPARE(host.errors[0].message, QStringLiteral("FALHA AO EXPORTAR LISTAGENS SELECIONADAS"));
    }
    auto pc = ligarPacote(ficheiro);
    QCOMPARE(linhas(*pc, "SELECT NumListagem FROM Listagens ORDER BY NumListagem"), QStringList({"1", "2"}));
    // a value too large for the fixed-point amount the copy writes numbers through
    pc->Execute("UPDATE Listagens SET DescListagem = 'Do pacote'");
    pc->Execute("UPDATE Listagens SET ResultListagem = 1e20 WHERE NumListagem = 2");
    pc->Close();
    {
      frm2004ListaPackImp j;
      host.answerFile(ficheiro);
      j.btFile_Click();
      marcar(j, {1, 2});
      host.answerMessage(true);
      j.OKButton_Click();
      QCOMPARE(host.errors.last().message, QStringLiteral("FALHA AO IMPORTAR LISTAGENS SELECIONADAS"));
    }
    QCOMPARE(linhas(*cn, "SELECT NumListagem, DescListagem FROM Listagens WHERE NumListagem <= 2 ORDER BY NumListagem"),
             QStringList({"1|Listagem 1", "2|Listagem 2"}));
  }
};

QX_TEST_MAIN(TestPacotes)
#include "tst_pacotes.moc"
