#pragma once
// "Visualizar Listagem": the window in which a data-list listing runs. Three screens share it: the
// parameter screen (the listing's card, title and parameters), the result grid (the rows of the
// listing's statement under the grid toolbar and the button bar, with saved views, filter, find,
// sort, groups and editable columns) and the preview of the grid printed as a report. The window
// tags of the listing's SQL set up its button bar, a date period, hidden columns and the columns the
// rules receive.
//
// The opener (cls2004ListaVer, through the registration of Registo.h) creates one window per run
// request, sets the public members in their order and calls Mostrar; the window reads them when it
// loads. Any number of these windows may be open; each counts itself among the main window's listing
// windows, which keep the main toolbar hidden while any is open.
//
// The isolated variant (frm06VerModLista) is this window in its isolated mode: it reads no window
// tags (no period, no hidden columns, no editing, no rules), has neither the CSV export nor the about
// box, and its button bar has one group.
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

#include "listings/model/cls2004ListaProp.h"
#include "listings/run/EtiquetasJanela.h"
#include "listings/run/RecursosExecucao.h"
#include "platform/grid/GridLayout.h"

class QAction;
class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class QToolBar;
class Cls2004ListaParSql;
class EcraParametros;
class EcraVisualizador;
class GrelhaResultado;
class ar2004Mapas;
class cls06Regra;
class cls2004ListaFazSQL;
class cls2004ViewGrelha;
namespace qx::db {
class Connection;
}
namespace qx::desktop {
class ButtonBar;
class DataCombo;
}
namespace qx::grid {
class GridControl;
}

class frm06VerListagem : public QWidget {
  Q_OBJECT
  // Read by the screen module (twips).
  Q_PROPERTY(int myWidth MEMBER myWidth)
  Q_PROPERTY(int myHeight MEMBER myHeight)
public:
  explicit frm06VerListagem(QWidget* parent = nullptr) : frm06VerListagem(false, parent) {}
  ~frm06VerListagem() override;

  // ---- set by the opener, in this order, before the window is shown
  std::shared_ptr<qx::db::Connection> AdoCn;      // none: the window opens its own (and closes it)
  QString ListagemLayout;                         // the design grid's layout string
  std::shared_ptr<Cls2004ListaParSql> Parametros; // preset parameters and the caller's words
  bool AutoVer = false;                           // the caller asks for the listing to run at once
  QString Impressora;                             // normalised to an installed printer, not used
  qint32 NumeroListagem = 0;                      // also the window id of the grid's saved views
  QString Ficheiro;                               // not read
  int myWidth = 11000, myHeight = 7200;           // the window's size in twips

  bool Isolada() const { return m_isolada; }

  // Loads the window from its members and shows it as a child window of the main window. A failure
  // of the load itself (the window's own connection cannot be opened) is thrown; the window is not
  // shown then.
  void Mostrar();
  void Form_Load();

  // ---- operations
  bool CarregarListagem();
  // Reads the window tags (not in the isolated window) and builds the parameter screen; the number
  // of parameters shown.
  int PrepararEcraFiltro();
  // The run: the statement composed from the parameter screen, its macro commands run, its final
  // statement cleaned and its alias map built; then the grid is set up with the saved views.
  void ListarDados();
  // The grid set-up with saved views (300 ms after a run).
  void Timer1_Timer();
  bool InicializaGrelha(bool bInicial);
  // 0 the parameter screen, 1 the grid, 2 the preview.
  void MudarModo(int modo);
  int Modo() const { return m_modo; }
  // The grid as a report: printed without a print dialog, or previewed (mode 2).
  void ImprimirGrelha(bool imprimir);
  void MostrarMapa(const std::shared_ptr<ar2004Mapas>& mapa);
  void ExportarMapa(const QString& tipo);
  void ImprimirMapa();
  void MostrarSobre();
  void ExportarCSV();
  void Botao_Click(int index);
  void TbarPar_ButtonClick(const QString& chave);
  void TBar_ButtonClick(const QString& chave);
  void BTBar_ItemClick(const QString& grupo, const QString& item);
  void cbViews_Change();
  void AjustarJanela();
  // A key as the window sees it before its controls; True when it was consumed.
  bool Form_KeyDown(int tecla, Qt::KeyboardModifiers modificadores);

  // ---- state
  QString ComandoSQL;
  bool TemEcraFiltro = false;
  EtiquetasJanela Etiquetas;  // the window tags (left as they are in the isolated window)
  qx::grid::GridLayout GridLista;  // the listing's design grid
  cls2004ListaProp& Propriedades() { return m_lista; }
  cls2004ListaFazSQL* obCmdSQL() const { return m_fazSQL.get(); }
  GrelhaResultado* Resultado() const { return m_resultado; }
  cls2004ViewGrelha* Vista() const { return m_vista.get(); }
  cls06Regra* Regras() const { return m_regras.get(); }
  std::shared_ptr<ar2004Mapas> Mapa() const { return m_mapa; }
  bool LigacaoPropria() const { return m_ligacaoPropria; }
  QAction* BotaoTBar(const QString& chave) const;
  QAction* BotaoTbarPar(const QString& chave) const;

  // ---- controls
  QToolBar* TbarPar;
  QToolBar* TBar;
  QFrame* frVer;
  QLabel* lblVer;
  QFrame* frMapa;
  QLabel* lblFundoImg;
  QLabel* ImgLis;
  QLabel* LisNum;
  QLabel* LisVer;
  QLabel* LisData;
  QFrame* frTitulo;
  QLabel* lblTitulo[2];  // 0 over the grid, 1 on the parameter screen
  EcraParametros* frFiltro;
  QPushButton* btAbout;
  QProgressBar* Barra;
  QPushButton* Botao[2];  // "&Lista de Dados (F12)", "&Fechar"
  QFrame* FrBTBar;
  qx::desktop::ButtonBar* BTBar;
  QFrame* FrDados;
  QLabel* ImgLista;
  qx::grid::GridControl* GridEX1;
  qx::desktop::DataCombo* cbViews;
  EcraVisualizador* Visualizador;
  QTimer* Timer1;
  QTimer* TimerAuto;

  // Called with every grid report that IMPRIMIR prints, just before it prints (tests point its
  // printer at a PDF file).
  static std::function<void(ar2004Mapas&)>& AntesImprimir();
  static constexpr long ContextoAjuda = 0;

protected:
  frm06VerListagem(bool isolada, QWidget* parent);
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  void InicializarEcra();
  void CarregarImagensListagem();
  void ListarAuto();
  void AjustarMolduras();
  void Form_Unload();
  QWidget* Moldura();
  void Fechar();

  bool m_isolada = false;
  bool m_carregada = false, m_descarregada = false;
  RecursosExecucao::Ocupado m_ocupado;
  bool m_ligacaoPropria = false;
  bool m_limpandoVistas = false;
  bool m_imagemListagem = false;
  int m_modo = 0;
  cls2004ListaProp m_lista;
  std::unique_ptr<cls2004ListaFazSQL> m_fazSQL;
  std::unique_ptr<cls06Regra> m_regras;
  std::unique_ptr<cls2004ViewGrelha> m_vista;
  GrelhaResultado* m_resultado = nullptr;
  std::shared_ptr<ar2004Mapas> m_mapa;
};

// The isolated grid run window: the same window in its isolated mode.
class frm06VerModLista : public frm06VerListagem {
  Q_OBJECT
public:
  explicit frm06VerModLista(QWidget* parent = nullptr) : frm06VerListagem(true, parent) {}
};
