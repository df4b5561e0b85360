// The designer window offscreen, and the field list on the embedded server.
#include <QAbstractButton>
#include <QApplication>
#include <QTimer>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTabWidget>

#include "QxTest.h"
#include "common/Principal.h"
#include "listings/catalogue/EditoresListagem.h"
#include "listings/designer/CamposSQL.h"
#include "listings/designer/CanvasDesenho.h"
#include "listings/designer/Registo.h"
#include "listings/designer/frm2004ListaEditNew.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/embedded/Admin.h"
#include "platform/desktop/DialogHost.h"
#include "platform/grid/Carrier.h"

namespace {

const QString Servidor = QStringLiteral("QXDESENHO");

std::unique_ptr<qx::db::Connection> NovaBase(const QString& base) {
  namespace admin = qx::db::embedded::admin;
  if (!admin::serverExists(Servidor)) {
    admin::createServer(Servidor);
    admin::createLogin(Servidor, "sa", "Teste-123");
  }
  admin::createDatabase(Servidor, base);
  Principal::StrLigacao = admin::connectionString(Servidor, "sa", "Teste-123", base);
  auto cn = std::make_unique<qx::db::Connection>();
  cn->Open(Principal::StrLigacao);
  cn->Execute("CREATE TABLE Clientes (Codigo int, Nome varchar(40))");
  cn->Execute("INSERT INTO Clientes (Codigo, Nome) VALUES (1, 'Ana')");
  cn->Execute("INSERT INTO Clientes (Codigo, Nome) VALUES (2, 'Rui')");
  return cn;
}

QStringList Linhas(qx::db::Connection& cn, const QString& sql) {
  QStringList l;
  qx::db::Recordset rs;
  rs.Open(sql, cn);
  while (!rs.Eof()) {
    QStringList c;
    for (int i = 0; i < rs.FieldCount(); ++i) c << rs.Value(i).toString();
    l << c.join('|');
    rs.MoveNext();
  }
  return l;
}

bool Existe(qx::db::Connection& cn, const QString& tabela) {
  try {
    Linhas(cn, "SELECT * FROM " + tabela);
    return true;
  } catch (...) {
    return false;
  }
}

// A window on a design waiting in the carrier (or a new one), shown offscreen.
std::unique_ptr<frm2004ListaEditNew> Abrir(bool comDesenho, qint32 numero = 12) {
  auto w = std::make_unique<frm2004ListaEditNew>();
  w->setNumListagem(numero);
  w->setNomeListagem("Vendas");
  w->setTemListagem(comDesenho);
  w->resize(1280, 1000);
  w->show();
  return w;
}

// The carrier holding a design written by a designer of its own (the standard page header).
void DesenhoNoTransporte() {
  qx::grid::ResetCarrier();
  auto w = Abrir(false);
  w->Estado().listarCampos = [](const QString&, bool& ok) {
    ok = true;
    return QStringList();
  };
  QVERIFY(w->Estado().GuardarParaGestor());
  w->Estado().Alterado = false;
  w->close();
}

} // namespace

class TestJanela : public QObject {
  Q_OBJECT

private slots:
  void listaDeCamposNaoMudaABase() {
    qx::desktop::ScriptedDialogHost dialogos;
    auto cn = NovaBase("Campos");
    const QString tabelaTemp = "Z_TEMP_" + Principal::UtilizadorActual.CODIGO().trimmed() + "_1";
    CamposSQL campos;
    bool ok = false;
    const QStringList nomes = campos.Listar(
        "#[CREATE TABLE [[F]1]] (Codigo int, Nome varchar(40))\n]#\n"
        "#[INSERT INTO [[F]1]] (Codigo, Nome) SELECT Codigo, Nome FROM Clientes\n]#\n"
        "#[INSERT INTO Clientes (Codigo, Nome) VALUES (99, 'Novo')\n]#\n"
        "SELECT t.Codigo, t.Nome, c.Nome FROM [[F]1]] t, Clientes c WHERE c.Codigo = t.Codigo AND [$$]",
        ok);
    QVERIFY2(ok, qPrintable(dialogos.errors.value(0).message + " / " + dialogos.errors.value(0).description));
    QCOMPARE(nomes, QStringList({"Codigo", "Nome", "Nome"}));
    QVERIFY2(dialogos.errors.isEmpty(), qPrintable(dialogos.errors.value(0).message + " / " + dialogos.errors.value(0).description));
    QCOMPARE(Linhas(*cn, "SELECT Codigo, Nome FROM Clientes ORDER BY Codigo"), QStringList({"1|Ana", "2|Rui"}));
    QVERIFY(!Existe(*cn, tabelaTemp));

    // A block's last character before "]#" is the line break the templates put there.
    // A failing statement: the error window, the tables dropped, nothing changed.
    const QStringList falha = campos.Listar("#[CREATE TABLE [[F]2]] (X int)\n]#\n#[INSERT INTO Clientes (Codigo) VALUES (7)\n]#\n"
                                            "SELECT Nada FROM Inexistente",
                                            ok);
    QVERIFY(!ok);
    QVERIFY(falha.isEmpty());
    QCOMPARE(dialogos.errors.size(), 1);
    QVERIFY(dialogos.errors[0].message.endsWith("SELECT Nada FROM Inexistente\rFALHA NO EXECUÇÃO DO COMANDO SQL"));
    QCOMPARE(Linhas(*cn, "SELECT COUNT(*) FROM Clientes"), QStringList({"2"}));
    QVERIFY(!Existe(*cn, "Z_TEMP_" + Principal::UtilizadorActual.CODIGO().trimmed() + "_2"));
    // No SQL yet (a new listing): no fields, no message.
    for (const QString& nenhum : {QString(), QStringLiteral(" \r\n "), QStringLiteral("/* a fazer */\r\n-- depois\r\n")}) {
      ok = false;
      QVERIFY(campos.Listar(nenhum, ok).isEmpty());
      QVERIFY(ok);
    }
    QCOMPARE(dialogos.errors.size(), 1);
  }

  void sairEGuardarEFecharSemEntregar() {
    qx::desktop::ScriptedDialogHost dialogos;
    NovaBase("Janela");
    DesenhoNoTransporte();
    const int colunas = qx::grid::CarrierLayout().Columns().Count();
    QCOMPARE(colunas, 11 + 9);
    // Opened as the catalogue opens it: through its registry, modal, the answer in the request.
    DesenhadorListagens::RegistarJanelas();
    EditoresListagem::EdicaoDesenho pedido;
    pedido.NumListagem = 12;
    pedido.NomeListagem = "Vendas";
    pedido.TemListagem = true;
    bool visto = false;
    QTimer::singleShot(0, [&] {
      auto* w = qobject_cast<frm2004ListaEditNew*>(QApplication::activeModalWidget());
      if (!w) return;
      visto = w->mnuSairGuardar->isVisible() && w->EcrNum->value() == 12.0 && w->ListObj->count() == 10 &&
              w->isMaximized();
      for (QAbstractButton* b : w->frCampos->findChildren<QAbstractButton*>())
        if (b->text() == "Novo campo") b->click();
      visto = visto && w->ListObj->count() == 11 && w->Estado().Alterado;
      w->NomeMapa->setText("Vendas por cliente");
      emit w->NomeMapa->textEdited("Vendas por cliente");
      w->SairEGuardar();
      if (w->isVisible()) w->Sair();
    });
    QVERIFY(EditoresListagem::Abrir(pedido));
    QVERIFY(visto);
    QVERIFY(pedido.TemListagem);
    QVERIFY(dialogos.messages.isEmpty());
    QCOMPARE(qx::grid::CarrierLayout().Columns().Count(), colunas + 1);
    cls2004ListaProp p;
    p.LoadDadosListagem(qx::grid::CarrierLayout());
    QCOMPARE(p.Titulo(), QString("Vendas por cliente"));

    // Changed and closed by the close box: asked, and nothing handed back.
    const QString transporte = qx::grid::CarrierLayout().LayoutString();
    auto w = Abrir(true);
    w->Estado().AdicionarCampo(false);
    dialogos.answerMessage(false);  // Cancel: the window stays
    w->close();
    QVERIFY(w->isVisible());
    dialogos.answerMessage(true);
    w->close();
    QVERIFY(!w->isVisible());
    QVERIFY(!w->TemListagem());
    QCOMPARE(dialogos.messages.last().message, QString("Configuração do Mapa não gravada.\nIgnora as alterações efectuadas"));
    QCOMPARE(qx::grid::CarrierLayout().LayoutString(), transporte);
  }

  void guardarEAbrirFicheiro() {
    qx::desktop::ScriptedDialogHost dialogos;
    NovaBase("Ficheiro");
    auto w = Abrir(false, 0);
    QVERIFY(!w->mnuSairGuardar->isVisible());
    const QString nome = qxtest::scratchPath("Modelo.ZNV");
    dialogos.answerFile(qxtest::scratchPath("Modelo.znv"));
    // SAVE with no listing number acts as "&Guardar".
    w->BotaoFerramenta("save");
    QVERIFY(QFile::exists(nome));
    QCOMPARE(w->Titulo->text(), nome);
    w->Estado().AdicionarCampo(false);
    dialogos.answerMessage(true);  // ignore the changes
    dialogos.answerFile(nome);
    w->AbrirFicheiro();
    QCOMPARE(w->Estado().NomeFicheiro, nome);
    QCOMPARE(w->ListObj->count(), 10);
    QCOMPARE(w->ListObj->item(1)->text(), QString("Empresa(Etq)"));
    QVERIFY(!w->Estado().Alterado);
    w->close();
  }

  void teclasArrastarDuplicarCorELetra() {
    qx::desktop::ScriptedDialogHost dialogos;
    NovaBase("Teclas");
    auto w = Abrir(false);
    EstadoDesenho& e = w->Estado();
    QApplication::setActiveWindow(w.get());
    // F4 shows the field pane.
    QVERIFY(!w->frProp->isVisible());
    QTest::keyClick(w->ListObj, Qt::Key_F4);
    QVERIFY(w->frProp->isVisible());
    QVERIFY(w->mnuVerProp->isChecked());
    // Ctrl+Right in the object list moves the current object; Enter moves on, in multi-line boxes too.
    const short actual = e.ObjectoActual;
    const float esquerda = e.Elemento(actual).Esquerda();
    w->ListObj->setFocus();
    QTest::keyClick(w->ListObj, Qt::Key_Right, Qt::ControlModifier);
    QCOMPARE(e.Elemento(actual).Esquerda(), esquerda + 30);
    QCOMPARE(w->valor[0]->value(), double(esquerda + 30));
    w->TabCampo->setCurrentIndex(3);
    e.PaneCampo.especial = true;
    e.MostrarPropriedadesCampo(false);
    w->txtSQL->setFocus();
    QTest::keyClick(w->txtSQL, Qt::Key_Return);
    QVERIFY(!w->txtSQL->toPlainText().contains('\n'));

    // A label dragged onto the detail band.
    e.MostrarSeccao(1);
    e.AdicionarCampo(false);
    const short n = e.UltimoObjecto;
    ControlosCanvas* c = w->Superficie().objecto(n);
    QWidget* detalhe = w->Superficie().zona(5);
    QVERIFY(detalhe->isVisible());
    const QPoint pega(10, 3);
    QTest::mousePress(c->label, Qt::LeftButton, {}, pega);
    const QPoint alvo = c->label->mapFromGlobal(detalhe->mapToGlobal(QPoint(100, 20)));
    QTest::mouseMove(c->label, alvo);
    QTest::mouseRelease(c->label, Qt::LeftButton, {}, alvo);
    QCOMPARE(e.Elemento(n).Posicao(), short(5));
    QCOMPARE(e.Elemento(n).Esquerda(), float((100 - 10) * 15));
    QCOMPARE(e.Elemento(n).Topo(), float((20 - 3) * 15));
    QCOMPARE(c->label->parentWidget(), detalhe);
    QCOMPARE(e.SeccaoActual, short(5));

    // Duplication from the toolbar's menu.
    e.AlternarSeleccao(n);
    w->MenuFerramenta("DUPL", "Duplicar Campos");
    QCOMPARE(e.UltimoObjecto, short(n + 1));
    QCOMPARE(w->ListObj->count(), n + 2);

    // Colour and font: the swatch changes at once, the object when the pane is applied.
    e.ObjectoActual = n;
    e.MostrarPropriedadesCampo(false);
    dialogos.answerColor(qx::grid::RGBColor(0, 128, 0));
    w->EscolherCor(0);
    QCOMPARE(w->LblCor[0]->palette().color(QPalette::Window), QColor(0, 128, 0));
    QCOMPARE(e.Elemento(n).CorFundo(), qx::grid::OleColor(0xFFFFFF));
    dialogos.cancelColor();
    w->EscolherCor(1);
    QCOMPARE(e.PaneCampo.cor, qx::grid::OleColor(0));
    dialogos.answerFont({"DejaVu Serif", 14, true, false, true, false, 0});
    w->EscolherLetra();
    QCOMPARE(w->LblLetra->text(), QString("DejaVu Serif"));
    QTest::keyClick(w->ListObj, Qt::Key_F10);
    QCOMPARE(e.Elemento(n).CorFundo(), qx::grid::RGBColor(0, 128, 0));
    QCOMPARE(e.Elemento(n).Letra().name, QString("DejaVu Serif"));
    QVERIFY(e.Elemento(n).Letra().bold && e.Elemento(n).Letra().underline);
    QCOMPARE(c->label->Font().size, 14.0);

    e.Alterado = false;
    w->close();
  }

  void painelDeSeccao() {
    NovaBase("Seccoes");
    auto w = Abrir(false);
    EstadoDesenho& e = w->Estado();
    // Sections 1 and 9 hide the column and group tabs; a hidden current tab gives way to "&Secção".
    e.EscolherSeccao(5);
    w->TabSeccao->setCurrentIndex(2);
    e.EscolherSeccao(1);
    QVERIFY(!w->TabSeccao->isTabVisible(1) && !w->TabSeccao->isTabVisible(2));
    QCOMPARE(w->TabSeccao->currentIndex(), 0);
    e.EscolherSeccao(6);
    QVERIFY(w->TabSeccao->isTabVisible(2));
    QVERIFY(!w->SecListaCampos->isEnabled());
    // Applying with "Visível" unticked hides the pair.
    e.EscolherSeccao(1);
    e.PaneSeccao.visivel = false;
    w->AplicarSeccao();
    QVERIFY(!w->Superficie().zona(1)->isVisible() && !w->Superficie().zona(9)->isVisible());
    QVERIFY(!w->Superficie().barra(9)->isVisible());
    // The page tab's margins carry their captions beside their boxes.
    for (const QString rotulo : {" Superior :", " Esquerda :", " Inferior :"}) {
      QLabel* l = nullptr;
      for (QLabel* x : w->frPag->findChildren<QLabel*>())
        if (x->text() == rotulo) l = x;
      QVERIFY2(l && qobject_cast<QDoubleSpinBox*>(l->buddy()), qPrintable(rotulo));
      QCOMPARE(qobject_cast<QDoubleSpinBox*>(l->buddy())->value(), 566.0);
    }
    e.Alterado = false;
    w->close();
  }

  // A page far longer than the scroll bar's standard range: its last band is reached by the bar and
  // by the keyboard; a short page keeps the standard range.
  void paginaLongaAlcancavel() {
    NovaBase("Longa");
    auto w = Abrir(false);
    EstadoDesenho& e = w->Estado();
    auto* vBarra = w->findChild<QScrollBar*>("vBarra");
    QVERIFY(vBarra);
    QCOMPARE(vBarra->maximum(), 32767);
    QCOMPARE(vBarra->pageStep(), 1);
    for (int i = 0; i <= 10; ++i) {
      e.EscolherSeccao(i);
      e.PaneSeccao.visivel = true;
      e.PaneSeccao.altura = 9000;
      w->AplicarSeccao();
    }
    QWidget* ultima = w->Superficie().zona(10);
    QWidget* canvas = w->Superficie().parentWidget();
    const auto fundoVisivel = [&] {
      const QPoint fundo = ultima->mapTo(canvas, QPoint(0, ultima->height() - 1));
      return canvas->rect().contains(fundo);
    };
    QVERIFY(!fundoVisivel());
    QVERIFY(vBarra->maximum() > 11 * 9000 - 32767);
    vBarra->setValue(vBarra->maximum());
    QVERIFY(fundoVisivel());
    // By the keyboard: the bar takes the focus; Home and End cross it, a page step is a tenth of it.
    QApplication::setActiveWindow(w.get());
    vBarra->setFocus();
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(vBarra));
    QTest::keyClick(vBarra, Qt::Key_Home);
    QCOMPARE(vBarra->value(), 0);
    for (int k = 0; k < 10; ++k) QTest::keyClick(vBarra, Qt::Key_PageDown);
    QCOMPARE(vBarra->value(), vBarra->maximum());
    QVERIFY(fundoVisivel());
    e.Alterado = false;
    w->close();
  }
};

QX_TEST_MAIN(TestJanela)
#include "tst_janela.moc"
