#pragma once
// "Pré-Visualização de Mapas v2": the test run of the listing being designed, as it stands on the
// design surface, without storing anything. The filter screen asks the parameters of the listing's
// SQL; the run composes the SQL, builds the listing's report and shows it on the viewer screen (zoom,
// page moves, contents pane, print, page set-up, export); or the report is printed at once.
//
// The page designer opens it modal: it sets NumeroListagem, AdoCn and ListagemLayout (the design just
// written into the transfer grid) and runs exec(). Nothing is read back. Closing drops the temporary
// tables of every run and print of the window on AdoCn, which stays open.
//
// The parameter screen and the viewer screen are the report run window's components (listings/run),
// set to this window's differences. The earlier designer's test window (frm2004ListaTeste) is this
// window with its own Opcoes.
#include <QDialog>
#include <QString>
#include <functional>
#include <memory>

#include "listings/model/cls2004ListaProp.h"
#include "listings/run/EcraVisualizador.h"
#include "listings/run/RecursosExecucao.h"
#include "platform/grid/GridLayout.h"

class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QToolBar;
class Cls2004ListaParSql;
class EcraParametros;
class ar2004ListaNewCfg;
class cls2004ListaFazSQL;
namespace qx::db {
class Connection;
}

class frm2004ListaNewTeste : public QDialog {
  Q_OBJECT
public:
  // What the two test windows do differently.
  struct Opcoes {
    QString Nome;                 // the window's object name
    QString Titulo;               // the caption until the listing's title replaces it
    int AlturaFiltro = 3795;      // twips: the parameter area's height
    // A failing parameter shows "Preparar Ecrã de Filtro." and the next one is built; else the
    // building ends there, with the load's error window.
    bool ContinuarAposFalha = true;
    // A listing that could not be loaded can still be run from the toolbar and F12 (with an empty
    // SQL, whose report then reports its own failure); else they are off with the panel's buttons.
    bool ExecutarInvalida = false;
    EcraVisualizador::Opcoes Visualizador;
    // A new report of the window's builder, for each preview and print.
    std::function<std::shared_ptr<ar2004ListaNewCfg>()> NovoRelatorio;
  };
  static Opcoes OpcoesListagem();

  explicit frm2004ListaNewTeste(QWidget* parent = nullptr);
  ~frm2004ListaNewTeste() override;
  const Opcoes& opcoes() const { return m_opcoes; }

  // ---- set by the designer before the window is shown
  qint32 NumeroListagem = 0;
  std::shared_ptr<qx::db::Connection> AdoCn;       // the designer's; never opened or closed here
  QString ListagemLayout;                          // the design as a layout string
  std::shared_ptr<Cls2004ListaParSql> Parametros;  // preset values; the designer sets none

  // The load (showing the window runs it; a test may run it first).
  void Form_Load();

  // ---- operations
  bool CarregarListagem();
  void PrepararEcraFiltro();
  QString ConstruirSQL(const QString& sql, QString& resumo);
  // Builds a new report from SQLConstruido and hands it to the viewer; False (after the error
  // window) when it could not.
  bool RunReport();
  void Botao_Click(int index);
  void TBar_ButtonClick(const QString& chave);
  void VoltarEcraFiltro();
  // The save dialog of the kind, then the viewer's pages (or its report's) into the file chosen.
  void Exportar(const QString& tipo);
  // A key as the window sees it before its controls; True when it was consumed.
  bool Form_KeyDown(int tecla);
  bool EcraFiltroVisivel() const;

  // ---- state
  QString ComandoSQL, SQLConstruido, ResumoParametros;
  qx::grid::GridLayout GridEX1;  // the design
  cls2004ListaProp& PropListagem() { return m_lista; }
  cls2004ListaFazSQL* FazSQLFiltro() const { return m_fazFiltro.get(); }
  cls2004ListaFazSQL* FazSQLComandos() const { return m_fazComandos.get(); }
  std::shared_ptr<ar2004ListaNewCfg> Mapa() const { return m_mapa; }

  // ---- controls
  QToolBar* TBar;
  QFrame* frVer;
  QFrame* frMapa;
  QFrame* FrTitulo;
  QLabel* lblTitulo;
  QLineEdit* LisNum;
  QLineEdit* LisVer;
  QDateEdit* LisData;
  EcraParametros* frFiltro;
  QDateEdit* DtEmi;
  QSpinBox* TmpCn;
  QProgressBar* Barra;
  QPushButton* Botao[3];
  EcraVisualizador* Visualizador;  // Toolbar1, arv, ListZoom, NumPag, PagDe, MaxPag

  // Called with every report that "&Imprimir" prints, just before it prints (tests point its
  // printer at a file).
  static std::function<void(ar2004ListaNewCfg&)>& AntesImprimir();
  static constexpr long ContextoAjuda = 13113;

protected:
  frm2004ListaNewTeste(const Opcoes& opcoes, QWidget* parent);
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
  void done(int r) override;

private:
  void InicializarEcra();
  void PrepararRelatorio(ar2004ListaNewCfg& r);
  void Carregado();
  void ComandoVisualizador(const QString& chave);
  void AjustarJanela();
  void Form_Unload();

  Opcoes m_opcoes;
  bool m_carregada = false, m_descarregada = false;
  RecursosExecucao::Ocupado m_ocupado;
  cls2004ListaProp m_lista;
  std::unique_ptr<cls2004ListaFazSQL> m_fazFiltro, m_fazComandos;
  std::shared_ptr<ar2004ListaNewCfg> m_mapa;
};
