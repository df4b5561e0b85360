#pragma once
// "Editor de Comandos SQL": the window in which a listing's SQL is written (EditorComandoListagem
// says how callers use it). Page 0 carries the writing aids (statement templates wrapped as command
// blocks, snippets, the parameter-field template, an empty command block, a temporary-table marker),
// the font buttons, the password button and the export of the SQL as a "#SL:" text file; page 1
// browses the tables and fields of the database on the window's own connection and runs a test
// statement as a test run (LigacaoTeste: a connection of its own, a transaction always rolled back).

#include <QStringList>
#include <memory>

#include "listings/designer/EditorComandoListagem.h"

class QComboBox;
class QListWidget;
class QSpinBox;
namespace qx::db {
class Connection;
}
namespace qx::grid {
class GridControl;
}

class frm2004ListaEscSQL : public EditorComandoListagem {
  Q_OBJECT
public:
  explicit frm2004ListaEscSQL(QWidget* parent = nullptr);
  ~frm2004ListaEscSQL() override;

  // The two lists of writing aids, as they are loaded: the 8 statements (alphabetical) and the 48
  // snippets (the first empty). A line feed inside an entry is a line break once inserted.
  static QStringList ModelosComandos();
  static QStringList ModelosTrechos();

  // ---- the tools, as the controls run them ----
  void CarregarModelosSQL();
  // The chosen entry of list 0 (statements, wrapped as a command block) or 1 (snippets).
  void InserirModelo(int lista);
  bool CarregarTabelas();
  void CarregarCampos();
  void InserirCampo();
  void InserirTodosCampos();
  void InserirTabela();
  void TestarSQL();
  // "<>": the connection opened again with the time-out of the "Tempo" box (at least 45 seconds).
  void RedefinirLigacao();
  // ">>" and "<<".
  void IrParaTabelas();
  void IrParaComandos();
  // "Exportar para Listagem": the SQL into "Tmp_File.txt" in the program folder, then the viewer.
  void ExportarParaTexto();

  qx::db::Connection* AdoCn() const { return m_adoCn.get(); }

  // ---- page 0 ----
  QPushButton* btCampoFiltro = nullptr;
  QPushButton* btNovoComando = nullptr;
  QComboBox* ListaCmds[2] = {nullptr, nullptr};
  QToolButton* btModelo[2] = {nullptr, nullptr};
  QPushButton* btFicheiroTemp = nullptr;
  QPushButton* btTabelas = nullptr;  // ">>"
  QPushButton* btExportar = nullptr;
  // ---- page 1 ----
  QFrame* EcrTabSQL1 = nullptr;
  QPlainTextEdit* txtSQL = nullptr;
  qx::grid::GridControl* GridEX1 = nullptr;
  QFrame* FrSQL = nullptr;
  QPushButton* btSelect = nullptr;
  QPushButton* btComandos = nullptr;  // "<<"
  QSpinBox* NumSeg = nullptr;
  QToolButton* btLigar = nullptr;    // "<>"
  QToolButton* btListar = nullptr;   // "..."
  QComboBox* ListaTabelas = nullptr;
  QListWidget* ListaCampos = nullptr;

protected:
  QString Legenda() const override { return QStringLiteral("Editor de Comandos SQL"); }
  QString TituloPagina() const override { return QStringLiteral("EDIÇÃO DE COMANDOS"); }
  long ContextoBarra() const override { return 10105; }
  long ContextoJanela() const override { return 10105; }
  long ContextoEdicao() const override { return 10011; }
  long ContextoPagina0() const override { return 10011; }
  long ContextoAcesso() const override { return 0; }
  QString PerguntaFechar() const override { return QStringLiteral("Comando SQL Alterado, Ignora alterações"); }
  QString MensagemIlegivel() const override;
  void CarregarProprio() override;
  void Descarregar() override;
  bool TeclaPropria(QWidget* alvo, QKeyEvent* tecla) override;
  bool CaixaVariasLinhas(QWidget* w) const override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void abrirLigacao(int tempo);
  void inserirNoTeste(const QString& nome);

  std::unique_ptr<qx::db::Connection> m_adoCn;
  // The rows of the last test, read before its rollback; the result grid shows this copy.
  QList<QVariantList> m_linhasTeste;
};
