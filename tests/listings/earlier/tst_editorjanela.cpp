// The earlier designer's window offscreen: what it shows of its own on a new design, the panes
// docked along the bar, the design handed back only by "Sair e Guardar &Listagem", a design whose
// SQL cannot be read neither saved nor handed back, and a design built here that runs in the earlier
// test window, opens in the page designer and runs through its test run.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QToolBar>

#include "../run/ListagemTeste.h"
#include "TeclasRecebidas.h"
#include "listings/designer/frm2004ListaNewTeste.h"
#include "listings/earlier/frm2004ListaEditor.h"
#include "listings/earlier/ar2004ListaCfg.h"
#include "listings/earlier/frm2004ListaTeste.h"
#include "platform/desktop/DialogHost.h"
#include "platform/desktop/ToolbarButtons.h"
#include "platform/grid/Carrier.h"

namespace {

const QString Titulo = QStringLiteral("Valdrakoni - Editor Listagens v2.02.0002");

std::unique_ptr<frm2004ListaEditor> Abrir(bool comDesenho, qint32 numero = 12) {
  auto w = std::make_unique<frm2004ListaEditor>();
  w->setNumListagem(numero);
  w->setNomeListagem("Vendas");
  w->setTemListagem(comDesenho);
  w->Estado().listarCampos = [](const QString&, bool& ok) {
    ok = true;
    return QStringList{"Nome", "Stock"};
  };
  w->resize(1280, 1000);
  w->show();
  return w;
}

QAction* Accao(QWidget* onde, const QString& texto) {
  for (QAction* a : onde->findChildren<QAction*>())
    if (a->text() == texto) return a;
  return nullptr;
}

QStringList Chaves(QToolBar* t) {
  QStringList l;
  for (QAction* a : t->actions())
    if (!a->isSeparator()) l << qx::desktop::ButtonKey(a);
  return l;
}

QStringList Lista(QListWidget* l) {
  QStringList out;
  for (int i = 0; i < l->count(); ++i) out << l->item(i)->text();
  return out;
}

// A design in the carrier: written by an earlier designer of its own on a new design.
void DesenhoNoTransporte() {
  qx::grid::ResetCarrier();
  auto w = Abrir(false);
  QVERIFY(w->Estado().GuardarParaGestor());
  w->Estado().Alterado = false;
  w->close();
}

} // namespace

class TestEditorJanela : public QObject {
  Q_OBJECT

private slots:
  void init() { relatorio::estadoFixo(); }

  void novoDesenho() {
    qx::desktop::ScriptedDialogHost dialogos;
    qx::grid::ResetCarrier();
    auto w = Abrir(false);
    QCOMPARE(w->windowTitle(), QString("Editor de Listagens Configuráveis"));
    QVERIFY(!w->mnuSairGuardar->isVisible());
    QCOMPARE(w->NomeMapa->text(), QString("Vendas"));
    QCOMPARE(w->ListObj->count(), 10);
    // No barcodes, no vertical-alignment menu, no help: the toolbar and menus of its own.
    QCOMPARE(Chaves(w->Toolbar1), QStringList({"OPEN", "NEW", "SAVE", "ALLEFT", "ALRIGHT", "ALTOP", "ALBOTTOM", "SAMEW", "SAMEH",
                                               "SAMEALL", "REMOVEHOR", "REMOVEVER", "JUSTL", "JUSTC", "JUSTR", "FONTE", "PROP",
                                               "EMPRESA", "TOTAL", "NUMPAG", "TOTPAG", "PAGXDEY", "HELP"}));
    QVERIFY(!Accao(w.get(), "&Adicionar Código Barras"));
    QStringList menus;
    for (QAction* a : w->findChild<QMenuBar*>()->actions()) menus << a->text();
    QCOMPARE(menus, QStringList({"&Ficheiro", "&Editar", "&Ver", "Forma&tar", "&Acerca de ..."}));
    QStringList abas;
    for (int i = 0; i < w->TabCampo->count(); ++i)
      if (w->TabCampo->isTabVisible(i)) abas << w->TabCampo->tabText(i);
    QCOMPARE(abas, QStringList({"Ca&mpo", "&Dimensões", "F&ormato", "Ava&nçado"}));
    for (QCheckBox* c : w->frProp->findChildren<QCheckBox*>())
      QVERIFY2((c->text() != "Código de Barras" && c->text() != "Salto Página") || c->isHidden(), qPrintable(c->text()));

    // "(Local)" names the zone of the object's section.
    EstadoDesenho& e = w->Estado();
    QLineEdit* local = w->ListLocal;
    const QList<QPair<int, QString>> locais{{1, "Cabeçalho"}, {4, "Cabeçalho"}, {5, "Linha"}, {6, "Roda-Pé"}, {10, "Roda-Pé"}};
    for (const auto& [seccao, texto] : locais) {
      e.MostrarSeccao(seccao);
      e.AdicionarCampo(false);
      e.MostrarPropriedadesCampo(false);
      QCOMPARE(local->text(), texto);
    }

    // The EMPRESA menu's "Telefones" gives the code the report knows.
    for (QAction* a : w->Toolbar1->actions())
      if (qx::desktop::ButtonKey(a) == "EMPRESA")
        for (QAction* item : a->menu()->actions())
          if (item->text() == "Telefones") item->trigger();
    QCOMPARE(e.Elemento(e.UltimoObjecto).TextoSQL(), QString("$T"));
    QCOMPARE(e.Elemento(e.UltimoObjecto).Largura(), 5000.f);

    // Gap closing: the toolbar closes the gaps, the "&Encostar Campos" items do nothing.
    e.MostrarSeccao(5);
    e.AdicionarCampo(false);
    const short a = e.UltimoObjecto;
    e.AdicionarCampo(false);
    const short b = e.UltimoObjecto;
    e.Elemento(b).setEsquerda(3000);
    e.AlternarSeleccao(a);
    e.AlternarSeleccao(b);
    Accao(w.get(), "&Horizontal")->trigger();
    QCOMPARE(e.Elemento(b).Esquerda(), 3000.f);
    w->BotaoFerramenta("REMOVEHOR");
    QCOMPARE(e.Elemento(b).Esquerda(), e.Elemento(a).Esquerda() + e.Elemento(a).Largura());

    // HELP does nothing.
    w->BotaoFerramenta("HELP");
    QVERIFY(dialogos.helps.isEmpty());
    QVERIFY(dialogos.messages.isEmpty());

    // "&Abrir" answered OK at its question, then cancelled: the design stays, no longer marked changed.
    const int objectos = w->ListObj->count();
    QVERIFY(e.Alterado);
    dialogos.answerMessage(true);
    dialogos.cancelFile();
    w->AbrirFicheiro();
    QCOMPARE(dialogos.messages.last().title, Titulo);
    QCOMPARE(w->ListObj->count(), objectos);
    QVERIFY(!e.Alterado);

    // Deleting asks under the earlier designer's title; closing a changed design asks under it too.
    e.ObjectoActual = a;
    dialogos.answerMessage(false);
    w->EliminarComPergunta();
    QCOMPARE(dialogos.messages.last().title, Titulo);
    QVERIFY(e.ListObj[size_t(a)].marcada);
    e.AdicionarCampo(false);
    dialogos.answerMessage(true);
    w->close();
    QCOMPARE(dialogos.messages.last().title, Titulo);
    QVERIFY(!w->isVisible());
  }

  void paineisNaBarra() {
    qx::desktop::ScriptedDialogHost dialogos;
    auto w = Abrir(false);
    w->MostrarPainel(2, true);
    auto* barra = w->findChild<QLabel*>("barra");
    QVERIFY(barra);
    // Side by side until one is docked.
    QVERIFY(!w->frPag->geometry().intersects(w->frCampos->geometry()));
    QVERIFY(!w->frCampos->geometry().intersects(w->frProp->geometry()));
    // The object list pane dragged by its background and dropped on the bar at 4000 twips.
    const QPoint fundo(w->frCampos->width() - 3, w->frCampos->height() - 3);
    QTest::mousePress(w->frCampos, Qt::LeftButton, {}, fundo);
    QCOMPARE(barra->frameShape(), QFrame::Box);
    const QPoint sobreABarra = w->frCampos->mapFromGlobal(barra->mapToGlobal(QPoint(4000 / 15, 2)));
    QTest::mouseRelease(w->frCampos, Qt::LeftButton, {}, sobreABarra);
    QCOMPARE(barra->frameShape(), QFrame::NoFrame);
    QCOMPARE(w->frCampos->x(), barra->x() + 4000 / 15);
    QCOMPARE(w->frCampos->y(), barra->y() + 2);
    // Another control dropped on the bar stays where it is; after a resize the docked pane keeps its
    // left and the field pane goes back to the right edge.
    const QPoint nome = w->NomeMapa->pos();
    w->LargarNaBarra(w->NomeMapa, 100);
    QCOMPARE(w->NomeMapa->pos(), nome);
    w->LargarNaBarra(w->frProp, 10);
    QCOMPARE(w->frProp->x(), barra->x() + 10);
    w->resize(1200, 900);
    QTRY_COMPARE(w->frCampos->x(), barra->x() + 4000 / 15);
    QTRY_VERIFY(w->frProp->geometry().right() > 1000);
    // A press outside any pane's background starts no drag.
    QTest::mousePress(w->ListObj->viewport(), Qt::LeftButton, {}, QPoint(2, 2));
    QCOMPARE(barra->frameShape(), QFrame::NoFrame);
    QTest::mouseRelease(w->ListObj->viewport(), Qt::LeftButton, {}, QPoint(2, 2));
    w->Estado().Alterado = false;
    w->close();
  }

  void entregaSoAoSairEGuardar() {
    qx::desktop::ScriptedDialogHost dialogos;
    DesenhoNoTransporte();
    const QString transporte = qx::grid::CarrierLayout().LayoutString();
    // Changed and closed by the close box: nothing handed back, the carrier as it was.
    auto w = Abrir(true);
    QVERIFY(w->mnuSairGuardar->isVisible());
    QCOMPARE(w->EcrNum->value(), 12.0);
    // Read from the carrier, the design has no file name: "&Guardar" asks for one.
    QVERIFY(w->Estado().NomeFicheiro.isEmpty());
    dialogos.cancelFile();
    w->GuardarFicheiro(false);
    QCOMPARE(dialogos.files.size(), 1);
    w->Estado().AdicionarCampo(false);
    dialogos.answerMessage(true);
    w->close();
    QVERIFY(!w->TemListagem());
    QCOMPARE(qx::grid::CarrierLayout().LayoutString(), transporte);
    // "Sair e Guardar &Listagem": handed back with the title typed, even unchanged.
    w = Abrir(true);
    w->NomeMapa->setText("Vendas do mês");
    emit w->NomeMapa->textEdited("Vendas do mês");
    w->SairEGuardar();
    QVERIFY(!w->isVisible());
    QVERIFY(w->TemListagem());
    QCOMPARE(w->NomeListagem(), QString("Vendas do mês"));
    cls2004ListaProp p;
    p.LoadDadosListagem(qx::grid::CarrierLayout());
    QCOMPARE(p.Titulo(), QString("Vendas do mês"));
  }

  void sqlIlegivelNemGravaNemEntrega() {
    qx::desktop::ScriptedDialogHost dialogos;
    DesenhoNoTransporte();
    qx::grid::GridLayout& g = qx::grid::CarrierLayout();
    QString sql = g.PrinterProperties().HeaderString(3);
    QVERIFY(!sql.isEmpty());
    sql[sql.size() - 1] = sql.at(sql.size() - 1) == 'A' ? 'B' : 'A';
    g.PrinterProperties().setHeaderString(3, sql);
    const QString transporte = g.LayoutString();

    auto w = Abrir(true);
    QVERIFY(w->Estado().PropListagem().SQLIlegivel());
    QCOMPARE(w->ListObj->count(), 10);
    // Neither handed back nor saved: the error window each time, the window stays, nothing written.
    w->SairEGuardar();
    QVERIFY(w->isVisible());
    QCOMPARE(dialogos.errors.size(), 1);
    const QString ficheiro = qxtest::scratchPath("Ilegivel.ZNV");
    dialogos.answerFile(qxtest::scratchPath("Ilegivel.znv"));
    w->GuardarFicheiro(true);
    QCOMPARE(dialogos.errors.size(), 2);
    QVERIFY(!QFile::exists(ficheiro));
    QCOMPARE(qx::grid::CarrierLayout().LayoutString(), transporte);
    w->Sair();
    QVERIFY(!w->isVisible());
    QVERIFY(!w->TemListagem());
  }

  // The arrows on the object list, in the page designer and in the earlier one. Two objects selected,
  // the current one (selected last) 100 wide and 30 high, the other 30 wide and 100 high; each
  // object's change as "left top width height", and whether the key reached the list.
  void teclasDaListaDeObjectos_data() {
    QTest::addColumn<bool>("anterior");
    QTest::addColumn<int>("tecla");
    QTest::addColumn<int>("modificadores");
    QTest::addColumn<QString>("actual");
    QTest::addColumn<QString>("outro");
    QTest::addColumn<bool>("chegaALista");
    const int shift = Qt::ShiftModifier, ctrl = Qt::ControlModifier, alt = Qt::AltModifier, nada = Qt::NoModifier;
    const QString igual = "0 0 0 0";
    struct Caso {
      const char* nome;
      int tecla, mods;
      QString actual, outro;
      bool chega;
      QString outroAnterior;  // where the earlier designer differs
      int chegaAnterior = -1;
    };
    const QList<Caso> casos{
        {"Shift+Left: o limite", Qt::Key_Left, shift, "0 0 -30 0", igual, false, "0 0 -30 0"},
        {"Shift+Up no limite", Qt::Key_Up, shift, igual, igual, true},
        {"Shift+Down", Qt::Key_Down, shift, "0 0 0 30", "0 0 0 30", false},
        {"Ctrl+Left", Qt::Key_Left, ctrl, "-30 0 0 0", "-30 0 0 0", false},
        {"Left", Qt::Key_Left, nada, igual, igual, false},
        {"Alt+Left", Qt::Key_Left, alt, igual, igual, false},
        {"Shift+Ctrl+Left", Qt::Key_Left, shift | ctrl, igual, igual, true, {}, 0},
        {"Shift+Ctrl+Right", Qt::Key_Right, shift | ctrl, igual, igual, true},
        {"Down", Qt::Key_Down, nada, igual, igual, true},
    };
    for (const Caso& c : casos)
      for (const bool anterior : {false, true}) {
        const QString outro = anterior && !c.outroAnterior.isEmpty() ? c.outroAnterior : c.outro;
        const bool chega = anterior && c.chegaAnterior >= 0 ? c.chegaAnterior != 0 : c.chega;
        QTest::addRow("%s, %s", c.nome, anterior ? "anterior" : "desenhador")
            << anterior << c.tecla << c.mods << c.actual << outro << chega;
      }
  }
  void teclasDaListaDeObjectos() {
    QFETCH(bool, anterior);
    QFETCH(int, tecla);
    QFETCH(int, modificadores);
    QFETCH(QString, actual);
    QFETCH(QString, outro);
    QFETCH(bool, chegaALista);
    qx::desktop::ScriptedDialogHost dialogos;
    std::unique_ptr<frm2004ListaEditNew> w = anterior ? Abrir(false) : std::make_unique<frm2004ListaEditNew>();
    if (!anterior) {
      w->Estado().listarCampos = [](const QString&, bool& ok) {
        ok = true;
        return QStringList();
      };
      w->show();
    }
    EstadoDesenho& e = w->Estado();
    e.MostrarSeccao(5);
    auto novo = [&e](float l, float t, float largura, float altura) {
      e.AdicionarCampo(false);
      cls2004ListaElemento& x = e.Elemento(e.UltimoObjecto);
      x.setEsquerda(l);
      x.setTopo(t);
      x.setLargura(largura);
      x.setAltura(altura);
      return e.UltimoObjecto;
    };
    const short b = novo(500, 600, 30, 100), a = novo(500, 100, 100, 30);
    e.AlternarSeleccao(b);
    e.AlternarSeleccao(a);
    e.ObjectoActual = a;
    auto medidas = [&e](short n) {
      const cls2004ListaElemento& x = e.Elemento(n);
      return QList<float>{x.Esquerda(), x.Topo(), x.Largura(), x.Altura()};
    };
    auto diferenca = [&](short n, const QList<float>& antes) {
      const QList<float> depois = medidas(n);
      QStringList d;
      for (int i = 0; i < 4; ++i) d << QString::number(depois[i] - antes[i]);
      return d.join(' ');
    };
    const QList<float> antesA = medidas(a), antesB = medidas(b);
    QApplication::setActiveWindow(w.get());
    w->ListObj->setFocus();
    qxtest::TeclasRecebidas recebidas(w->ListObj);
    QTest::keyClick(w->ListObj, Qt::Key(tecla), Qt::KeyboardModifiers(modificadores));
    QCOMPARE(diferenca(a, antesA), actual);
    QCOMPARE(diferenca(b, antesB), outro);
    QCOMPARE(recebidas.total > 0, chegaALista);
    e.Alterado = false;
    w->close();
  }

  // At load the field pane shows its first tab and only that tab's frame is enabled, while the
  // section pane opens on "&Página" with every frame enabled until its first tab change; FONTE
  // cancelled marks the design changed in the earlier designer only, the font button cancelled in
  // both; the toolbar's PROP ticks "&Propriedades do Campo" in the page designer only.
  void abasLetraEBotaoProp_data() {
    QTest::addColumn<bool>("anterior");
    QTest::newRow("desenhador") << false;
    QTest::newRow("anterior") << true;
  }
  void abasLetraEBotaoProp() {
    QFETCH(bool, anterior);
    qx::desktop::ScriptedDialogHost dialogos;
    std::unique_ptr<frm2004ListaEditNew> w = anterior ? Abrir(false) : std::make_unique<frm2004ListaEditNew>();
    if (!anterior) w->show();
    auto activas = [](QTabWidget* t) {
      QList<bool> l;
      for (int k = 0; k < t->count(); ++k) l << t->widget(k)->isEnabled();
      return l;
    };
    QCOMPARE(w->TabCampo->currentIndex(), 0);
    const QList<bool> campo = activas(w->TabCampo);
    QVERIFY(campo.first() && !campo.mid(1).contains(true));
    QCOMPARE(w->TabSeccao->currentIndex(), 3);
    QVERIFY(!activas(w->TabSeccao).contains(false));
    w->TabSeccao->setCurrentIndex(0);
    QCOMPARE(activas(w->TabSeccao).count(true), 1);
    QVERIFY(w->TabSeccao->widget(0)->isEnabled());

    EstadoDesenho& e = w->Estado();
    e.Alterado = false;
    dialogos.cancelFont();
    w->BotaoFerramenta("FONTE");
    QCOMPARE(e.Alterado, anterior);
    e.Alterado = false;
    dialogos.cancelFont();
    w->EscolherLetra();
    QVERIFY(e.Alterado);

    QVERIFY(!w->frProp->isVisible() && !w->mnuVerProp->isChecked());
    w->BotaoFerramenta("PROP");
    QVERIFY(w->frProp->isVisible());
    QCOMPARE(w->mnuVerProp->isChecked(), !anterior);
    e.Alterado = false;
    w->close();
  }

  void desenhoAbreECorreNoDesenhador() {
    qx::desktop::ScriptedDialogHost dialogos;
    auto cn = execucao::baseEmpresa("EditorAnterior");
    qx::grid::ResetCarrier();
    // A design built here: the SQL, the data fields in the detail, a total in the report footer.
    auto w = Abrir(false, 30);
    EstadoDesenho& e = w->Estado();
    e.ComandoSQL = "SELECT Nome, Stock FROM Artigos ORDER BY Nome";
    e.MostrarSeccao(5);
    float esquerda = 0;
    for (const QString c : {"Nome", "Stock"}) {
      e.AdicionarCampo(false);
      e.ObjectoActual = e.UltimoObjecto;
      e.MostrarPropriedadesCampo(false);
      e.PaneCampo.campo = c;
      e.PaneCampo.esquerda = esquerda;
      e.PaneCampo.topo = 0;
      QVERIFY(e.AplicarPropriedadesCampo());
      esquerda += 2000;
    }
    w->AdoCn = cn;
    // "Visualizar Listagem": the design as it stands, in the earlier test window and its report.
    QString numero;
    QStringList textos;
    execucao::naProximaModal<frm2004ListaTeste>([&](frm2004ListaTeste* j) {
      numero = j->LisNum->text();
      QSignalSpy carregado(j->Visualizador, &EcraVisualizador::PaginasCompletas);
      j->Botao_Click(0);
      if (!carregado.isEmpty() || carregado.wait(20000)) textos = execucao::textosPaginas(j->Visualizador->arv);
      QVERIFY(qobject_cast<ar2004ListaCfg*>(j->Mapa().get()));
    });
    w->VerListagem();
    QCOMPARE(numero, QString("30"));
    QVERIFY2(textos.contains("Anilha") && textos.contains("Porca"), qPrintable(textos.join('|')));
    const QStringList objectos = Lista(w->ListObj);
    e.Alterado = false;
    w->close();

    // Read in the page designer: the same objects, in the short texts of a reading.
    frm2004ListaEditNew novo;
    novo.setNumListagem(30);
    novo.setTemListagem(true);
    novo.Estado().listarCampos = [](const QString&, bool& ok) {
      ok = true;
      return QStringList{"Nome", "Stock"};
    };
    novo.show();
    const QStringList lidos = Lista(novo.ListObj);
    QCOMPARE(lidos.size(), objectos.size());
    QCOMPARE(lidos.mid(10), QStringList({"(Nome)", "(Stock)"}));
    QCOMPARE(lidos[1], QString("Empresa(Etq)"));
    QVERIFY(novo.Estado().GuardarParaGestor());
    novo.Estado().Alterado = false;
    novo.close();

    // And run by the page designer's test run, through ar2004ListaNewCfg.
    frm2004ListaNewTeste j;
    j.NumeroListagem = 30;
    j.AdoCn = cn;
    j.ListagemLayout = qx::grid::CarrierLayout().LayoutString();
    j.show();
    QSignalSpy carregado(j.Visualizador, &EcraVisualizador::PaginasCompletas);
    j.Botao_Click(0);
    QVERIFY(!carregado.isEmpty() || carregado.wait(20000));
    textos = execucao::textosPaginas(j.Visualizador->arv);
    QVERIFY2(textos.contains("Anilha") && textos.contains("Parafuso") && textos.contains("Porca"), qPrintable(textos.join('|')));
    QVERIFY2(textos.join('|').contains("Empresa Demonstração, Lda"), qPrintable(textos.join('|')));
    QVERIFY2(dialogos.errors.isEmpty(), qPrintable(dialogos.errors.value(0).message));
    j.close();
  }
};

QX_TEST_MAIN(TestEditorJanela)
#include "tst_editorjanela.moc"
