#pragma once
// The page designer of a listing of the page-design kind: a maximised modal window over the
// catalogue. The catalogue sets AdoCn, NumListagem, NomeListagem and TemListagem (a design waiting
// in the carrier grid), shows it, and reads TemListagem back: True only when the user left with
// "Sair e Guardar &Listagem", the design then standing in the carrier grid.
//
// The window is a view over EstadoDesenho, which holds the design and every rule of it.

#include <QDialog>
#include <QPointer>
#include <array>
#include <memory>

#include "listings/designer/EstadoDesenho.h"

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QStackedWidget;
class QTabWidget;
class QToolBar;
class QToolButton;
class ReguaCanvas;
class SuperficieCanvas;
class frm2004ListaNewTeste;
namespace qx::db {
class Connection;
}

class frm2004ListaEditNew : public QDialog {
  Q_OBJECT
public:
  explicit frm2004ListaEditNew(QWidget* parent = nullptr);
  ~frm2004ListaEditNew() override;

  // --- The opener's fields.
  std::shared_ptr<qx::db::Connection> AdoCn;  // the catalogue's; the test run and the testers use it
  qint32 NumListagem() const { return m_estado->NumListagem; }
  void setNumListagem(qint32 v) { m_estado->NumListagem = v; }
  QString NomeListagem() const { return m_estado->NomeListagem; }
  void setNomeListagem(const QString& v) { m_estado->NomeListagem = v; }
  bool TemListagem() const { return m_estado->TemListagem; }
  void setTemListagem(bool v) { m_estado->TemListagem = v; }

  // The window's load (run once before the window is first shown).
  void Carregar();
  EstadoDesenho& Estado() { return *m_estado; }
  SuperficieCanvas& Superficie() { return *m_superficie; }

  // --- Commands, as the menus, the toolbar and the keys run them.
  void NovoMapa();
  void AbrirFicheiro();
  void GuardarFicheiro(bool bPerguntar);
  void GuardarModelo();
  void SairEGuardar();
  void Sair();
  void Propriedades();
  void EditarSQL();
  // "Visualizar Listagem": the design as it stands, run in the test window.
  virtual void VerListagem();
  // The test window "Visualizar Listagem" opens (the earlier designer's is its own).
  virtual std::unique_ptr<frm2004ListaNewTeste> NovoTeste();
  void AplicarSeccao();
  void AplicarCampo();
  void BotaoFerramenta(const QString& chave);
  void MenuFerramenta(const QString& chave, const QString& texto);
  void EliminarComPergunta();
  void EscolherCor(int i);
  void EscolherLetra();
  void EscolherImagem();
  void EditarTextoLongo(int i);
  void TestarTextoEspecial();
  void MostrarPainel(int painel, bool mostrar);  // 0 section, 1 field list, 2 field properties
  // A control dropped on the bar under the title row at x pixels: a pane docks there (30 twips below
  // the bar's top, the next layout keeping its left); any other control changes nothing. Only where
  // the options let the panes be dragged.
  void LargarNaBarra(QWidget* controlo, int x);
  // The scroll bars sized to the page and the vertical one on band `banda`'s title bar. No handler
  // calls it: the layout gives the bars their range (GeometriaDesenho::BarraDaPagina).
  void AjustarBarrasDeslocamento(int banda);

  // --- Controls the tests reach.
  QListWidget* ListObj = nullptr;
  QComboBox* ListSeccao = nullptr;
  QComboBox* ListCampo = nullptr;
  QComboBox* SecListaCampos = nullptr;
  QTabWidget* TabSeccao = nullptr;
  QTabWidget* TabCampo = nullptr;
  QLineEdit* NomeMapa = nullptr;
  QLabel* Titulo = nullptr;
  QGroupBox* frPag = nullptr;
  QGroupBox* frCampos = nullptr;
  QGroupBox* frProp = nullptr;
  QAction* mnuSairGuardar = nullptr;
  QAction* mnuVerProp = nullptr;
  QToolBar* Toolbar1 = nullptr;
  QLabel* LblLetra = nullptr;
  std::array<QLabel*, 2> LblCor{};
  QDoubleSpinBox* EcrNum = nullptr;
  std::array<QDoubleSpinBox*, 7> valor{};
  QDoubleSpinBox* EcrLargPag = nullptr;
  std::array<QLineEdit*, 3> EcrTxt{};
  QPlainTextEdit* txtSQL = nullptr;
  QComboBox* ListHoriz = nullptr;
  QLineEdit* ListLocal = nullptr;

protected:
  // The window set up by the options (the earlier designer is this window with its own).
  frm2004ListaEditNew(OpcoesDesenhador opcoes, QWidget* parent);
  const OpcoesDesenhador& Opcoes() const { return m_estado->Opcoes; }

  void resizeEvent(QResizeEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

public slots:
  void reject() override;

private:
  void criarMenus();
  void criarBarra();
  void criarPainelSeccao();
  void criarPainelCampos();
  void criarPainelPropriedades();
  void criarCanvas();
  void ligarEstado();
  void layout();
  int empilhar();  // the stacked height, in twips
  void mostrarSeccao();
  void mostrarCampo();
  void mostrarCabecalho();
  void mostrarLista();
  void mostrarCampos();
  void ferramentas(bool multiSeleccao);
  bool tecla(QKeyEvent* k);
  void premirObjecto(int n, QPointF ponto, Qt::KeyboardModifiers m);
  void largarObjecto(int n, QPoint global);
  void escolherSeccao(int i);
  // "Sair e Guardar &Listagem" is shown while the window, opened with a design, may hand one back.
  void mostrarSairGuardar();
  // The field pane as a load leaves it: its first tab shown, the other tabs' frames disabled.
  void abasCampoIniciais();

  std::unique_ptr<EstadoDesenho> m_estado;
  SuperficieCanvas* m_superficie = nullptr;
  QWidget* m_cliente = nullptr;
  QMenuBar* m_menus = nullptr;
  QToolBar* Toolbar2 = nullptr;
  QLabel* m_barra = nullptr;
  QWidget* m_limites = nullptr;
  ReguaCanvas* m_cabeca = nullptr;
  QScrollBar* vBarra = nullptr;
  QScrollBar* Hbarra = nullptr;
  QList<QAction*> m_alinhamento;
  QAction* mnuVerPag = nullptr;
  QAction* mnuVerCampos = nullptr;
  QAction* mnuEditarIr = nullptr;
  QPointF m_pega;
  QWidget* m_painelArrastado = nullptr;
  bool m_paineisAcoplados = false;  // a pane was docked: the layout keeps the panes' lefts
  bool m_carregada = false;
  bool m_comDesenho = false;  // opened with a design, and no new design made since
  bool m_saidaExplicita = false;
  bool m_aMostrar = false;

  // Section pane.
  QDoubleSpinBox* EcrAltSec = nullptr;
  QComboBox* SaltoPagina = nullptr;
  QCheckBox* PodeCrescer = nullptr;
  QCheckBox* SecVisivel = nullptr;
  QCheckBox* Colunas = nullptr;
  QDoubleSpinBox* NumColunas = nullptr;
  QComboBox* DirColunas = nullptr;
  QDoubleSpinBox* EspColunas = nullptr;
  QComboBox* newColumn = nullptr;
  QCheckBox* ManterJunto = nullptr;
  QComboBox* JuntoCom = nullptr;
  QComboBox* Repetir = nullptr;
  QCheckBox* Seguido = nullptr;
  std::array<QDoubleSpinBox*, 3> EcrMarg{};  // superior, esquerda, inferior
  std::array<QRadioButton*, 2> optImp{};
  QCheckBox* chkAutoVer = nullptr;
  QCheckBox* chkAutoVerDisable = nullptr;
  std::array<QLineEdit*, 4> EcrProp{};
  QComboBox* EcrForm = nullptr;
  QComboBox* EcrMenu = nullptr;
  QDateEdit* DtProp = nullptr;

  // Field property pane.
  QLineEdit* ListTipo = nullptr;
  QCheckBox* chkBar = nullptr;
  QCheckBox* chkPag = nullptr;
  QLabel* lblTipo = nullptr;
  QStackedWidget* m_lugarFormato = nullptr;
  QComboBox* TipoBAR = nullptr;
  QComboBox* ListVisivel = nullptr;
  QComboBox* ListVert = nullptr;
  QStackedWidget* m_lugarRotacao = nullptr;
  QComboBox* ListRotBar = nullptr;
  QCheckBox* chkTransp = nullptr;
  QCheckBox* chkBorder = nullptr;
  QCheckBox* chkLinha = nullptr;
  QCheckBox* chkImagem = nullptr;
  QPushButton* btPicture = nullptr;
  QCheckBox* chkAjusta = nullptr;
  QComboBox* TotalFuncao = nullptr;
  QComboBox* TotalGrupo = nullptr;
  QComboBox* FazResumo = nullptr;
  QComboBox* TipoResumo = nullptr;
  QCheckBox* chkEspecial = nullptr;
  QCheckBox* Extenso = nullptr;
  std::array<QCheckBox*, 5> ecrFlag{};
};
