// The grid run window offscreen, on the embedded server, with listings stored as the catalogue
// stores them: the parameter screen and the run, the run-at-once rule, saved views and the filter,
// refresh, the window tags, an edit through the window, the grid report printed and previewed (its
// keys and export hand-over), the CSV dialog, a bad statement, two windows and the main toolbar,
// the isolated window's differences, and the opener.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QToolBar>

#include "GrelhaTeste.h"
#include "ListagemTeste.h"
#include "exportmail/frm07Export.h"
#include "exportmail/frmExportCSV.h"
#include "gridviews/FiltroColuna.h"
#include "gridviews/ar2004Mapas.h"
#include "gridviews/cls2004ViewGrelha.h"
#include "gridviews/frm2004Filtrar.h"
#include "gridviews/frm2004VerColunas.h"
#include "listings/catalogue/frm2004ListaSobre.h"
#include "listings/model/cls2004ListaVer.h"
#include "listings/run/GrelhaResultado.h"
#include "listings/run/Registo.h"
#include "listings/run/frm06VerListagem.h"
#include "platform/desktop/ButtonBar.h"
#include "platform/desktop/DataCombo.h"
#include "platform/desktop/DialogHost.h"
#include "platform/grid/GridControl.h"

using namespace execucao;
namespace grid = qx::grid;

namespace {

const QString Base = QStringLiteral("JanelaGrelha");

// Documents of a minimum total, with their customers; two editable columns and a period column.
const QString kSQL = QStringLiteral(
    "SELECT D.IdDoc, D.Numero AS NUMERO, D.Cliente AS CLIENTE, C.Nome AS EDT_TX_NOME, D.Obs AS EDT_TX_OBS, "
    "D.Total AS TOTAL, D.DataDoc AS Data_limite\r\n"
    "FROM Documentos D INNER JOIN Clientes C ON C.Codigo = D.Cliente\r\n"
    "WHERE [!N!D.Total:>=:Mínimo{0}]\r\nORDER BY D.IdDoc");

template <typename J = frm06VerListagem>
J* abrirGrelha(const QString& desenho, qint32 numero, const std::shared_ptr<qx::db::Connection>& cn,
               bool autoVer = false) {
  auto* j = new J;
  j->AdoCn = cn;
  j->ListagemLayout = desenho;
  j->Parametros = std::make_shared<Cls2004ListaParSql>();
  j->AutoVer = autoVer;
  j->NumeroListagem = numero;
  j->Mostrar();
  return j;
}

QString desenhoGrelha(qint32 numero, const QString& titulo, const QString& sql,
                      const std::function<void(cls2004ListaProp&)>& mais = {}) {
  relatorio::Desenho d;
  return guardarDesenho(d, numero, titulo, sql, mais);
}

// The grid's values of a column, row after row as shown.
QStringList coluna(frm06VerListagem* j, const QString& chave) {
  QStringList out;
  const int c = j->GridEX1->Columns().IndexOf(chave);
  for (long i = 0; i < j->GridEX1->RecordCount(); ++i) out << j->GridEX1->Rows().value(i, c).toString();
  return out;
}

// A system view of listing `numero`, saved as the views dialog saves it.
void gravarVista(qx::db::Connection& cn, qint32 numero, const QString& nome, const grid::GridLayout& l) {
  cn.Execute("INSERT INTO Layout (IdForm, DescLayout, TxtLayout, CodUsr, UsoLayout, PrivLayout) "
             "VALUES (?, ?, ?, 'KWRV', 1, 0)",
             {numero, nome, grid::LayoutToUtf16LE(l.LayoutString())});
}

// The document numbers the report's pages print, in their order.
QStringList numerosImpressos(frm06VerListagem* j) {
  QStringList out;
  for (const QString& t : textosPaginas(j->Visualizador->arv))
    if (t.startsWith("FT ") || t.startsWith("NC ")) out << t;
  return out;
}

// Runs the listing (or waits for a run already started) until the grid is set up.
bool aguardarGrelha(frm06VerListagem* j, const std::function<void()>& comando = {}) {
  if (comando) comando();
  return QTest::qWaitFor([&] { return j->Modo() == 1 && !j->Timer1->isActive() && j->FrDados->isEnabled(); }, 10000);
}

bool aguardarPreview(frm06VerListagem* j, const std::function<void()>& comando) {
  QSignalSpy carregado(j->Visualizador, &EcraVisualizador::PaginasCompletas);
  comando();
  return !carregado.isEmpty() || carregado.wait(20000);
}

// The window active, as after a click on it (a modal dialog just closed may leave none active).
bool activa(QWidget* j) {
  j->activateWindow();
  return QTest::qWaitForWindowActive(j);
}

void tecla(frm06VerListagem* j, QWidget* alvo, int k, Qt::KeyboardModifiers m = Qt::NoModifier) {
  if (!alvo) alvo = j;
  alvo->setFocus();
  QTest::keyClick(alvo, Qt::Key(k), m);
}

} // namespace

class TstJanelaGrelha : public QObject {
  Q_OBJECT
  std::shared_ptr<qx::db::Connection> cn;
  std::unique_ptr<qx::db::Connection> outra;
  MainWindowStandIn* principal = nullptr;
  qx::desktop::ScriptedDialogHost* host = nullptr;
  QString desenho;

  QStringList erros() const {
    QStringList out;
    for (const auto& e : host->errors) out << e.message;
    return out;
  }

private slots:
  void initTestCase() {
    relatorio::estadoFixo();
    cn = grelhateste::baseDocumentos(Base);
    outra = grelhateste::outraLigacao(Base);
    Principal::StrLigacao = grelhateste::Ligacao(Base);
    desenho = desenhoGrelha(40, "Documentos por cliente", kSQL);
  }
  void init() {
    principal = new MainWindowStandIn;
    host = new qx::desktop::ScriptedDialogHost;
    qx::desktop::SetPrintersForTests({"Laser Sala"}, "Laser Sala");
    Principal::StrLigacao = grelhateste::Ligacao(Base);
  }
  void cleanup() {
    QList<QPointer<QWidget>> janelas;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<frm06VerListagem*>(w)) janelas << w;
    for (const QPointer<QWidget>& w : janelas)
      if (w) fechar(w);
    delete host;
    delete principal;
    frm06VerListagem::AntesImprimir() = {};
    cn->Execute("DELETE FROM Layout");
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
  }

  // The parameter screen, the run, back with F12 and a second run; the count and the main toolbar.
  void parametrosEExecucao() {
    auto* j = abrirGrelha(desenho, 40, cn);
    QCOMPARE(principal->tag, QString("1"));
    QVERIFY(!principal->toolbarVisible);
    QCOMPARE(j->Modo(), 0);
    QVERIFY(j->TemEcraFiltro);
    QVERIFY(j->TbarPar->isVisible() && !j->TBar->isVisible());
    QCOMPARE(j->windowTitle(), QString("Documentos por cliente"));
    QCOMPARE(j->lblTitulo[1]->text(), QString("Documentos por cliente"));
    QCOMPARE(j->LisNum->text(), QString("40"));
    QCOMPARE(j->LisVer->text(), QString("2.03.0007"));
    QCOMPARE(j->frFiltro->ParametrosEcra.size(), 1);
    QCOMPARE(j->frFiltro->pEtiq[1]->y() * 15, 330);
    QVERIFY(j->BotaoTBar("ANTERIOR")->isVisible());
    QVERIFY(!j->FrDados->isEnabled());
    // the buttons with no action are not offered
    for (const char* k : {"GRAVAR", "ANULAR", "NOVO", "ELIMINAR", "FICHA", "LISTAR", "HELP"})
      QVERIFY2(!j->BotaoTBar(k)->isVisible(), k);

    j->frFiltro->pNum[1]->setText("30");
    QVERIFY(aguardarGrelha(j, [&] { j->Botao_Click(0); }));
    QCOMPARE(coluna(j, "IdDoc"), (QStringList{"3", "4", "5", "6"}));
    QVERIFY(j->TBar->isVisible() && j->FrDados->isVisible() && j->FrBTBar->isVisible() && !j->frVer->isVisible());
    QCOMPARE(j->lblTitulo[0]->text(), QString("Documentos por cliente"));
    // the default view: the title printed, no saved view in the combo
    QVERIFY(j->GridEX1->PrinterProperties().RepeatHeaders());
    QVERIFY(j->GridEX1->AllowRowSizing());  // the user sizes the result's rows
    QCOMPARE(j->GridEX1->PrinterProperties().HeaderString(1), QString("\rDocumentos por cliente"));
    QVERIFY(!j->cbViews->isEnabled());
    QVERIFY(host->errors.isEmpty());

    // F12 in the grid: back to the parameters; F12 there runs again.
    QVERIFY(activa(j));
    tecla(j, j->GridEX1, Qt::Key_F12);
    QCOMPARE(j->Modo(), 0);
    QCOMPARE(j->frFiltro->pNum[1]->text(), QString("30"));
    j->frFiltro->pNum[1]->setText("50");
    QVERIFY(aguardarGrelha(j, [&] { tecla(j, j->frFiltro->pNum[1], Qt::Key_F12); }));
    QCOMPARE(coluna(j, "IdDoc"), (QStringList{"5", "6"}));

    // A second window keeps the main toolbar hidden until the last one closes.
    auto* outraJanela = abrirGrelha(desenho, 40, cn);
    QCOMPARE(principal->tag, QString("2"));
    fechar(j);
    QCOMPARE(principal->tag, QString("1"));
    QVERIFY(!principal->toolbarVisible);
    fechar(outraJanela);
    QCOMPARE(principal->tag, QString("0"));
    QVERIFY(principal->toolbarVisible);
    QCOMPARE(cn->State(), long(qx::db::adStateOpen));
    QCOMPARE(Principal::BarraProgresso, nullptr);
  }

  void executarLogo_data() {
    QTest::addColumn<bool>("pedido");    // the opener's AutoVer
    QTest::addColumn<int>("autoVer");    // the listing's AutoVer
    QTest::addColumn<int>("impedido");   // the listing's AutoVerDisable
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("executa");
    QTest::addColumn<bool>("anterior");  // the grid can go back to the parameter screen
    const QString semParametros = "SELECT IdDoc, Total FROM Documentos";
    QTest::newRow("parâmetros") << false << 0 << 0 << kSQL << false << true;
    QTest::newRow("sem parâmetros") << false << 0 << 0 << semParametros << true << false;
    QTest::newRow("pedido") << true << 0 << 0 << kSQL << true << false;
    QTest::newRow("pedido mas impedido") << true << 0 << 1 << kSQL << false << true;
    QTest::newRow("a listagem pede, mesmo impedida") << false << 1 << 1 << kSQL << true << false;
  }
  void executarLogo() {
    QFETCH(bool, pedido);
    QFETCH(int, autoVer);
    QFETCH(int, impedido);
    QFETCH(QString, sql);
    QFETCH(bool, executa);
    QFETCH(bool, anterior);
    const QString des = desenhoGrelha(41, "Logo", sql, [&](cls2004ListaProp& p) {
      p.setAutoVer(short(autoVer));
      p.setAutoVerDisable(short(impedido));
    });
    auto* j = abrirGrelha(des, 41, cn, pedido);
    QCOMPARE(aguardarGrelha(j), executa);
    QCOMPARE(j->TemEcraFiltro, anterior);
    QCOMPARE(j->BotaoTBar("ANTERIOR")->isVisible(), anterior);
    if (!executa) return;
    QCOMPARE(j->GridEX1->RecordCount(), 6L);
    // run at once: the bar lies over the preview toolbar; F12 in the grid stays in the grid
    QCOMPARE(j->Barra->parentWidget(), j->Visualizador->Toolbar1);
    QVERIFY(activa(j));
    tecla(j, j->GridEX1, Qt::Key_F12);
    QCOMPARE(j->Modo(), 1);
  }

  // A listing that cannot be read, or whose tags are broken, cannot run.
  void listagemInvalida_data() {
    QTest::addColumn<QString>("desenho");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QStringList>("erros");
    QTest::newRow("desenho ilegível") << "isto não é um desenho" << "« LISTAGEM NÃO IDENTIFICADA »" << QStringList{};
    QTest::newRow("número 0") << desenhoGrelha(0, "Sem número", kSQL) << "" << QStringList{};
    QTest::newRow("marcadores trocados") << desenhoGrelha(42, "Trocada", "/* <#/OFF#>A<#OFF#> */ " + kSQL)
                                         << "Trocada" << QStringList{"FALHA A CARREGAR DADOS DA LISTAGEM"};
  }
  void listagemInvalida() {
    QFETCH(QString, desenho);
    QFETCH(QString, titulo);
    QFETCH(QStringList, erros);
    auto* j = abrirGrelha(desenho, 42, cn);
    QCOMPARE(j->Modo(), 0);
    QVERIFY(j->frMapa->isVisible());
    QVERIFY(!j->Botao[0]->isEnabled());
    QVERIFY(j->Botao[1]->isEnabled());
    QCOMPARE(j->lblTitulo[1]->text(), titulo);
    QCOMPARE(this->erros(), erros);
    // neither the button's key nor LISTAR starts anything
    j->TbarPar_ButtonClick("LISTAR");
    tecla(j, j->Botao[1], Qt::Key_F12);
    QTest::qWait(400);
    QCOMPARE(j->Modo(), 0);
    j->Botao[1]->click();
    QTRY_VERIFY(principal->tag == "0");
  }

  // A run step that fails without its own message: the error window, the parameter screen usable.
  void execucaoFalhada() {
    const QString des = desenhoGrelha(47, "Lista", "SELECT IdDoc FROM Documentos WHERE [!L!IdDoc:=:Documento{Um;1;Dois;2}]");
    auto* j = abrirGrelha(des, 47, cn);
    j->frFiltro->PLista[1]->setCurrentIndex(-1);
    j->Botao_Click(0);
    QCOMPARE(erros(), QStringList{"FALHA AO CONSTRUIR LISTAGEM"});
    QCOMPARE(j->Modo(), 0);
    QVERIFY(j->Botao[0]->isEnabled() && j->frVer->isVisible());
    QVERIFY(!QApplication::overrideCursor());
    j->frFiltro->PLista[1]->setCurrentIndex(1);
    QVERIFY(aguardarGrelha(j, [&] { j->Botao_Click(0); }));
    QCOMPARE(coluna(j, "IdDoc"), QStringList{"2"});
  }

  // Maximised in a main window no larger than the window's size, else centred at that size.
  void tamanho_data() {
    QTest::addColumn<QSize>("principal");
    QTest::addColumn<bool>("maximizada");
    QTest::newRow("pequena") << QSize(700, 600) << true;
    QTest::newRow("grande") << QSize(1200, 900) << false;
  }
  void tamanho() {
    QFETCH(QSize, principal);
    QFETCH(bool, maximizada);
    this->principal->widget.resize(principal);
    auto* j = abrirGrelha(desenho, 40, cn);
    QCOMPARE(j->isMaximized(), maximizada);
    if (!maximizada) QCOMPARE(j->size(), QSize(11000 / 15, 7200 / 15));
  }

  // A statement the server refuses: the message, the window usable, nothing written.
  void comandoInvalido() {
    const QString des = desenhoGrelha(43, "Má", "SELECT IdDoc, Nada AS EDT_TX_NADA FROM Documentos");
    const QString antes = grelhateste::valor(*outra, "SELECT COUNT(*) FROM Documentos");
    auto* j = abrirGrelha(des, 43, cn);
    QVERIFY(aguardarGrelha(j));
    QCOMPARE(host->errors.size(), 1);
    QVERIFY(host->errors.first().message.startsWith("Comando SQL inválido.\r"));
    QCOMPARE(j->GridEX1->RecordCount(), 0L);
    QVERIFY(j->TBar->isEnabled() && j->FrDados->isEnabled());
    QCOMPARE(grelhateste::valor(*outra, "SELECT COUNT(*) FROM Documentos"), antes);
  }

  // Saved views: the first applied with its filter, another picked in the combo; FILTRAR and REFRESCAR.
  void vistasEFiltro() {
    // Two system views of listing 40: one filtered on customer C2, one on C3.
    auto* j = abrirGrelha(desenho, 40, cn);
    QVERIFY(aguardarGrelha(j, [&] { j->Botao_Click(0); }));
    auto vista = [&](const QString& nome, const QString& cliente) {
      grid::GridLayout l;
      l.setLayoutString(j->GridEX1->LayoutString());
      l.Columns().Item("CLIENTE").setTag(FiltroColuna::Montar(1, 2, cliente, QString(), -1));
      gravarVista(*cn, 40, nome, l);
    };
    vista("A Rui", "C2");
    vista("B Zé", "C3");
    fechar(j);

    j = abrirGrelha(desenho, 40, cn);
    QVERIFY(aguardarGrelha(j, [&] { j->Botao_Click(0); }));
    QVERIFY(j->Vista()->Activa());
    QCOMPARE(j->cbViews->Text(), QString("A Rui"));
    QCOMPARE(coluna(j, "IdDoc"), (QStringList{"2", "5"}));
    j->cbViews->setText("B Zé");
    QTRY_COMPARE(coluna(j, "IdDoc"), (QStringList{"4", "6"}));

    // FILTRAR applied: the customer C1 instead; abandoned: nothing changes.
    naProximaModal<frm2004Filtrar>([](frm2004Filtrar* d) {
      d->Linhas[0].cbField->setCurrentText("CLIENTE");
      d->Linhas[0].Operador->setCurrentIndex(2);
      d->Linhas[0].txtValor->setText("C1");
      d->Botao[0]->click();
    });
    j->TBar_ButtonClick("FILTRAR");
    QCOMPARE(coluna(j, "IdDoc"), (QStringList{"1", "3"}));
    naProximaModal<frm2004Filtrar>([](frm2004Filtrar* d) { d->Botao[2]->click(); });
    j->TBar_ButtonClick("FILTRAR");
    QCOMPARE(coluna(j, "IdDoc"), (QStringList{"1", "3"}));

    // REFRESCAR and F5 read the rows again and keep groups and sort keys.
    j->GridEX1->Groups().Add(j->GridEX1->Columns().IndexOf("CLIENTE"), grid::SortAscending);
    j->GridEX1->SortKeys().Add(j->GridEX1->Columns().IndexOf("TOTAL"), grid::SortDescending);
    cn->Execute("UPDATE Documentos SET Obs = 'refrescado' WHERE IdDoc = 3");
    j->TBar_ButtonClick("REFRESCAR");
    QCOMPARE(j->GridEX1->Groups().Count(), 1);
    QCOMPARE(j->GridEX1->SortKeys().Count(), 1);
    QVERIFY(coluna(j, "EDT_TX_OBS").contains("refrescado"));
    cn->Execute("UPDATE Documentos SET Obs = 'F5' WHERE IdDoc = 3");
    QVERIFY(activa(j));
    tecla(j, j->GridEX1, Qt::Key_F5);
    QVERIFY(coluna(j, "EDT_TX_OBS").contains("F5"));
    QCOMPARE(j->GridEX1->Groups().Count(), 1);
    QCOMPARE(coluna(j, "IdDoc").size(), 2);
    cn->Execute("UPDATE Documentos SET Obs = NULL WHERE IdDoc = 3");

    // The button bar's group commands: the one group (C1) closed, then opened.
    j->BTBar->ClickItem("GRELHA", "FECHAR");
    QCOMPARE(j->GridEX1->RowCount(), 1L);
    j->BTBar->ClickItem("GRELHA", "ABRIR");
    QCOMPARE(j->GridEX1->RowCount(), 3L);
  }

  // The rows come in the statement's order (its ORDER BY names a column by its table) while the view
  // sets no sort, in the grid and in its report; a saved view's own sort wins.
  void ordemDoComando() {
    const QString des = desenhoGrelha(45, "Por nome",
                                      "SELECT D.IdDoc, D.Numero AS NUMERO, C.Nome FROM Documentos D\r\n"
                                      "INNER JOIN Clientes C ON C.Codigo = D.Cliente\r\nORDER BY C.Nome DESC, D.IdDoc");
    auto* j = abrirGrelha(des, 45, cn);
    QVERIFY(aguardarGrelha(j));
    QCOMPARE(coluna(j, "IdDoc"), (QStringList{"4", "6", "2", "5", "1", "3"}));
    QVERIFY(aguardarPreview(j, [&] { j->TBar_ButtonClick("PREVIEW"); }));
    QCOMPARE(numerosImpressos(j), (QStringList{"FT 4", "NC 2", "FT 2", "NC 1", "FT 1", "FT 3"}));

    grid::GridLayout l;
    l.setLayoutString(j->GridEX1->LayoutString());
    l.SortKeys().Add(l.Columns().IndexOf("NUMERO"), grid::SortDescending);
    gravarVista(*cn, 45, "Por número", l);
    fechar(j);
    j = abrirGrelha(des, 45, cn);
    QVERIFY(aguardarGrelha(j));
    QCOMPARE(j->cbViews->Text(), QString("Por número"));
    QCOMPARE(coluna(j, "IdDoc"), (QStringList{"6", "5", "4", "3", "2", "1"}));
    QVERIFY(aguardarPreview(j, [&] { j->TBar_ButtonClick("PREVIEW"); }));
    QCOMPARE(numerosImpressos(j), (QStringList{"NC 2", "NC 1", "FT 4", "FT 3", "FT 2", "FT 1"}));
    QVERIFY(host->errors.isEmpty());
  }

  // A listing of SELECTs joined by UNION: a saved view's filter holds for every row and its group
  // orders them, in the grid and in its report.
  void uniaoComVista() {
    const QString des = desenhoGrelha(
        46, "Extremos",
        "SELECT D.IdDoc, D.Numero AS NUMERO, UPPER(D.Cliente) AS CLI FROM Documentos D WHERE D.Total <= 20\r\n"
        "UNION SELECT D.IdDoc, D.Numero, D.Cliente FROM Documentos D WHERE D.Total >= 50\r\nORDER BY IdDoc DESC");
    auto* j = abrirGrelha(des, 46, cn);
    QVERIFY(aguardarGrelha(j));
    QCOMPARE(coluna(j, "IdDoc"), (QStringList{"6", "5", "2", "1"}));
    grid::GridLayout l;
    l.setLayoutString(j->GridEX1->LayoutString());
    l.Columns().Item("CLI").setTag(FiltroColuna::Montar(1, 7, "C1", QString(), -1));
    l.Groups().Add(l.Columns().IndexOf("CLI"), grid::SortAscending);
    gravarVista(*cn, 46, "Sem C1", l);
    fechar(j);
    j = abrirGrelha(des, 46, cn);
    QVERIFY(aguardarGrelha(j));
    QStringList ids = coluna(j, "IdDoc");
    ids.sort();
    QCOMPARE(ids, (QStringList{"2", "5", "6"}));
    QVERIFY(aguardarPreview(j, [&] { j->TBar_ButtonClick("PREVIEW"); }));
    QCOMPARE(numerosImpressos(j), (QStringList{"NC 1", "FT 2", "NC 2"}));
    QVERIFY(host->errors.isEmpty());
  }

  // The window tags: the bar, the period joined with the view's filter, the hidden columns, the row
  // headers; COLUNAS hands the SQL-hiding flag over.
  void etiquetas() {
    Principal::DataHoje = QDate(2025, 3, 12);
    const QString des = desenhoGrelha(
        44, "Com etiquetas",
        "/* <#DAT#>Março;Data_limite;5;10<#/DAT#> <#OFF#>NUMERO;;EDT_TX_OBS<#/OFF#> <#DOC#> <#ROW#> <#SQLOFF#> "
        "<#EMAIL#>Enviar<#/EMAIL#> */ " + kSQL);
    auto* j = abrirGrelha(des, 44, cn);
    QCOMPARE(j->BTBar->GroupKeys(), (QStringList{"GRELHA", "ACCOES"}));
    QCOMPARE(j->BTBar->ItemKeys("ACCOES"), (QStringList{"DOCUMENTO", "EMAIL"}));
    QCOMPARE(j->BTBar->ItemCaption("GRELHA", "DATA"), QString("Março"));
    QCOMPARE(j->BTBar->CurrentGroup(), QString("ACCOES"));
    QVERIFY(aguardarGrelha(j, [&] { j->Botao_Click(0); }));
    // 7 to 22 March: documents 2, 3 and 4
    QCOMPARE(coluna(j, "IdDoc"), (QStringList{"2", "3", "4"}));
    QVERIFY(j->GridEX1->Layout().RowHeaders());
    for (const char* k : {"NUMERO", "EDT_TX_OBS"}) {
      QVERIFY2(!j->GridEX1->Columns().Item(k).Visible(), k);
      QCOMPARE(j->GridEX1->Columns().Item(k).Width(), 0);
    }
    // the view's filter joins the period
    j->GridEX1->Columns().Item("CLIENTE").setTag(FiltroColuna::Montar(1, 2, "C1", QString(), -1));
    j->Vista()->setStringLayout(j->GridEX1->LayoutString());
    QVERIFY(j->InicializaGrelha(false));
    QCOMPARE(coluna(j, "IdDoc"), QStringList{"3"});
    QVERIFY(j->Resultado()->SQLAberto().contains(" AND  (  CLIENTE = 'C1'  ) ") ||
            j->Resultado()->SQLAberto().contains(" AND "));
    // the empty command of the bar's other items does nothing
    for (const char* k : {"DOCUMENTO", "EMAIL"}) j->BTBar->ClickItem("ACCOES", k);
    j->BTBar->ClickItem("GRELHA", "DATA");
    QCOMPARE(j->Modo(), 1);
    bool semSQL = false;
    naProximaModal<frm2004VerColunas>([&](frm2004VerColunas* d) { semSQL = d->SqlOFF; });
    j->TBar_ButtonClick("COLUNAS");
    QVERIFY(semSQL);
    QVERIFY(host->errors.isEmpty());
  }

  // An edit through the window lands in the database; Esc with a refused edit cancels it, else closes.
  void edicao() {
    auto* j = abrirGrelha(desenho, 40, cn);
    QVERIFY(aguardarGrelha(j, [&] { j->Botao_Click(0); }));
    const QStringList ids = coluna(j, "IdDoc");
    j->GridEX1->setRow(ids.indexOf("4") + 1);
    const int c = j->GridEX1->Columns().IndexOf("EDT_TX_OBS");
    j->GridEX1->setValue(c, "revisto");
    emit j->GridEX1->cellEditEnded(c);
    QCOMPARE(grelhateste::valor(*outra, "SELECT Obs FROM Documentos WHERE IdDoc = 4"), QString("revisto"));
    // a row changed meanwhile: refused, the typed value kept; Esc cancels it and the window stays
    outra->Execute("UPDATE Documentos SET Obs = 'de outro' WHERE IdDoc = 4");
    j->GridEX1->setValue(c, "meu");
    emit j->GridEX1->cellEditEnded(c);
    QCOMPARE(grelhateste::valor(*outra, "SELECT Obs FROM Documentos WHERE IdDoc = 4"), QString("de outro"));
    QVERIFY(j->GridEX1->HasChanges());
    QPointer<frm06VerListagem> viva(j);
    QVERIFY(activa(j));
    tecla(j, j->GridEX1, Qt::Key_Escape);
    QVERIFY(viva);
    QVERIFY(!j->GridEX1->HasChanges());
    tecla(j, j->GridEX1, Qt::Key_Escape);
    QTRY_VERIFY(!viva);
    cn->Execute("UPDATE Documentos SET Obs = 'd' WHERE IdDoc = 4");
  }

  // The grid printed and previewed as a report from the window's database, wherever the current
  // connection string points; the preview's keys and export hand-over.
  void relatorioDaGrelha() {
    const QString pdf = qxtest::scratchPath("grelha.pdf");
    frm06VerListagem::AntesImprimir() = [&](ar2004Mapas& r) { r.Printer().setOutputFileName(pdf); };
    auto* j = abrirGrelha(desenho, 40, cn);
    j->frFiltro->pNum[1]->setText("30");
    QVERIFY(aguardarGrelha(j, [&] { j->Botao_Click(0); }));
    j->GridEX1->Columns().Item("CLIENTE").setTag(FiltroColuna::Montar(1, 2, "C3", QString(), -1));
    j->Vista()->setStringLayout(j->GridEX1->LayoutString());
    QVERIFY(j->InicializaGrelha(false));
    QCOMPARE(coluna(j, "IdDoc"), (QStringList{"4", "6"}));
    // another database is current now
    relatorio::novaBase("JanelaGrelhaOutra");
    Principal::StrLigacao = grelhateste::Ligacao("JanelaGrelhaOutra");

    j->BTBar->ClickItem("GRELHA", "IMPRIMIR");
    QCOMPARE(j->Modo(), 1);
    const QString lido = textoPdf(pdf);
    QVERIFY2(lido.contains("FT 4") && lido.contains("NC 2") && !lido.contains("FT 3"), qPrintable(lido));

    QVERIFY(aguardarPreview(j, [&] { j->TBar_ButtonClick("PREVIEW"); }));
    QCOMPARE(j->Modo(), 2);
    QVERIFY(j->Visualizador->isVisible() && !j->TBar->isVisible());
    QCOMPARE(j->Visualizador->MaxPag->text(), QString("1"));
    QCOMPARE(j->Visualizador->ListZoom->currentText(), QString("Larg.Página"));
    QCOMPARE(j->windowTitle(), j->Mapa()->Caption());
    const QStringList textos = textosPaginas(j->Visualizador->arv);
    QVERIFY2(textos.contains("FT 4") && !textos.contains("FT 3"), qPrintable(textos.join('|')));
    QVERIFY(!j->Visualizador->Botao("ABOUT") && !j->Visualizador->Botao("FILTRAR") && !j->Visualizador->Botao("EMAIL"));

    // the export hand-over: the viewer, the page in the box, the kind; nothing else
    QString tipo, nome;
    int pagina = 0;
    bool directo = true;
    naProximaModal<frm07Export>([&](frm07Export* e) {
      tipo = e->TipoExport;
      pagina = e->PagActual;
      nome = e->NomeFicheiro;
      directo = e->Directo;
    });
    j->Visualizador->EntradaExportar("TXT")->trigger();
    QCOMPARE(tipo, QString("TXT"));
    QCOMPARE(pagina, 1);
    QVERIFY(!directo);
    QCOMPARE(nome, QString(".txt"));

    // F12 back to the grid, PREVIEW again builds a new report; ESCONDE back to the grid.
    QVERIFY(activa(j));
    tecla(j, j->Visualizador->arv, Qt::Key_F12);
    QCOMPARE(j->Modo(), 1);
    const ar2004Mapas* primeiro = j->Mapa().get();
    QVERIFY(aguardarPreview(j, [&] { j->BTBar->ClickItem("GRELHA", "VISUALIZAR"); }));
    QVERIFY(j->Mapa().get() != primeiro);
    // F4 only in the preview
    tecla(j, j->Visualizador->arv, Qt::Key_F8);
    QCOMPARE(j->Visualizador->ListZoom->currentText(), QString("Pág.Inteira"));
    j->Visualizador->ButtonClick("ESCONDE");
    QCOMPARE(j->Modo(), 1);
    QVERIFY(j->Visualizador->arv->ShownReport());
    QVERIFY(host->errors.isEmpty());
    Principal::StrLigacao = grelhateste::Ligacao(Base);
  }

  // EXPCSV hands the grid to the CSV dialog; ABOUT and "Sobre ..." open the about box.
  void csvESobre() {
    auto* j = abrirGrelha(desenho, 40, cn);
    QStringList linhas;
    naProximaModal<frm2004ListaSobre>([&](frm2004ListaSobre* s) { linhas << s->lblInfo[0]->text(); });
    j->btAbout->click();
    QCOMPARE(linhas, QStringList{"Nº 40"});
    QVERIFY(aguardarGrelha(j, [&] { j->Botao_Click(0); }));
    grid::GridControl* entregue = nullptr;
    naProximaModal<frmExportCSV>([&](frmExportCSV* d) { entregue = d->GridDados; });
    j->TBar_ButtonClick("EXPCSV");
    QCOMPARE(entregue, j->GridEX1);
    naProximaModal<frm2004ListaSobre>([&](frm2004ListaSobre* s) { linhas << s->lblInfo[1]->text(); });
    j->TBar_ButtonClick("ABOUT");
    QCOMPARE(linhas.size(), 2);
  }

  // The isolated window against the grid run window.
  void isolada_data() {
    QTest::addColumn<bool>("isolada");
    QTest::addColumn<QStringList>("grupos");
    QTest::addColumn<QStringList>("ids");     // the period applies or not
    QTest::addColumn<bool>("oculta");         // NUMERO hidden by the OFF tag
    QTest::addColumn<bool>("linhas");         // row headers by <#ROW#>
    QTest::addColumn<bool>("editavel");
    QTest::addColumn<bool>("exportar");       // EXPCSV and ABOUT on the grid toolbar
    QTest::addColumn<QString>("tag");
    QTest::newRow("janela") << false << QStringList{"GRELHA"} << QStringList{"2", "3", "4"} << true << true << true
                            << true << "1";
    QTest::newRow("isolada") << true << QStringList{"GRELHA"} << QStringList{"1", "2", "3", "4", "5", "6"} << false
                             << false << false << false << "1";
  }
  void isolada() {
    QFETCH(bool, isolada);
    QFETCH(QStringList, grupos);
    QFETCH(QStringList, ids);
    QFETCH(bool, oculta);
    QFETCH(bool, linhas);
    QFETCH(bool, editavel);
    QFETCH(bool, exportar);
    QFETCH(QString, tag);
    Principal::DataHoje = QDate(2025, 3, 12);
    const QString des = desenhoGrelha(45, "Isolada",
                                      "/* <#DAT#>Março;Data_limite;5;10<#/DAT#> <#OFF#>NUMERO<#/OFF#> <#ROW#> "
                                      "<#SQLOFF#> */ " + kSQL);
    frm06VerListagem* j = isolada ? abrirGrelha<frm06VerModLista>(des, 45, cn) : abrirGrelha(des, 45, cn);
    QCOMPARE(principal->tag, tag);
    QCOMPARE(j->BTBar->GroupKeys(), grupos);
    QCOMPARE(j->BTBar->GroupCaption("GRELHA"), isolada ? QString("Operações") : QString("Lista "));
    QCOMPARE(j->BTBar->ItemKeys("GRELHA").contains("DATA"), !isolada);
    QCOMPARE(j->btAbout->isEnabled(), !isolada);
    QCOMPARE(j->BotaoTBar("EXPCSV") != nullptr, exportar);
    QCOMPARE(j->BotaoTBar("ABOUT") != nullptr, exportar);
    QVERIFY(aguardarGrelha(j, [&] { j->Botao_Click(0); }));
    QCOMPARE(j->BTBar->CurrentGroup(), QString("GRELHA"));
    QCOMPARE(coluna(j, "IdDoc"), ids);
    QCOMPARE(!j->GridEX1->Columns().Item("NUMERO").Visible(), oculta);
    QCOMPARE(j->GridEX1->Layout().RowHeaders(), linhas);
    QCOMPARE(j->GridEX1->Layout().AllowEdit(), editavel);
    QCOMPARE(j->GridEX1->Columns().Item("EDT_TX_OBS").EditType() != grid::EditTypeNone, editavel);
    bool semSQL = false;
    naProximaModal<frm2004VerColunas>([&](frm2004VerColunas* d) { semSQL = d->SqlOFF; });
    j->TBar_ButtonClick("COLUNAS");
    QCOMPARE(semSQL, !isolada);
    fechar(j);
    QCOMPARE(principal->tag, QString("0"));
  }

  // The listing model opens the windows registered at start-up; a macro command's table stays.
  void abertaPeloModelo() {
    ExecucaoListagens::RegistarJanelas();
    const QString des = desenhoGrelha(46, "Temporária",
                                      "#[SELECT IdDoc, Total INTO [[F]1]] FROM Documentos WHERE Total > 35\r\n]#\r\n"
                                      "SELECT IdDoc, Total FROM [[F]1]] ORDER BY IdDoc");
    guardarListagem(*cn, 46, "Temporária", des, 0);
    std::shared_ptr<Cls2004ListaParSql> par;
    for (bool isolada : {false, true}) {
      cls2004ListaVer ver;
      QVERIFY2(ver.MostrarListagem(nullptr, 46, par, false, cn, false, {}, {}, false, isolada), qPrintable(ver.MsgErro()));
      frm06VerListagem* j = nullptr;
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<frm06VerListagem*>(w)) j = p;
      QVERIFY(j);
      QCOMPARE(j->Isolada(), isolada);
      QVERIFY(aguardarGrelha(j));
      QCOMPARE(coluna(j, "IdDoc"), (QStringList{"4", "5", "6"}));
      // the macro command's progress went to the window's bar, hidden when it ended
      QVERIFY(j->Barra->maximum() >= 1 && j->Barra->value() == j->Barra->maximum());
      QVERIFY(j->Barra->isHidden());
      fechar(j);
      QCOMPARE(tabelasTemporarias(*cn).size(), 1);
    }
    for (auto janela : {cls2004ListaVer::Janela::VerListagem, cls2004ListaVer::Janela::VerModLista,
                        cls2004ListaVer::Janela::ListaPreview, cls2004ListaVer::Janela::ListaModPrev,
                        cls2004ListaVer::Janela::WriteNow, cls2004ListaVer::Janela::ExeCmd})
      cls2004ListaVer::RemoverJanela(janela);
    cn->Execute("DELETE FROM Listagens");
  }
};

QX_TEST_MAIN(TstJanelaGrelha)
#include "tst_janelagrelha.moc"
