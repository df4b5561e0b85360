#pragma once
#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>

class QAction;
class QFrame;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTimer;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace qx::db { class Connection; }

// "Gestão e Manutenção de Bases de Dados": the server's databases as a tree (tables and views under
// each database, read when its node is first opened), a status panel for the chosen database and the
// toolbar that starts every database operation of the console on it. One instance for the program,
// shown as a child window of the main window; it keeps its own connection to the server, which is on
// the master database between steps, so the tree never holds a database "in use".
class frmListaBD : public QWidget {
  Q_OBJECT
public:
  explicit frmListaBD(QWidget* parent = nullptr);
  ~frmListaBD() override;

  // Shows the single instance as a child window of the main window, creating it when none is open,
  // and brings it forward; the window it shows.
  static frmListaBD* Mostrar();
  // The open instance, if any.
  static frmListaBD* Instancia();

  // Tree node kinds, as their tags say ("XD:"/"BD:" database, "XT:" placeholder, "TB:" table,
  // "VW:" view), and the pictures of ImageList1.
  enum Imagem { ImgNenhuma = 1, ImgTabela = 2, ImgVista = 3, ImgSistema = 4, ImgAplicacao = 5, ImgSemAcesso = 6 };
  static constexpr int PapelChave = Qt::UserRole;
  static constexpr int PapelTag = Qt::UserRole + 1;
  static constexpr int PapelImagem = Qt::UserRole + 2;

  // The current database (on which the commands act) and whether it is a system database.
  QString NomeBDActual;
  bool BDSistema = false;
  // The window's own connection.
  qx::db::Connection* AdoCn() const { return m_adoCn.get(); }

  // Rebuilds Principal::StrLigacao for the logged-in user on the master database and (re)opens the
  // window's connection with it; failures go to the caller.
  void LigarServidor();
  void CarregarListaBD();
  // Reads the tables and views of a database under its node; False when nothing was read (the panel
  // shows a database that is not online, or the read failed), so the node can be read again.
  bool CarregarTabelasBD(const QString& nomeBD);
  void MostrarInfoBD(const QString& nomeBD);
  void MostrarPainelBD(bool bd);

  // The tree's events, also what a click or an expander does.
  void TreeBD_Expand(QTreeWidgetItem* node);
  void TreeBD_NodeClick(QTreeWidgetItem* node);
  // The node of a database, table or view by key (nullptr when none).
  QTreeWidgetItem* No(const QString& chave) const;

  // The toolbar: a click on the button of that key (upper-cased), as the user's click does.
  void TBar_ButtonClick(const QString& chave);
  QAction* Botao(const QString& chave) const;

  void MostrarPropriedadesBD();
  void AnexarBD();
  void DesligarBD();
  void ImportarTabelas();
  void ExportarTabelas();
  void ManutencaoTabelas();
  void GerarFicheiroAcesso();
  void AbrirListagens();
  void ComandoVazio() {}
  // Closes the window (its frame inside the main window).
  void Fechar();

  QToolBar* TBar;
  QFrame* FRDados;
  QLabel* lblTitulo;
  QTreeWidget* TreeBD;
  QFrame* frTapa;
  QLabel* LblTapa;
  QProgressBar* Barra;
  QFrame* FrProp;
  QTabWidget* SSTabPro;
  QLabel* lblBD;
  QFrame* frBd;
  QLabel* bdNome;
  QLabel* bdErro;
  QLabel* Label1[4];
  QLabel* bdTamanho;
  QLabel* bdLivre;
  QLabel* bdFile;
  QLabel* bdSegura;
  QProgressBar* BarraBd;
  QLabel* LblTab;
  QFrame* frTab;
  QListWidget* ListaCampos;
  QPushButton* Botao0;
  QTimer* Timer1;

  // The window's minimum and first size, in twips.
  static constexpr int LarguraMinima = 6000;
  static constexpr int AlturaMinima = 4000;

  QSize sizeHint() const override;

protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  void Form_Load();
  void PrepararEcra();
  void DisporControlos(bool centrar);
  void MostrarTabela(const QString& nomeTabela) { (void)nomeTabela; }
  void tornarActual(QTreeWidgetItem* noBD);
  void mostrarCobertura(bool mostrar);

  std::unique_ptr<qx::db::Connection> m_adoCn;
  QTreeWidgetItem* m_mudouPorSeleccao = nullptr;
  static QPointer<frmListaBD> s_instancia;
};
