#pragma once
// "Pré-Visualização de Mapas": the window in which a page-design listing runs. Its filter screen
// shows the listing's card and title, its parameters, the printer, the emission date and the
// connection time-out; its commands compose the listing's SQL and build the listing's report, to
// show it on the viewer screen, print it at once or start the e-mail run. The viewer screen pages,
// zooms, prints, exports and mails the report; an e-mail panel over it sends the report as a PDF
// through the external mail sender or the mail client.
//
// The opener (cls2004ListaVer, through the registration of Registo.h) creates one window per run
// request, sets the public members in their order and shows it; the window reads them when it loads.
// It is the report's owner: the report writes the e-mail values of its first record into it.
//
// The isolated variant (frm2004ListaModPrev) is this window in its isolated mode: a window of its
// own, not counted among the main window's listing windows, printer list filled from the validated
// printer, the caller's filter not applied, no e-mail run, no report owner, first parameter row
// lower, the filter panel shorter.
#include <QDate>
#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

#include "listings/model/cls2004ListaProp.h"
#include "listings/report/DonoRelatorioListagem.h"
#include "listings/run/EmailListagem.h"
#include "listings/run/RecursosExecucao.h"
#include "platform/grid/GridLayout.h"

class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTextEdit;
class QTimer;
class QToolBar;
class QToolButton;
class Cls2004ListaParSql;
class EcraParametros;
class EcraVisualizador;
class ar2004ListaNewCfg;
class cls2004ListaFazSQL;
namespace qx::db {
class Connection;
}

class frm2004ListaPreview : public QWidget, public DonoRelatorioListagem {
  Q_OBJECT
public:
  explicit frm2004ListaPreview(QWidget* parent = nullptr) : frm2004ListaPreview(false, parent) {}
  ~frm2004ListaPreview() override;

  // ---- set by the opener, in this order, before the window is shown
  std::shared_ptr<qx::db::Connection> AdoCn;      // none: the window opens its own (and closes it)
  QString ListagemLayout;                         // the design grid's layout string
  std::shared_ptr<Cls2004ListaParSql> Parametros; // preset parameters and the caller's filter
  bool AutoVer = false;                           // run at once without the filter screen
  QString Impressora;                             // the proposed printer
  qint32 NumeroListagem = 0;
  QString Ficheiro;                               // the name the export proposes
  bool UsoMail = false;                           // export the finished report as a PDF at once

  // ---- written by the report (its first record's e-mail columns)
  QString MailAdress, MailAssunto, MailNotas;
  bool MailPersonaliza = false;
  void setMailAdress(const QString& v) override { MailAdress = v; }
  void setFicheiro(const QString& v) override { Ficheiro = v; }
  void setUsoMail(bool v) override { UsoMail = v; }
  void setMailAssunto(const QString& v) override { MailAssunto = v; }
  void setMailNotas(const QString& v) override { MailNotas = v; }
  void setMailPersonaliza(bool v) override { MailPersonaliza = v; }

  bool Isolada() const { return m_isolada; }

  // Loads the window from its members and shows it: a child window of the main window (the
  // isolated one a window of its own), or modal over `dono`, returning when it closes.
  void Mostrar(QWidget* dono = nullptr, bool modal = false);
  // The load (Mostrar runs it; a test may run it before showing the window itself).
  void Form_Load();

  // ---- operations
  // Builds a new report and hands it to the viewer; False (after the error window) when it could not.
  bool RunReport();
  // Writes the report shown to a PDF file; False (after "ExportPDF:" in the error window) when it
  // could not be written, or when there was no report to write.
  bool CriarFicheiroPDF(const QString& MyNameFile);
  bool CarregarListagem();
  void PrepararEcraFiltro();
  QString ConstruirSQL(const QString& sql, QString& resumo);
  void Botao_Click(int index);
  void TBar_ButtonClick(const QString& chave);
  void DefinirModoFiltro(bool v);
  void VoltarEcraFiltro();
  void PersonalizarEmail();
  void btSendMail_Click(int index);
  bool EnviarMailCliente(const QString& anexo);
  void AlternarPainelEmail();
  void ExportarMapa(const QString& tipo, bool directo);
  void btAbout_Click();
  void AjustarJanela(bool centrar);
  // A key as the window sees it before its controls; True when it was consumed.
  bool Form_KeyDown(int tecla, Qt::KeyboardModifiers modificadores);

  // ---- state
  bool TemEmail = false;        // the SQL carries the e-mail tag
  bool ExecucaoEmail = false;   // the run was started by the e-mail command
  TextosEmail Envio;            // the e-mail texts of the last run
  const TextosEmail& EnvioLido() const { return m_envioLido; }  // as the tags give them
  QString ComandoSQL, SQLConstruido, ResumoParametros;
  qint32 TempoExecucao = 0;
  qx::grid::GridLayout GridEX1;  // the listing's design grid
  cls2004ListaProp& Propriedades() { return m_lista; }
  cls2004ListaFazSQL* FazSQL() const { return m_fazSQL.get(); }
  std::shared_ptr<ar2004ListaNewCfg> MapaNew() const { return m_mapa; }
  bool LigacaoPropria() const { return m_ligacaoPropria; }
  bool EcraFiltroVisivel() const;

  // ---- controls
  QToolBar* TBar;
  QFrame* frVer;
  QLabel* lblVer;
  QFrame* frMapa;
  QLabel* Label3;
  QFrame* Frame1;
  QLabel* lblFundoImg;
  QLabel* ImgLis;
  QLabel* LisNum;
  QLabel* LisVer;
  QLabel* LisData;
  QFrame* frTitulo;
  QLabel* lblTitulo;
  EcraParametros* frFiltro;
  QToolButton* btAbout;
  QProgressBar* Barra;
  QComboBox* ListaPrinters;
  QDateEdit* DtEmi;
  QSpinBox* TmpCn;
  QToolButton* Botao[4];
  EcraVisualizador* Visualizador;
  QFrame* frEmail;
  QFrame* FrSombra;
  QLineEdit* txtrMail[4];
  QTextEdit* MsgEmail;
  QToolButton* btSendMail[2];
  QToolButton* btExitEmail;
  QTimer* TimerAuto;

  // Called with every report that Imprimir prints, just before it prints (tests point its printer
  // at a PDF file).
  static std::function<void(ar2004ListaNewCfg&)>& AntesImprimir();
  static constexpr long ContextoAjuda = 9101;

protected:
  frm2004ListaPreview(bool isolada, QWidget* parent);
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  void InicializarEcra();
  void CarregarImagensListagem();
  void AjustarImagemListagem();
  void CarregarImpressoras();
  void PrepararRelatorio(ar2004ListaNewCfg& r, bool paraVer);
  void VisualizarAutomatico();
  void Carregado();
  void ComandoVisualizador(const QString& chave);
  void Form_Unload();
  QWidget* Moldura();
  void Fechar();
  void FocoNoEcra();

  bool m_isolada = false;
  bool m_carregada = false, m_descarregada = false;
  RecursosExecucao::Ocupado m_ocupado;
  bool m_ligacaoPropria = false;
  bool m_imagemListagem = false;
  cls2004ListaProp m_lista;
  std::unique_ptr<cls2004ListaFazSQL> m_fazSQL;
  std::shared_ptr<ar2004ListaNewCfg> m_mapa;
  TextosEmail m_envioLido;
  // What the opener gave, for each run to start from (the report writes its data's values over them).
  QString m_ficheiroInicial;
  bool m_usoMailInicial = false;
};

// The isolated report run window: the same window in its isolated mode.
class frm2004ListaModPrev : public frm2004ListaPreview {
  Q_OBJECT
public:
  explicit frm2004ListaModPrev(QWidget* parent = nullptr) : frm2004ListaPreview(true, parent) {}
  // The PDF writer of its e-mail panel.
  bool ExportPDF(const QString& nome) { return CriarFicheiroPDF(nome); }
};
