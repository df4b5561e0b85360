// File dialogs through the dialog host, files and printers, help; the per-application names and lists.
#include <QComboBox>
#include <QDir>
#include <QFile>

#include "QxTest.h"
#include "common/Principal.h"
#include "common/QX2004CommonDlg.h"
#include "common/QX2004RotinasBase_Aplicacao.h"
#include "common/QX2004RotinasBase_Ficheiros.h"
#include "platform/desktop/DialogHost.h"
#include "platform/desktop/Help.h"
#include "platform/desktop/Printers.h"
#include "platform/desktop/SettingsStore.h"

using namespace QX2004RotinasBase;
using namespace QX2004CommonDlg;

namespace {
// A separate QChar, because a zero inside a plain string literal would end the text when it is
// converted.
const QChar N(u'\0');
void touch(const QString& path) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
}
} // namespace

class TestDialogosAplicacao : public QObject {
  Q_OBJECT
private slots:
  // Tests set the application number and the engine in shared state; the reset keeps them from
  // reaching the next test.
  void init() { Principal::Repor(); }

  void filterList() {
    const QString lista = ListaFiltro("A|*.a|B|*.b");
    // Each bar becomes a zero character and two more close the list, the layout that Windows file
    // dialogs expect.
    QCOMPARE(lista, QString("A") + N + "*.a" + N + "B" + N + "*.b" + N + N);
    QCOMPARE(ItemFiltroDlg(lista, 1), QString("A") + N + "*.a");
    // Items count from 1 and take two pieces each, description and pattern, so item 2 is pieces
    // three and four. Item 0 and an item past the end give an empty text.
    QCOMPARE(ItemFiltroDlg(lista, 2), QString("B") + N + "*.b");
    QCOMPARE(ItemFiltroDlg(lista, 3), QString());
    QCOMPARE(ItemFiltroDlg(lista, 0), QString());
    QCOMPARE(ItemFiltroDlg("", 1), QString());
    // A colon splits too: the description "Texto" and a broken list.
    QCOMPARE(ItemFiltroDlg(ListaFiltro("Texto: (*.txt)|*.txt"), 1), QString("Texto") + N + " (*.txt)");
  }

  void openAndSaveDialogs() {
    qx::desktop::ScriptedDialogHost host;
    // The answer is queued before the call: the path, filter 2 and the read-only box ticked.
    host.answerFile("/dados/bd/Vendas.mdf", 2, true);
    // Name, title, filter, index, read-only mark and flags go in with the request and come back
    // with the answer, which is why they are variables.
    QString nome = "/dados", titulo, filtro = "DADOS SQL(*.MDF)|*.mdf|Todos os Ficheiros(*.*)|*.*";
    bool soLeitura = false;
    long indice = 1, flags = 2621444 | OFN_ENABLEHOOK | OFN_ENABLETEMPLATE;
    QVERIFY(DlgAbrirFicheiro(nome, titulo, true, false, soLeitura, true, filtro, indice, "/ini", "Abrir", "mdf",
                             nullptr, flags));
    QCOMPARE(nome, QString("/dados/bd/Vendas.mdf"));
    QCOMPARE(titulo, QString("Vendas.mdf"));
    QCOMPARE(indice, 2L);
    // The filter comes back as the chosen pair alone, no longer as the whole list.
    QCOMPARE(filtro, QString("Todos os Ficheiros(*.*)") + N + "*.*");
    QVERIFY(soLeitura);
    // The hook and template bits are gone. The must-exist bit comes from the argument and the
    // read-only bit from the user's tick.
    QCOMPARE(flags, long(2621444 | OFN_FILEMUSTEXIST | OFN_READONLY));
    const auto& r = host.files.at(0);
    QCOMPARE(r.kind, qx::desktop::FileRequest::Open);
    QCOMPARE(r.fileName, QString("/dados"));
    // What the host was asked for: the bar-separated text has been split into pairs, and the path
    // given in nome is the proposed file name.
    QCOMPARE(r.filters.size(), 2);
    QCOMPARE(r.filters.at(0).first, QString("DADOS SQL(*.MDF)"));
    QCOMPARE(r.filters.at(0).second, QString("*.mdf"));
    QVERIFY(r.mustExist && r.hideReadOnly && !r.multiSelect && !r.readOnly);
    QCOMPARE(r.title, QString("Abrir"));
    QCOMPARE(r.initialFolder, QString("/ini"));

    // Cancel: the open dialog gives index -1, the save dialog 0.
    host.cancelFile();
    QVERIFY(!DlgAbrirFicheiro(nome, titulo, false, false, soLeitura, false, filtro, indice, "", "", "", nullptr, flags));
    // Cancelling empties name, title, filter and flags, so a caller cannot go on with the values
    // it passed in.
    QCOMPARE(nome, QString());
    QCOMPARE(titulo, QString());
    QCOMPARE(filtro, QString());
    QCOMPARE(flags, 0L);
    QCOMPARE(indice, -1L);
    // The cancelled call blanked these variables, so they are filled again before the save dialog.
    filtro = "Ficheiro texto (*.txt)|*.txt";
    indice = 1;
    flags = 0;
    QVERIFY(!DlgGravarFicheiro(nome, titulo, true, filtro, indice, "", "Gravar", "", nullptr, flags));
    QCOMPARE(indice, 0L);
    QVERIFY(host.files.last().overwritePrompt);
    QCOMPARE(host.files.last().kind, qx::desktop::FileRequest::Save);
  }

  void znvDialogs() {
    qx::desktop::ScriptedDialogHost host;
    QString caminho;
    host.answerFile("/Dados/L00012.ZNV");
    QVERIFY(AbrirFicheiroZNV(caminho));
    // The path comes back without its extension, whether it was written .ZNV or .znv.
    QCOMPARE(caminho, QString("/Dados/L00012"));
    QCOMPARE(host.files.at(0).fileName, qx::desktop::ProgramFolder());  // a blank path starts in the program folder
    QCOMPARE(host.files.at(0).title, QString("Importar Configuracao "));
    QCOMPARE(host.files.at(0).filters.at(0).second, QString("*.ZNV"));
    host.answerFile("/Dados/l7.znv");
    caminho = "/x";
    QVERIFY(GravarFicheiroZNV(caminho));
    QCOMPARE(caminho, QString("/Dados/l7"));
    QCOMPARE(host.files.at(1).title, QString("Exportar para ZNV "));
    QCOMPARE(host.files.at(1).filters.at(0).second, QString(" *.ZNV"));
    host.answerFile("/Dados/l7.txt");
    // Another extension is refused, but the chosen path stays in caminho; a cancelled dialog
    // leaves it empty. A caller can tell the two failures apart by that.
    QVERIFY(!AbrirFicheiroZNV(caminho));
    QCOMPARE(caminho, QString("/Dados/l7.txt"));
    host.cancelFile();
    QVERIFY(!AbrirFicheiroZNV(caminho));
    QCOMPARE(caminho, QString());
  }

  void filesByPattern() {
    const QString dir = qxtest::scratchPath("ficheiros");
    // mkpath also creates the parent folder, so the files can be written next. The folder is named
    // like a text file to show that a matching name is not enough.
    QDir().mkpath(dir + "/pasta.txt");
    touch(dir + "/b.txt");
    touch(dir + "/a.txt");
    touch(dir + "/.escondido.txt");
    touch(dir + "/c.log");
    QVERIFY(ExisteFicheiro(dir + "/*.txt"));
    // b.txt was created first, yet a.txt is the answer: the first name in order counts, not the
    // oldest file.
    QCOMPARE(NomeFicheiroExistente(dir + "/*.txt"), QString("a.txt"));
    QCOMPARE(NomeFicheiroExistente(dir + "/c.log"), QString("c.log"));
    QVERIFY(!ExisteFicheiro(dir + "/pasta.txt"));  // a folder is no file
    QVERIFY(!ExisteFicheiro(dir + "/.escondido.txt"));
    QVERIFY(!ExisteFicheiro(dir + "/*.mdf"));
    // A folder that does not exist means no file, not an error.
    QVERIFY(!ExisteFicheiro(dir + "/nao/existe/*.txt"));
    QCOMPARE(NomeFicheiroExistente(""), QString());
  }

  void systemDatabases() {
    QVERIFY(BaseDadosSistema("master"));
    // Upper and lower case do not matter, but blanks do: " master" is taken for an ordinary
    // database.
    QVERIFY(BaseDadosSistema("TempDB"));
    QVERIFY(!BaseDadosSistema(" master"));
    QVERIFY(!BaseDadosSistema("Dados2024"));
  }

  void printers() {
    qx::desktop::SetPrintersForTests({"Laser", "PDF", "Etiquetas"}, "PDF");
    QCOMPARE(ValidarImpressora("Laser"), QString("Laser"));
    // Printer names are compared with their case, so "laser" is unknown and the default printer
    // takes its place.
    QCOMPARE(ValidarImpressora("laser"), QString("PDF"));
    QComboBox combo;
    // The old entry shows that loading empties the list first; a count of 4 would mean it had
    // stayed.
    combo.addItem("antiga");
    CarregarImpressoras(&combo);
    QCOMPARE(combo.count(), 3);
    QCOMPARE(combo.currentText(), QString("PDF"));
    // The made-up printers are shared state and would otherwise be seen by later tests.
    qx::desktop::ClearPrintersForTests();
  }

  void help() {
    qx::desktop::ScriptedDialogHost host;
    qx::desktop::SetCurrentHelpFile("/prog/QXHelpSQL.chm");
    QString ficheiro;
    MostrarAjuda(nullptr, 10023, ficheiro);
    // An empty file name is replaced by the current help file and written back to the caller. A
    // name that is filled in is used as it is.
    QCOMPARE(ficheiro, QString("/prog/QXHelpSQL.chm"));
    ficheiro = "/prog/QXGeralHelp.chm";
    MostrarAjuda(nullptr, 10073, ficheiro);
    QCOMPARE(host.helps.at(1).file, QString("/prog/QXGeralHelp.chm"));
    QCOMPARE(host.helps.at(1).context, 10073L);
    QVERIFY(host.messages.isEmpty());
    host.answerHelp(false);  // none installed: said through the message box
    MostrarAjuda(nullptr, 1);
    QCOMPARE(host.messages.size(), 1);
    // Called without a file name, so the message must name the current help file.
    QVERIFY(host.messages.at(0).message.contains("QXHelpSQL.chm"));
  }

  void namesByApplication_data() {
    QTest::addColumn<int>("app");
    QTest::addColumn<int>("motor");
    QTest::addColumn<QString>("listagens");
    QTest::addColumn<short>("codigo");
    QTest::addColumn<QString>("filtro");
    QTest::addColumn<QString>("registo");
    QTest::addColumn<QString>("userLista");
    // A NULL Registo compared with <> is neither true nor false and the row would drop out, so
    // ISNULL turns it into an empty text first.
    const QString outro = "AND ISNULL(Registo,'') <> 'M' AND ISNULL(Registo,'') <> 'L' ";
    // The codes are cast because the column was declared short, and test data must match the
    // declared type exactly.
    QTest::newRow("11") << 11 << 2 << "[Dados2020]..Listagens" << short(1) << outro << "" << "[Dados2020]..UserLista";
    QTest::newRow("24") << 24 << 2 << "[Dados2020]..Mapas" << short(2) << "AND ISNULL(Registo,'') = 'M' " << "M"
                        << "[Dados2020]..UserLista";
    QTest::newRow("6") << 6 << 2 << "[Dados2020]..ListaMapas" << short(3) << "AND ISNULL(Registo,'') = 'L' " << "L"
                       << "[Dados2020]..UserLista";
    // This application filters nothing, but its text is still a condition beginning with AND,
    // always true, so it can be appended like the others. Its user list carries no database name.
    QTest::newRow("10") << 10 << 2 << "[Dados2020]..ListaCFG" << short(4) << "AND 'A' <> 'B' " << "" << "UserListaCFG";
    // The same application with both engines: with engine 1 the filter is written without ISNULL.
    QTest::newRow("8 access") << 8 << 1 << "[Dados2020]..Listagens" << short(1)
                              << "AND Registo <> 'M' AND Registo <> 'L' " << "" << "[Dados2020]..UserLista";
    QTest::newRow("8 sql") << 8 << 2 << "[Dados2020]..Listagens" << short(1) << outro << "" << "[Dados2020]..UserLista";
  }
  void namesByApplication() {
    QFETCH(int, app);
    QFETCH(int, motor);
    QFETCH(QString, listagens);
    QFETCH(short, codigo);
    QFETCH(QString, filtro);
    QFETCH(QString, registo);
    QFETCH(QString, userLista);
    // The functions under test take at most a database name; application and engine reach them
    // through Principal::Aplicacao, which must be set first.
    Principal::Aplicacao.setAppID(short(app));
    auto m = std::make_shared<cls2004MotorSQL>();
    m->Iniciar(motor);
    Principal::Aplicacao.setMotor(m);
    QCOMPARE(NomeTabelaListagens("Dados2020"), listagens);
    QCOMPARE(CodigoTabelaListagens(), codigo);
    QCOMPARE(FiltroRegistoListagens(), filtro);
    QCOMPARE(CodigoRegistoListagem(), registo);
    QCOMPARE(NomeTabelaUserLista("Dados2020"), userLista);
  }

  void databaseArgument() {
    Principal::Aplicacao.setAppID(11);
    QCOMPARE(NomeTabelaListagens("   "), QString("Listagens"));
    QCOMPARE(NomeTabelaListagens(), QString("Listagens"));
    // Blanks alone count as no database, but a real name is not trimmed: its blanks go inside the
    // brackets.
    QCOMPARE(NomeTabelaListagens(" Dados "), QString("[ Dados ]..Listagens"));
    // A closing bracket in the name is doubled, so a]b becomes [a]]b] and the name cannot end
    // early. The next check shows the same with a whole statement, which stays one quoted name.
    QCOMPARE(NomeTabelaListagens("a]b"), QString("[a]]b]..Listagens"));
    QCOMPARE(NomeTabelaUserLista("x]; DROP TABLE y--"), QString("[x]]; DROP TABLE y--]..UserLista"));
    QCOMPARE(NomeTabelaUserLista(" "), QString("UserLista"));
  }

  void listsOfThisSystem() {
    Principal::Aplicacao.setAppID(11);
    QComboBox menus;
    menus.addItem("antigo");
    CarregarMenusAplicacao(&menus);
    // The old entry is gone and the entries run from M00 to M40, which makes 41. The number is
    // padded to two digits, and the item data holds it as an integer.
    QCOMPARE(menus.count(), 41);
    QCOMPARE(menus.itemText(0), QString("N/D - M00"));
    QCOMPARE(menus.itemText(40), QString("N/D - M40"));
    QCOMPARE(menus.itemData(40).toInt(), 40);
    QComboBox ecras;
    CarregarEcransAplicacao(&ecras);
    QCOMPARE(ecras.count(), 16);
    QCOMPARE(ecras.itemText(0), QString("N/D - F00"));
    QCOMPARE(ecras.itemText(15), QString("N/D - F15"));
    QCOMPARE(ecras.itemData(15).toInt(), 15);
  }

  void listsOfOtherApplications() {
    // One box serves all the calls, so the falling counts, 59 and then 19, also show that each
    // load empties it.
    QComboBox c;
    Principal::Aplicacao.setAppID(2);
    CarregarMenusAplicacao(&c);
    QCOMPARE(c.count(), 59);
    QCOMPARE(c.itemText(31), QString("Análises Stock's"));
    QCOMPARE(c.itemText(58), QString("RGPD"));
    CarregarEcransAplicacao(&c);
    QCOMPARE(c.count(), 19);
    QCOMPARE(c.itemText(0), QString("N/D"));
    QCOMPARE(c.itemText(12), QString("Inv. Fscal"));
    // The item data equals the position in the list: 18 for the last of 19.
    QCOMPARE(c.itemData(18).toInt(), 18);
    Principal::Aplicacao.setAppID(6);
    CarregarEcransAplicacao(&c);
    QCOMPARE(c.count(), 5);
    QCOMPARE(c.itemText(0), QString("N/A"));
    QCOMPARE(c.itemText(4), QString("Decisões"));
    Principal::Aplicacao.setAppID(31);
    CarregarMenusAplicacao(&c);
    QCOMPARE(c.count(), 11);
    QCOMPARE(c.itemText(10), QString("Processamento"));
  }

  void companyDataFromTheSettings() {
    qx::desktop::SaveSetting("Empresa", "Nome", "Oficina Lda");
    qx::desktop::SaveSetting("Empresa", "Telefones", "210 000 000");
    qx::desktop::SaveSetting("Empresa", "EmpresaID", 7);
    CarregarDadosEmpresa(Principal::Aplicacao);
    QCOMPARE(Principal::Aplicacao.EmpresaNome(), QString("Oficina Lda"));
    QCOMPARE(Principal::Aplicacao.AppEmpTelefone(), QString("210 000 000"));
    QCOMPARE(Principal::Aplicacao.EmpresaID(), 7);
    // The currency was not stored and falls back to the euro sign, while the missing address stays
    // empty.
    QCOMPARE(Principal::Aplicacao.MoedaSigla(), QString("€"));
    QCOMPARE(Principal::Aplicacao.EmpresaMorada(), QString());
  }
};

QX_TEST_MAIN(TestDialogosAplicacao)
#include "tst_dialogos_aplicacao.moc"
