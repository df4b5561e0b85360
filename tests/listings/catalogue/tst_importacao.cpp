// The listing file import offscreen on the embedded server, over listing files written by the
// model's design grid in a temporary folder: what a clicked file shows for every case, the import
// with its options and answers, the summary as written, the rows written (kinds kept, for all
// users), and a write that fails leaving the row it would have replaced.

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

#include "Catalogo.h"
#include "QxTest.h"
#include "listings/catalogue/frm2004ListaImport.h"
#include "platform/desktop/DialogHost.h"

using namespace catalogo;

namespace {

int g_base = 0;

void escrever(const QString& caminho, const QString& layout) {
  qx::grid::GridLayout g;
  g.setLayoutString(layout);
  g.SaveLayoutFile(caminho);
}

// A design with its header set by the model.
QString desenhoCom(qint32 numero, const QString& titulo, qint16 tipo, short menu = 3) {
  cls2004ListaProp p;
  p.setNumero(numero);
  p.setTitulo(titulo);
  p.setTipoListagem(tipo);
  p.setMenu(menu);
  p.setNomeMenu(QStringLiteral("Menu %1").arg(numero));
  p.setVersao(QStringLiteral("1.2"));
  p.setDATA(QDate(2024, 3, 4));
  p.setCmdSQL(QStringLiteral("SELECT 1 AS A"));
  qx::grid::GridLayout g;
  p.SaveDadosListagem(g, QStringLiteral("Listagens"));
  return g.LayoutString();
}

// The folder of listing files every case uses.
QString pastaFicheiros() {
  const QString pasta = qxtest::scratchPath(QStringLiteral("znv"));
  if (QDir(pasta).exists()) return pasta;
  QDir().mkpath(pasta);
  escrever(pasta + "/F00000.znV", desenhoCom(0, "Sem número", 1));
  escrever(pasta + "/F00001.znV", desenhoCom(1, "Um", 0));
  escrever(pasta + "/F00002.ZNV", desenhoCom(2, "Dois", 2));
  escrever(pasta + "/F00003.znv", desenhoCom(3, "Três", 3));
  escrever(pasta + "/F00005.znV", desenhoCom(5, "Cinco", 1));
  escrever(pasta + "/ilegivel.znV", desenhoIlegivel(8, QStringLiteral("Protegida")));
  escrever(pasta + "/outra.znV", desenhoCom(9, "Outra aplicação", 1, 99));
  QFile lixo(pasta + "/lixo.znV");
  lixo.open(QIODevice::WriteOnly);
  lixo.write("isto não é um ficheiro de listagem");
  lixo.close();
  QFile texto(pasta + "/notas.txt");
  texto.open(QIODevice::WriteOnly);
  texto.close();
  return pasta;
}

struct Janela {
  std::unique_ptr<qx::db::Connection> cn;
  std::unique_ptr<frm2004ListaImport> j;
};

Janela abrir() {
  Janela w;
  w.cn = nova(QStringLiteral("Imp%1").arg(++g_base), {{5, QStringLiteral("Antiga"), 1, 0}});
  w.cn->Execute("INSERT INTO UserLista (NumListagem, CodUser, Registo) VALUES (5, 'rui', '')");
  w.j = std::make_unique<frm2004ListaImport>();
  w.j->AdoCn = w.cn.get();
  w.j->setPasta(pastaFicheiros());
  w.j->show();
  return w;
}

void seleccionar(frm2004ListaImport& j, const QStringList& nomes) {
  j.EcrFile->clearSelection();
  for (int i = 0; i < j.EcrFile->count(); ++i)
    if (nomes.contains(j.EcrFile->item(i)->text())) j.EcrFile->item(i)->setSelected(true);
}

} // namespace

class TestImportacao : public QObject {
  Q_OBJECT

private slots:
  // The file list holds the listing files in any letter case; a clicked file shows its case.
  void verificarFicheiro_data() {
    QTest::addColumn<QString>("ficheiro");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QString>("estado");
    QTest::addColumn<QString>("numero");
    QTest::newRow("nova") << "F00001.znV" << "Um" << "Listagem é válida pode importar." << "1";
    QTest::newRow("existente") << "F00005.znV" << "Cinco" << "JÁ EXISTE UMA LISTAGEM COM ESTE NÚMERO" << "5";
    QTest::newRow("sem numero") << "F00000.znV" << "LISTAGEM CONFIGURADA EM VERSÃO ANTERIOR" << "#N/D#" << "0";
    QTest::newRow("ilegivel") << "lixo.znV" << "FICHEIRO NÃO LEGÍVEL/OU DE OUTRA APLICAÇÃO" << "#N/D#" << "0";
    QTest::newRow("outro menu") << "outra.znV" << "FICHEIRO NÃO LEGÍVEL/OU DE OUTRA APLICAÇÃO" << "#N/D#" << "0";
    QTest::newRow("sql ilegivel") << "ilegivel.znV" << "LISTAGEM COM FORMATO NÃO CONHECIDO" << "#N/D#" << "0";
  }
  void verificarFicheiro() {
    QFETCH(QString, ficheiro);
    QFETCH(QString, titulo);
    QFETCH(QString, estado);
    QFETCH(QString, numero);
    qx::desktop::ScriptedDialogHost host;
    Janela w = abrir();
    QStringList nomes;
    for (int i = 0; i < w.j->EcrFile->count(); ++i) nomes << w.j->EcrFile->item(i)->text();
    QCOMPARE(nomes, QStringList({"F00000.znV", "F00001.znV", "F00002.ZNV", "F00003.znv", "F00005.znV", "ilegivel.znV", "lixo.znV",
                                 "outra.znV"}));
    w.j->EcrFile->setCurrentItem(w.j->EcrFile->findItems(ficheiro, Qt::MatchExactly).value(0));
    w.j->VerificarFicheiro();
    QCOMPARE(w.j->lblTitulo->text(), titulo);
    QCOMPARE(w.j->lblStatus->text(), estado);
    QCOMPARE(w.j->EcrNum->text(), numero);
    if (estado == "#N/D#") QCOMPARE(w.j->text1[0]->text(), QStringLiteral("#N/D#"));
    else QCOMPARE(w.j->text1[0]->text(), QStringLiteral("1.2"));
    QVERIFY(!w.j->Barra->isVisible());
    QVERIFY(host.messages.isEmpty());
    // the check writes nothing
    QCOMPARE(linhas(*w.cn, "SELECT NumListagem, DescListagem FROM Listagens"), QStringList({"5|Antiga"}));
  }

  // Every file selected, only the new ones, without confirmation: the invalid files counted, the
  // existing listing left, the kinds kept, the summary as written.
  void importarNovas() {
    qx::desktop::ScriptedDialogHost host;
    Janela w = abrir();
    w.j->chkConf->setChecked(false);
    w.j->EcrFile->selectAll();
    host.answerMessage(true);  // "FICHEIRO VERSÃO ANTERIOR. Continua": Sim
    QTest::mouseClick(w.j->OKButton, Qt::LeftButton);
    QCOMPARE(host.messages.size(), 2);
    QCOMPARE(host.messages[0].message, QStringLiteral("FICHEIRO VERSÃO ANTERIOR. Continua"));
    QCOMPARE(host.messages[1].title, QStringLiteral("RESUMO FINAL DE IMPORTAÇÃO"));
    QCOMPARE(host.messages[1].message, QStringLiteral("RESUMO DE IMPORTAÇÃO\r"
                                                      "   Listagens Selecionadas........:8\r"
                                                      "   Importações Inválidas.........:4\r"
                                                      "   Importações Já Efectuadas.....:1\r"
                                                      "   Listagens Importadas..........:3"));
    QCOMPARE(linhas(*w.cn, "SELECT NumListagem, DescListagem, TemListagem, TodosListagem, MenuListagem, NomeMenuListagem, "
                           "VersaoListagem, DataListagem, ControloUser FROM Listagens ORDER BY NumListagem"),
             QStringList({"1|Um|0|1|3|Menu 1 |1.2|2024-03-04|ana", "2|Dois|2|1|3|Menu 2 |1.2|2024-03-04|ana",
                          "3|Três|3|1|3|Menu 3 |1.2|2024-03-04|ana", "5|Antiga|1|0|2|NULL|0.9|2020-01-01|NULL"}));
    QCOMPARE(propriedades(*w.cn, 2)->Titulo(), QStringLiteral("Dois"));
    QCOMPARE(linhas(*w.cn, "SELECT COUNT(*) FROM UserLista"), QStringList({"1"}));
    QVERIFY(w.j->OKButton->isEnabled() && w.j->CancelButton->isEnabled());

    // the same files again: each valid one is already done
    host.messages.clear();
    host.answerMessage(false);  // "Não" stops at the file without a number
    w.j->EcrFile->selectAll();
    w.j->ImportarSeleccionadas();
    QCOMPARE(host.messages.last().message, QStringLiteral("RESUMO DE IMPORTAÇÃO\r"
                                                          "   Listagens Selecionadas........:1\r"
                                                          "   Importações Inválidas.........:1\r"
                                                          "   Listagens Importadas..........:"));
  }

  // Replacing with confirmation: Não skips a file, Sim replaces the row (its users kept),
  // Cancelar stops; nothing selected still gives the summary; an empty list says so.
  void importarComConfirmacao() {
    qx::desktop::ScriptedDialogHost host;
    Janela w = abrir();
    w.j->optImp[0]->setChecked(true);
    seleccionar(*w.j, {"F00001.znV", "F00005.znV", "F00002.ZNV"});
    QStringList titulos;
    host.onMessage = [&](const qx::desktop::MessageRequest& r) -> bool {
      if (!r.choice) return true;
      titulos << r.title + (r.buttons == 3 ? "" : "?");
      *r.choice = r.title == "Um" ? 1 : r.title == "Dois" ? 0 : 2;
      return false;
    };
    w.j->ImportarSeleccionadas();
    QCOMPARE(titulos, QStringList({"Um", "Dois", "Cinco"}));
    QCOMPARE(host.messages.last().message, QStringLiteral("RESUMO DE IMPORTAÇÃO\r"
                                                          "   Listagens Selecionadas........:3\r"
                                                          "   Importações canceladas........:1\r"
                                                          "   Listagens Importadas..........:1"));
    QCOMPARE(linhas(*w.cn, "SELECT NumListagem, DescListagem FROM Listagens ORDER BY NumListagem"),
             QStringList({"2|Dois", "5|Antiga"}));

    // without confirmation, the existing row is written anew from the file
    w.j->chkConf->setChecked(false);
    seleccionar(*w.j, {"F00005.znV"});
    w.j->ImportarSeleccionadas();
    QCOMPARE(linhas(*w.cn, "SELECT DescListagem, TodosListagem FROM Listagens WHERE NumListagem = 5"), QStringList({"Cinco|1"}));
    QCOMPARE(linhas(*w.cn, "SELECT CodUser FROM UserLista WHERE NumListagem = 5"), QStringList({"rui"}));

    w.j->EcrFile->clearSelection();
    w.j->ImportarSeleccionadas();
    QCOMPARE(host.messages.last().message, QStringLiteral("RESUMO DE IMPORTAÇÃO\r"
                                                          "   Listagens Selecionadas........:\r"
                                                          "   Listagens Importadas..........:"));
    QDir().mkpath(qxtest::scratchPath(QStringLiteral("vazia")));
    w.j->setPasta(qxtest::scratchPath(QStringLiteral("vazia")));
    QCOMPARE(w.j->EcrFile->count(), 0);
    w.j->ImportarSeleccionadas();
    QCOMPARE(host.messages.last().message, QStringLiteral("NENHUMA LISTAGEM ESTÁ SELECCIONADA."));
  }

  // A write that fails (a column the file's row needs is gone) rolls its replacement back: the row
  // it would replace stays; the failure is shown and counted as invalid, and the loop goes on.
  void gravacaoQueFalha() {
    qx::desktop::ScriptedDialogHost host;
    Janela w = abrir();
    w.cn->Execute("ALTER TABLE Listagens DROP COLUMN FormListagem");
    w.j->optImp[0]->setChecked(true);
    w.j->chkConf->setChecked(false);
    seleccionar(*w.j, {"F00005.znV", "F00001.znV"});
    w.j->ImportarSeleccionadas();
    QCOMPARE(host.errors.size(), 2);
    QCOMPARE(host.errors[0].message, QStringLiteral("FALHA AO IMPORTAR LISTAGEM"));
    QCOMPARE(host.messages.last().message, QStringLiteral("RESUMO DE IMPORTAÇÃO\r"
                                                          "   Listagens Selecionadas........:2\r"
                                                          "   Importações Inválidas.........:2\r"
                                                          "   Listagens Importadas..........:"));
    QCOMPARE(linhas(*w.cn, "SELECT NumListagem, DescListagem FROM Listagens"), QStringList({"5|Antiga"}));
  }
};

QX_TEST_MAIN(TestImportacao)
#include "tst_importacao.moc"
