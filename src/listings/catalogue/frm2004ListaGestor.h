#pragma once
// "Gestão de Listagens", the catalogue of the listings of one company database: a child window of
// the main window with two faces in one frame. The list face shows every row of the listings table
// in a read-only grid dressed by saved views (form 30000) and the grid tools; the record face shows
// one listing, edits it in six modes, saves it with its allowed users in one transaction, deletes
// it, opens the editor its kind calls for, runs it, and writes it to a listing file.
//
// The window holds one properties object (PropListagem) and one hidden design grid (GridEX1) for the
// listing shown: the record face, the save, the editors and the export work on these two, and the
// design grid's layout string is what the save stores in ConfListagem.
//
// Opened by the shell after the current connection strings were switched to the chosen database:
// Abrir() creates a new window each time; several catalogues may be open at once.

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>

#include "gridviews/cls2004ViewGrelha.h"
#include "platform/grid/GridLayout.h"

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolBar;
class cls2004ListaFazSQL;
class cls2004ListaProp;
namespace qx::db {
class Connection;
class Recordset;
}
namespace qx::desktop {
class ButtonBar;
class DataCombo;
}
namespace qx::grid {
class GridControl;
}

class frm2004ListaGestor : public QWidget {
  Q_OBJECT
  // The screen module reads the window's public variables by name.
  Q_PROPERTY(int myWidth MEMBER myWidth)
  Q_PROPERTY(int myHeight MEMBER myHeight)
  Q_PROPERTY(QString BaseDados MEMBER BaseDados)

public:
  explicit frm2004ListaGestor(QWidget* parent = nullptr);
  ~frm2004ListaGestor() override;

  // A new catalogue on the current connection strings, loaded and shown as a child window of the
  // main window. A load that fails is thrown to the caller, the window gone and the main window's
  // count and toolbar as they were.
  static frm2004ListaGestor* Abrir();
  // Gives the shell the opener of the catalogue (RegistoJanelas); called at start-up and by tests.
  static void Registar();

  static constexpr qint32 IdJanela = 30000;  // the saved views of the catalogue
  static inline const QString Titulo = QStringLiteral("Gestão de Listagens");

  int myWidth = 11100;   // twips: initial and least width
  int myHeight = 7200;   // twips: initial and least height
  QString BaseDados;     // the database put before the table names (nothing sets it)

  // ---- window state
  bool FichaVisivel = true;        // the record face is shown (flipped by every face switch)
  bool FichaAlterada = false;      // a field of the record face was changed
  bool CodigoAlterado = false;     // the number field was edited and not yet looked up
  bool MudancaCodigo = false;      // a supervisor's renumbering is under way
  bool FichaNova = false;          // the record face holds a new listing not yet stored
  int ModoActual = -1;             // the record face's mode (1 to 6), -1 for none
  QString TextoModo;               // the text of the current operation
  bool ControloAlteracoes = false; // change tracking of the record face is on
  bool JanelaActivada = false;     // the window was activated at least once
  qint32 NumeroAnterior = 0;       // NumListagem of the row shown, 0 for a new listing

  // ---- what the window holds for the listing shown
  qx::grid::GridLayout GridEX1;                  // the hidden design grid
  cls2004ListaProp& PropListagem();              // created on first use
  // The listing shown cannot be written back: its design's SQL could not be read. Saving and
  // editing it are refused; showing it leaves the design as stored.
  bool DesenhoProtegido() const { return m_protegido; }

  std::shared_ptr<qx::db::Connection> AdoCn;     // the working connection (Principal::StrLigacao)
  std::unique_ptr<qx::db::Connection> adoMt;     // the users table (Principal::StrLigacaoBD)
  std::unique_ptr<qx::db::Recordset> adoRst;     // the list query
  QString NomeTabela() const { return m_tabela; }

  // ---- frame and list face
  void Form_Load();
  void Form_Activate();
  void ConstruirGrelha(bool usarVista);
  void MostrarGrelha();
  bool LerRegisto(bool mostrar, bool sincronizar);
  void MoverRegisto(int direccao);
  void AnularFicha();
  void NovaFicha();
  void PesquisarListagem();
  void DataPesquisa_Validate();
  QString ValorColunaLista(const QString& chave);
  void DesactivarFerramentasLista();
  void ConfigurarColunaMenu();
  void DimensionarJanela(bool maximizar);
  void ImprimirGrelha(bool imprimir);
  void TBar_ButtonClick(const QString& chave);
  void BTBar_GroupClick(const QString& grupo);
  void BTBar_ItemClick(const QString& item);
  void Botao_Click(int indice);
  // A key as the window sees it before its controls; true when the window consumed it.
  bool TeclaJanela(int tecla, Qt::KeyboardModifiers mods, QWidget* foco);
  QAction* BotaoBarra(const QString& chave) const;
  // The list query, with the view's filter when it is not blank.
  static QString SQLLista(const QString& tabela, const QString& filtro);

  // ---- record face
  void PreencherListas();
  void PosicionarFicha(qx::db::Recordset* rs, bool nova, qint32 numero, bool sincronizar);
  void PrepararNovaFicha(qint32 numero);
  void CarregarFicha(qx::db::Recordset& rs, bool sincronizar);
  void LimparFicha(qint32 numero);
  void MostrarFicha(qx::db::Recordset& rs, bool sincronizar);
  void ModoFicha(int modo);
  void ActivarCampos(bool activo);
  void ActivarSeparador(int separador, bool activo);
  void MarcarAlteracao();
  void MarcarCodigoAlterado();
  bool VerificarCodigo(bool renumerar);
  void PosicionarGrelha();
  void SeleccionarImpressora(const QString& nome);
  // The number box being left: `cancelar` keeps the focus in it.
  void EcrCodigo_Validate(bool& cancelar);
  void lblCodigo_Click();
  void ecrFlag_Click(int indice);
  void chkImp_Click();
  qint32 Numero() const;
  void setNumero(qint32 n);
  // The texts of the text boxes by index (0 to 6).
  QString Texto(int indice) const;
  void setTexto(int indice, const QString& texto);
  static QString TextoDoModo(int modo);

  // ---- rows of the listings table
  void GravarFicha(bool registar);
  bool GravarListagem(bool nova, bool registar);
  void GravarUtilizadores();
  void CarregarUtilizadores();
  void EliminarListagem();
  QString NumeroVizinho(long linhas);
  QString VizinhoDaFicha(long linhas);
  QString NomeImpressora() const;
  void ActualizarTabela();
  QStringList CodigosUtilizadores() const { return m_codigos; }

  // ---- editing by kind, running, files
  void btEditar_Click();
  void btProp_Click();
  void FichaParaPropriedades();
  void EditarSQL();
  void EditarDesenho();
  void EditarComando(qint16 uso);
  void ExecutarComandoSQL();
  void AbrirListagem();
  void ExportarListagem();
  void AbrirImportacao();
  void AbrirPackImportar();
  void AbrirPackExportar();
  // The listing file proposed for a listing: the application's letter and the number, five digits
  // at least ("F00012" for listing 12 of this system).
  static QString NomeFicheiroListagem(qint32 appId, qint32 numero);

  // ---- controls (names as the window's design has them; arrays by index)
  QToolBar* TBar;
  qx::desktop::DataCombo* cbViews;
  QFrame* frBTBar;
  qx::desktop::ButtonBar* BTBar;
  QFrame* FrGrid;
  QLabel* lblTitulo[2];
  QLabel* ImgLista;
  qx::grid::GridControl* GridDados;
  QFrame* FrDados;
  QFrame* FrFicha;
  QComboBox* DataPesquisa;
  QLabel* LblPesquisa;
  QPushButton* botao[6];
  QLabel* lblCodigo;
  QLineEdit* EcrCodigo;
  QLabel* imgStatus;
  QTabWidget* EcrTab;
  QFrame* frEcrTab[1];
  QDateEdit* EcrData[1];
  QComboBox* EcrForm;
  QComboBox* EcrMenu;
  QCheckBox* chkImp;
  QComboBox* ListPrinter;
  QCheckBox* ecrFlag[3];
  QFrame* Frsql;
  QComboBox* Ecrlist[3];
  QLineEdit* EcrValor[1];
  QListWidget* ListUsers;
  QPushButton* btEditar;
  QPushButton* btProp;
  QWidget* EcrTxt[7];  // QLineEdit, except 5 and 6 (QPlainTextEdit)

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

private:
  void LimparPaineisEstado();
  void construirLista();
  void construirFicha();
  void construirBarras();
  void ligarAlteracoes();
  void cbViews_Change();
  void aplicarColunas();
  void aspectoInicial();
  void preencherPesquisa();
  bool perguntarContinuar(const QString& texto);
  bool alteracoesPendentes() const;
  bool podeFechar();
  void fecharLigacoes();
  void alteracaoCampo();
  int indiceEscolhido(const QComboBox* c) const;
  void escolherIndice(QComboBox* c, int indice);
  bool recusarProtegida();
  void registarOperacao(qint16 operacao);
  void activarBotoes(bool gravar, bool anular, bool eliminar, bool novo, bool fechar);
  void eliminarNaLista(int linhaEliminada, long linhasAntes);
  QWidget* moldura();

  QString m_tabela;                // the listings table
  QString m_tabelaUsers;           // the users-per-listing table
  std::unique_ptr<cls2004ListaProp> m_prop;
  std::unique_ptr<cls2004ListaFazSQL> m_fazSQL;
  cls2004ViewGrelha m_vista;
  QStringList m_codigos;
  QString m_sqlExecutar;           // the listing SQL taken after an SQL edit
  bool m_protegido = false;
  bool m_carregada = false;
  bool m_contada = false;          // counted in the main window's Tag
  bool m_aConstruir = false;       // the list is being built: the views combo's change is its own
  bool m_fechando = false;
};
