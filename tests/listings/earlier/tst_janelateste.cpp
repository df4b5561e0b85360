// The earlier designer's test window offscreen, on the embedded server, with designs written by the
// model's writers: what it does otherwise than the page designer's test run (its report builder,
// the parameter area, a parameter that cannot be built, typed zooms above 800), the composition of
// its SQL, print to a PDF file, each export read back, and the temporary tables dropped at close.
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>

#include "../run/ListagemTeste.h"
#include "listings/earlier/ar2004ListaCfg.h"
#include "listings/earlier/frm2004ListaTeste.h"
#include "platform/desktop/DialogHost.h"

using namespace execucao;

namespace {

// Two parameters, and a macro block that fills a temporary table.
const QString kSQL = "#[SELECT Nome, Stock INTO [[F]1]] FROM Artigos WHERE [!N!Stock:>=:Mínimo{1}]\r\n]#\r\n"
                     "SELECT Nome, Stock FROM [[F]1]] WHERE [!T!Nome:LIKE:Nome{%}] ORDER BY Nome";

// A design as the earlier designer hands it over: title, parameters and the company's telephones
// (a code only this report knows) in the page header, the columns in the detail.
QString Desenho(const QString& sql, qint32 numero = 30) {
  relatorio::Desenho d;
  desenhoSimples(d);
  Cls2004ListaObjecto& telefones = d.rotulo(R::PH, "", 0, 300);
  telefones.setEspecial(true);
  telefones.setCmdSQL("$TE");
  telefones.setLargura(3000);
  return guardarDesenho(d, numero, "Artigos em stock", sql);
}

// The cells of a workbook's first sheet as openpyxl reads them.
QString LerLivro(const QString& ficheiro) {
  QProcess p;
  p.start("/usr/bin/python3", {QStringLiteral(QX_TEST_SOURCE_DIR) + "/../../platform/report/read_xlsx.py", ficheiro});
  p.waitForFinished(30000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

class TstJanelaTeste : public QObject {
  Q_OBJECT
  std::shared_ptr<qx::db::Connection> cn;
  qx::desktop::ScriptedDialogHost* host = nullptr;

private slots:
  void initTestCase() {
    relatorio::estadoFixo();
    cn = baseEmpresa("TesteAnterior");
  }
  void init() {
    relatorio::estadoFixo();
    host = new qx::desktop::ScriptedDialogHost;
    Principal::TempoListagens = 20;
  }
  void cleanup() {
    delete host;
    frm2004ListaNewTeste::AntesImprimir() = {};
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
  }

  // The run through the earlier report, F12 back and again, and the temporary tables of both runs
  // dropped at close with the connection left open.
  void execucaoEVolta() {
    auto j = abrirTeste<frm2004ListaTeste>(Desenho(kSQL), cn);
    QCOMPARE(j->windowTitle(), QString("Artigos em stock"));
    QCOMPARE(j->frFiltro->height() * 15, 3435);
    QCOMPARE(j->TmpCn->value(), 30);
    j->frFiltro->pNum[1]->setText("5");
    QVERIFY(executarTeste(*j));
    QVERIFY(dynamic_cast<ar2004ListaCfg*>(j->Mapa().get()));
    QCOMPARE(j->Mapa()->TipoUso(), short(0));
    QStringList textos = textosPaginas(j->Visualizador->arv);
    QVERIFY2(textos.contains("Anilha") && textos.contains("Parafuso") && !textos.contains("Porca"), qPrintable(textos.join('|')));
    QVERIFY2(textos.contains("Mínimo[5] Nome[%] ") && textos.contains("253 000 000"), qPrintable(textos.join('|')));
    QCOMPARE(j->Visualizador->ListZoom->currentText(), QString("Larg.Página"));
    // the button kept the box's 30; the report then raised a listing time-out of 30 or less to 45
    QCOMPARE(Principal::TempoListagens, 45);

    QVERIFY(QTest::qWaitForWindowActive(j.get()));
    QTest::keyClick(j->Visualizador->arv, Qt::Key_F12);
    QVERIFY(j->EcraFiltroVisivel());
    j->frFiltro->pNum[1]->setText("10");
    QVERIFY(executarTeste(*j));
    textos = textosPaginas(j->Visualizador->arv);
    QVERIFY(textos.contains("Parafuso") && !textos.contains("Anilha"));
    QCOMPARE(tabelasTemporarias(*cn).size(), 1);
    j->Visualizador->Botao("SAIR")->trigger();
    QVERIFY(!j->isVisible());
    QCOMPARE(tabelasTemporarias(*cn), QStringList());
    QCOMPARE(cn->State(), long(qx::db::adStateOpen));
    QVERIFY(host->errors.isEmpty());
  }

  // The screen and the composed SQL: a date used twice (one row), the same label under two kinds
  // (two rows, the first in the text fills the references), D/T/N/L and a configuration date,
  // "Norte;1;Sul" (the last item has no value), 1234,5 and O'Brien in the literals and references.
  void composicao() {
    Principal::Configuracao.setPmcData(QDate(2024, 12, 31));
    const QString sql = "SELECT * FROM T WHERE [!D!Data:>=:Desde{2004-03-01}] AND [!T!Nome:=:Cliente{}] "
                        "AND [!d!Fim:<=:Desde{01-03-2004}] AND [!N!Valor:>:Valor{0}] AND [!L!Zona:=:Zona{Norte;1;Sul}] "
                        "AND [!D!Fecho:=:Fecho{ pmc }] AND [!N!Nome2:=:Cliente{7}] AND [!D!Data2:<:Desde{}] "
                        "AND Obs = '{Cliente}' AND V = {Valor} AND Z = {Zona} AND D = '{Desde}')";
    auto j = abrirTeste<frm2004ListaTeste>(Desenho(sql), cn);
    EcraParametros* f = j->frFiltro;
    QCOMPARE(f->ParametrosEcra.size(), 7);
    // two to a row, odd ones on the left; the input after its 2265-twip label and 30 twips
    for (int n = 1; n <= 7; ++n) {
      QCOMPARE(f->pEtiq[n]->x() * 15, n % 2 ? 150 : 3900);
      QCOMPARE(f->pEtiq[n]->y() * 15, 330 * ((n + 1) / 2));
    }
    QCOMPARE(f->ptext[2]->x() * 15, 3900 + 2265 + 30);
    QCOMPARE(f->pData[1]->date(), QDate(2004, 3, 1));
    QCOMPARE(f->pData[3]->date(), QDate(2004, 3, 1));  // the lower-case d is a parameter of its own
    QVERIFY(f->pData[6]->date() == QDate(2024, 12, 31) && !f->pData[6]->isEnabled());
    QCOMPARE(f->PLista[5]->count(), 1);
    f->ptext[2]->setText("O'Brien");
    f->pNum[4]->setText("1234,5");
    QString resumo;
    const QString composto = j->ConstruirSQL(j->ComandoSQL, resumo);
    QCOMPARE(composto, QString("SELECT * FROM T WHERE Data >= '2004-03-01' AND Nome = 'O´Brien' AND Fim <= '2004-03-01' "
                               "AND Valor > 1234.5 AND Zona = 1 AND Fecho = '2024-12-31' AND Nome2 = 7 "
                               "AND Data2 < '2004-03-01' AND Obs = 'O´Brien' AND V = 1234,5 AND Z = 1 AND D = '2004-03-01')"));
    QCOMPARE(resumo, QString("Desde[01/03/2004] Cliente[O'Brien] Valor[1234,5] Zona[Norte] Fecho[31/12/2024] "));
  }

  // A parameter that cannot be built ends the building of the screen (only the filling of a list
  // handles its own errors): the load's message, the later parameters not built, and a run that
  // cannot compose says so and leaves the filter screen usable.
  void parametroQueFalha() {
    auto j = abrirTeste<frm2004ListaTeste>(Desenho("SELECT Nome, Stock FROM Artigos WHERE [!L!Stock:=:Estado{}] AND [!T!Nome:LIKE:Nome{%}]"), cn);
    QCOMPARE(host->errors.size(), 1);
    QCOMPARE(host->errors[0].message, QString("FALHA A CARREGAR DADOS DA LISTAGEM"));
    QVERIFY(!j->frFiltro->ptext.value(2));
    j->Botao_Click(0);
    QCOMPARE(host->errors.size(), 2);
    QCOMPARE(host->errors[1].message, QString("FALHA AO CONSTRUIR LISTAGEM"));
    QVERIFY(j->EcraFiltroVisivel() && j->frMapa->isEnabled());
  }

  // A listing that could not be loaded: the panel's run buttons are off, but the filter toolbar and
  // F12 still run it; the report reports its own failure and the window stays usable.
  void listagemInvalida() {
    qx::grid::GridLayout g;
    g.PrinterProperties().setHeaderString(2, "Mapa antigo");
    auto j = abrirTeste<frm2004ListaTeste>(g.LayoutString(), cn, 0);
    QCOMPARE(j->windowTitle(), QString("Mapa antigo"));
    QCOMPARE(j->frFiltro->lblMsg->text(), QString("LISTAGEM INVÁLIDA/NÃO RECONHECIDA"));
    QVERIFY(!j->Botao[0]->isEnabled() && !j->Botao[1]->isEnabled());
    QVERIFY(QTest::qWaitForWindowActive(j.get()));
    QSignalSpy carregado(j->Visualizador, &EcraVisualizador::PaginasCompletas);
    QTest::keyClick(j.get(), Qt::Key_F12);
    QVERIFY(j->Mapa());
    QVERIFY(!carregado.isEmpty() || carregado.wait(20000));
    // the design holds no section: the report's design pass says so and the run ends with its pages
    QCOMPARE(host->errors.size(), 1);
    QCOMPARE(host->errors[0].message, QString("ERRO AO PREPARAR/CONFIGURAR A LISTAGEM"));
    QVERIFY(!QApplication::overrideCursor());
    j->Visualizador->Botao("FILTRAR")->trigger();
    QVERIFY(j->EcraFiltroVisivel());
  }

  // Typed zooms (above 800 gives 10 here; 1000 reads its first three digits) and page boxes.
  void zoomEPaginas() {
    auto base = baseEmpresa("TesteAnteriorPaginas", 150);
    auto j = abrirTeste<frm2004ListaTeste>(Desenho("SELECT Nome, Stock FROM Artigos ORDER BY Nome"), base);
    QVERIFY(executarTeste(*j));
    EcraVisualizador* v = j->Visualizador;
    const int paginas = v->arv->Pages().Count();
    QVERIFY(paginas >= 3);
    const QList<QPair<QString, int>> caixas{{"2", 2}, {"2.7", 2}, {"0", 1}, {"-3", 1}, {"x", 1},
                                           {QString::number(paginas + 1), 1}, {QString::number(paginas), paginas}};
    for (const auto& [escrito, pagina] : caixas) {
      v->NumPag->setText(escrito);
      v->NumPag_Validate();
      QCOMPARE(v->NumPag->text(), QString::number(pagina));
      QCOMPARE(v->arv->CurrentPage(), pagina - 1);
    }
    const QList<std::tuple<QString, int, QString>> zooms{{"900", 10, "10 %"},   {"1000", 100, "100 %"}, {"5", 10, "10 %"},
                                                         {"75 %", 75, "75 %"},  {"800", 800, "800 %"},
                                                         {"Pág.Inteira", -2, "Pág.Inteira"}};
    for (const auto& [escrito, zoom, mostrado] : zooms) {
      v->ListZoom->setEditText(escrito);
      v->ListZoom_Click();
      QCOMPARE(v->arv->ZoomPercent(), zoom);
      QCOMPARE(v->ListZoom->currentText(), mostrado);
    }
  }

  // "&Imprimir" prints the earlier report without showing it, on the window's connection.
  void imprimir() {
    const QString pdf = qxtest::scratchPath("anterior-imprimir.pdf");
    QList<R*> impressos;
    frm2004ListaNewTeste::AntesImprimir() = [&](R& r) {
      impressos << &r;
      QCOMPARE(r.ConnAdo(), cn);
      r.Printer().setOutputFileName(pdf);
    };
    auto j = abrirTeste<frm2004ListaTeste>(Desenho(kSQL), cn);
    j->frFiltro->ptext[2]->setText("P%");
    j->Botao_Click(1);
    QCOMPARE(impressos.size(), 1);
    const QString lido = textoPdf(pdf);
    QVERIFY2(lido.contains("Parafuso") && !lido.contains("Anilha") && lido.contains("253 000 000"), qPrintable(lido));
    QVERIFY(j->EcraFiltroVisivel());
    QVERIFY(!j->Visualizador->arv->ShownReport());
    j->close();
    QCOMPARE(tabelasTemporarias(*cn), QStringList());
  }

  // Each export of the preview into the file chosen, read back by a reader of its format.
  void exportacoes_data() {
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("nome");
    QTest::newRow("PDF") << "PDF" << "Mapa.PDF";
    QTest::newRow("Excel") << "EXCEL" << "Mapa.xlsx";
    QTest::newRow("RTF") << "RTF" << "Mapa.RTF";
    QTest::newRow("HTML") << "HTML" << "Mapa.HTM";
    QTest::newRow("texto (;)") << "TXT" << "Mapa.txt";
    QTest::newRow("texto plano") << "TXT2" << "Mapa.txt";
  }
  void exportacoes() {
    QFETCH(QString, tipo);
    QFETCH(QString, nome);
    auto j = abrirTeste<frm2004ListaTeste>(Desenho("SELECT Nome, Stock FROM Artigos ORDER BY Nome"), cn);
    QVERIFY(executarTeste(*j));
    const QString pasta = qxtest::scratchPath("anterior-exportar-" + tipo);
    QDir().mkpath(pasta);
    const QString ficheiro = pasta + "/" + nome;
    host->answerFile(ficheiro);
    j->Visualizador->EntradaExportar(tipo)->trigger();
    QVERIFY(host->errors.isEmpty());
    QString lido;
    if (tipo == "PDF") {
      lido = textoPdf(ficheiro);
    } else if (tipo == "EXCEL") {
      lido = LerLivro(ficheiro);
    } else if (tipo == "RTF") {
      QProcess p;
      p.start("unrtf", {"--text", ficheiro});
      p.waitForFinished(30000);
      lido = QString::fromUtf8(p.readAllStandardOutput());
    } else {
      const QStringList escritos = QDir(pasta).entryList(QDir::Files);
      QVERIFY2(!escritos.isEmpty() && escritos.first().startsWith("Mapa"), qPrintable(escritos.join('|')));
      QFile f(pasta + "/" + escritos.first());
      QVERIFY(f.open(QIODevice::ReadOnly));
      lido = QString::fromUtf8(f.readAll());
      if (tipo.startsWith("TXT")) QCOMPARE(lido.contains(';'), tipo == "TXT");
    }
    QVERIFY2(lido.indexOf("Anilha") >= 0 && lido.indexOf("Anilha") < lido.indexOf("Parafuso"), qPrintable(lido));
  }
};

QX_TEST_MAIN(TstJanelaTeste)
#include "tst_janelateste.moc"
