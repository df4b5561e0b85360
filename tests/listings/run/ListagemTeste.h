#pragma once
// What the run windows' tests share: a company database on the embedded server with the listing
// tables and a few business tables, listings stored as the catalogue stores them (designs written by
// the model's writers), the report run window opened as its opener opens it, and what a report's
// pages say.
#include <QApplication>
#include <QPointer>
#include <QProcess>
#include <QSignalSpy>

#include "../report/RelatorioTeste.h"
#include "QxTest.h"
#include "common/MainWindowStandIn.h"
#include "common/TabelasListagens.h"
#include "listings/run/EcraParametros.h"
#include "listings/run/EcraVisualizador.h"
#include "listings/run/frm2004ListaPreview.h"
#include "listings/sql/Cls2004ListaParSql.h"
#include "platform/desktop/Printers.h"
#include "platform/report/ReportViewer.h"

namespace execucao {

using R = ar2004ListaNewCfg;

// A company database: the listing tables, Artigos (n articles, "Artigo 001" … with stock i % 7)
// and Clientes; the current connection string goes to it.
inline std::shared_ptr<qx::db::Connection> baseEmpresa(const QString& nome, int artigos = 3) {
  auto cn = relatorio::novaBase(nome);
  for (const TabelasListagens::Tabela* t : TabelasListagens::Todas()) cn->Execute(TabelasListagens::CriarTabelaSQL(*t));
  relatorio::executar(*cn, {"CREATE TABLE Artigos (Ref NVARCHAR(10), Nome NVARCHAR(40), Stock INT)",
                            "CREATE TABLE Clientes (Codigo NVARCHAR(10), Nome NVARCHAR(40), Email NVARCHAR(60), "
                            "Ficheiro NVARCHAR(60))",
                            "INSERT INTO Clientes VALUES ('C1','Ana Lda','ana@exemplo.pt','Factura Ana'),"
                            "('C2','Rui SA','rui@exemplo.pt','Factura Rui')"});
  if (artigos == 3) {
    cn->Execute("INSERT INTO Artigos VALUES ('A1','Parafuso',10),('A2','Porca',0),('A3','Anilha',5)");
  } else {
    for (int i = 1; i <= artigos; ++i)
      cn->Execute("INSERT INTO Artigos VALUES (?, ?, ?)", {QString("R%1").arg(i), QString("Artigo %1").arg(i, 3, 10, QChar('0')), i % 7});
  }
  Principal::StrLigacao = qx::db::embedded::admin::connectionString(relatorio::Servidor, "sa", "Teste-123", nome);
  return cn;
}

// A design with the title and the parameter summary in the page header and the given columns in the
// detail.
inline void desenhoSimples(relatorio::Desenho& d, const QStringList& colunas = {"Nome", "Stock"}) {
  Cls2004ListaObjecto& titulo = d.rotulo(R::PH, "", 0);
  titulo.setEspecial(true);
  titulo.setCmdSQL("$NL");
  titulo.setLargura(4000);
  Cls2004ListaObjecto& parametros = d.rotulo(R::PH, "", 4500);
  parametros.setEspecial(true);
  parametros.setCmdSQL("$P");
  parametros.setLargura(6000);
  float esquerda = 0;
  for (const QString& c : colunas) {
    d.campo(R::Detail, c, esquerda);
    esquerda += 2000;
  }
}

// The listing's properties as the catalogue saves them, written into the design; the design's text.
inline QString guardarDesenho(relatorio::Desenho& d, qint32 numero, const QString& titulo, const QString& sql,
                              const std::function<void(cls2004ListaProp&)>& mais = {}) {
  cls2004ListaProp p;
  p.setNumero(numero);
  p.setTitulo(titulo);
  p.setTipoListagem(1);
  p.setVersao("2.03.0007");
  p.setDATA(QDate(2024, 11, 5));
  p.setAutorCopyright("© Valdrakoni");
  p.setCmdSQL(sql);
  if (mais) mais(p);
  p.SaveDadosListagem(d.grelha, "Listagens");
  return d.grelha.LayoutString();
}

// The listing row the catalogue keeps for a design.
inline void guardarListagem(qx::db::Connection& cn, qint32 numero, const QString& titulo, const QString& desenho,
                            int tipo = 1) {
  cn.Execute("INSERT INTO Listagens (NumListagem, DescListagem, TodosListagem, TemListagem, ImpressoraListagem, "
             "ConfListagem) VALUES (?, ?, 1, ?, '', ?)",
             {numero, titulo, tipo, qx::grid::LayoutToUtf16LE(desenho)});
}

// A report run window set as its opener sets it, and shown.
template <typename Janela = frm2004ListaPreview>
Janela* abrir(const QString& desenho, qint32 numero, const std::shared_ptr<qx::db::Connection>& cn,
              std::shared_ptr<Cls2004ListaParSql> par = {}, bool autoVer = false, const QString& impressora = {},
              bool usoMail = false) {
  auto* j = new Janela;
  j->AdoCn = cn;
  j->ListagemLayout = desenho;
  j->Parametros = par ? par : std::make_shared<Cls2004ListaParSql>();
  j->AutoVer = autoVer;
  j->Impressora = impressora;
  j->NumeroListagem = numero;
  j->UsoMail = usoMail;
  j->Mostrar();
  return j;
}

// Runs the command and waits until the viewer has the pages of the report it built.
inline bool aguardarRelatorio(frm2004ListaPreview* j, const std::function<void()>& comando, int ms = 20000) {
  QSignalSpy carregado(j->Visualizador, &EcraVisualizador::PaginasCompletas);
  if (comando) comando();
  return !carregado.isEmpty() || carregado.wait(ms);
}

// The designer's test run, or its earlier twin, as the designer opens it, shown (not modal, so
// that the test goes on).
template <typename Janela>
std::unique_ptr<Janela> abrirTeste(const QString& desenho, const std::shared_ptr<qx::db::Connection>& cn,
                                   qint32 numero = 30) {
  auto j = std::make_unique<Janela>();
  j->NumeroListagem = numero;
  j->AdoCn = cn;
  j->ListagemLayout = desenho;
  j->show();
  return j;
}

// Runs a test run's listing from its first button and waits until the viewer has the pages.
template <typename Janela>
bool executarTeste(Janela& j) {
  QSignalSpy carregado(j.Visualizador, &EcraVisualizador::PaginasCompletas);
  j.Botao_Click(0);
  return !carregado.isEmpty() || carregado.wait(20000);
}

// Every text of the viewer's pages, page after page.
inline QStringList textosPaginas(const qx::report::ReportViewer* arv) {
  QStringList out;
  for (int i = 0; i < arv->Pages().Count(); ++i)
    for (const QString& t : relatorio::textos(arv->Pages().Item(i))) out << t.section('=', 1);
  return out;
}

// The text of a PDF file, as pdftotext reads it.
inline QString textoPdf(const QString& pdf) {
  QProcess p;
  p.start("pdftotext", {"-layout", pdf, "-"});
  p.waitForFinished(30000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

// The names of the tables of the database that begin with Z_TEMP_.
inline QStringList tabelasTemporarias(qx::db::Connection& cn) {
  return relatorio::coluna(cn, "SELECT TABLE_NAME FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_NAME LIKE 'Z_TEMP_%'");
}

// Closes a window as its close box does and lets it go.
inline void fechar(QWidget* j) {
  j->close();
  QApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Closes every report run window still open.
inline void fecharJanelas() {
  QList<QPointer<QWidget>> janelas;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (qobject_cast<frm2004ListaPreview*>(w)) janelas << w;
  for (const QPointer<QWidget>& w : janelas)
    if (w) fechar(w);
}

// Runs `accao` on the next modal window that opens (cast to T), then closes that window.
template <typename T>
void naProximaModal(const std::function<void(T*)>& accao) {
  QTimer::singleShot(0, [accao] {
    auto tentar = std::make_shared<std::function<void(int)>>();
    // the attempt knows itself only weakly (it would otherwise never be freed); the timer of the
    // next attempt keeps it alive
    *tentar = [accao, eu = std::weak_ptr(tentar)](int resta) {
      if (auto* w = qobject_cast<T*>(QApplication::activeModalWidget())) {
        accao(w);
        if (w->isVisible()) w->reject();
      } else if (auto proxima = eu.lock(); proxima && resta > 0) {
        QTimer::singleShot(20, [proxima, resta] { (*proxima)(resta - 1); });
      }
    };
    (*tentar)(250);
  });
}

} // namespace execucao
