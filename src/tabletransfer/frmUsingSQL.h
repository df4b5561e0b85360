#pragma once
#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>

class QCheckBox;
class QComboBox;
class QFrame;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QToolButton;
class frm2004Preview;

namespace qx::db {
class Connection;
class Recordset;
} // namespace qx::db
namespace qx::grid { class GridControl; }

// "Utilizar T-SQL": the SQL console. The administrator picks a database of the server, types free
// T-SQL and runs it as a query, whose rows show in a grid where they can be changed, or as a command,
// whose count of rows is reported. The work goes on inside a transaction that "&Gravar Alterações"
// commits and "&Anular Alterações" rolls back, unless transactions are switched off; it is rolled
// back without a question when the window closes, when the focus returns to the database list, when
// transactions are switched off and when a new time-out is applied. The text is sent to the server
// exactly as typed: running it is the window's job.
//
// One instance for the program, a child window of the main window, shown maximised. While a database
// is chosen the program's current connection string names it; closing writes back the string found
// when the window opened.
class frmUsingSQL : public QWidget {
  Q_OBJECT
public:
  explicit frmUsingSQL(QWidget* parent = nullptr);
  ~frmUsingSQL() override;

  // Shows the single instance maximised, creating it when none is open, and brings it forward.
  static frmUsingSQL* Mostrar();
  static frmUsingSQL* Instancia();
  // Brings the window in front of the other child windows, with the focus.
  void Activar();

  // ---- the console (its events, as the user's actions run them) ----
  void Form_Load();
  bool CarregarBasesDados();
  // A click on an entry of the database list.
  void EscolherBaseDados(const QString& nome);
  // The focus enters the database list: the work is rolled back and the database left.
  void SairBaseDados();
  // The time-out button.
  void AplicarTempo();
  // A click on the transaction box.
  void MudarTransaccoes();
  void GravarAlteracoes();
  void AnularAlteracoes();
  // "&SELECT" and "&EXECUTE".
  void ExecutarSelect();
  void ExecutarComando();
  // The history entry (or what was typed there) into the SQL text.
  void RecuperarComando();
  void ActivarControlos(bool activar);
  // Whether transactions are in use (the box unticked).
  bool Transaccoes() const;

  // ---- the aids ----
  bool CarregarListaTabelas();
  void CarregarCampos();
  void InserirCampo();
  void InserirTodosCampos();
  void InserirTabela();
  void CarregarComandosSQL();
  // The template (or what was typed there) into the SQL text.
  void InserirModelo();
  void MostrarAjudaSQL();
  // Grid tool i (0 to 6).
  void FerramentaGrelha(int i);
  void ImprimirListaCampos();

  qx::db::Connection* AdoCn() const { return m_adoCn.get(); }
  qx::db::Recordset* adoRst() const { return m_adoRst.get(); }
  QString LigacaoAnterior() const { return m_ligacaoAnterior; }
  frm2004Preview* JanelaPrevisualizar() const;

  QPushButton* Command1;  // &SELECT
  QPushButton* Command2;  // &EXECUTE
  QPushButton* Command3;  // &Gravar Alterações
  QPushButton* Command4;  // &Anular Alterações
  QPushButton* Command5;  // &Terminar
  QFrame* FrLigar;
  QComboBox* ListaBDS;
  QSpinBox* TimeOut;
  QToolButton* btTime;
  QCheckBox* chkTrans;
  QToolButton* Command6;
  QComboBox* Combo1;
  QPlainTextEdit* TxtSQL;
  QFrame* frBD;
  QComboBox* ListaTabelas;
  QListWidget* ListaCampos;
  QToolButton* Botao[7];
  QToolButton* Command7;
  QComboBox* ListaSQL;
  QToolButton* btHelp;
  qx::grid::GridControl* grelha;

  QSize sizeHint() const override;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

private:
  void Terminar();
  void inserirTexto(const QString& texto);
  void fecharLigacao();
  void cor(QWidget* w, bool activo);
  bool m_carregada = false;
  bool m_fechada = false;
  QString m_ligacaoAnterior;
  std::unique_ptr<qx::db::Connection> m_adoCn;
  std::unique_ptr<qx::db::Recordset> m_adoRst;
  QPointer<frm2004Preview> m_preview;
  static QPointer<frmUsingSQL> s_instancia;
};
