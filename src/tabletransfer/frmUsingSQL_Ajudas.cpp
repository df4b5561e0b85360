// The SQL console's aids: the table and column lists whose names go into the SQL text, the statement
// templates, the help on T-SQL and the tools of the result grid.

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextCursor>

#include "common/MainWindowServices.h"
#include "common/Principal.h"
#include "common/QX2004RotinasBase_Ficheiros.h"
#include "common/QX2004RotinasBase_Mensagens.h"
#include "gridviews/FerramentasGrelha.h"
#include "gridviews/ar2004Mapas.h"
#include "gridviews/frm2004ArPreview.h"
#include "gridviews/frm2004Niveis.h"
#include "gridviews/frm2004Preview.h"
#include "gridviews/frm2004Procurar.h"
#include "gridviews/frm2004VerColunas.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/grid/Carrier.h"
#include "platform/grid/GridControl.h"
#include "platform/vb/Conversions.h"
#include "tabletransfer/cls2004Tabelas.h"
#include "tabletransfer/frmUsingSQL.h"

using namespace qx::db;

// Signals of the table list are blocked for the whole refill, so nothing connected to it runs for
// a half-built list. The names come over the console's own connection, which must exist because it
// is dereferenced here. A query that fails gives one message and false; a database without tables
// gives an empty list and true.
bool frmUsingSQL::CarregarListaTabelas() {
  const QSignalBlocker b(ListaTabelas);
  ListaTabelas->clear();
  try {
    Recordset rs;
    rs.Open(QStringLiteral("SELECT TABLE_NAME FROM INFORMATION_SCHEMA.TABLES ORDER BY TABLE_NAME"), *m_adoCn, adOpenKeyset,
            adLockOptimistic);
    if (rs.State() == adStateOpen)
      for (; !rs.Eof(); rs.MoveNext()) ListaTabelas->addItem(qx::vb::ToText(rs.Value(QStringLiteral("TABLE_NAME"))).trimmed());
    // A combo box that was empty selects its first item by itself when items arrive. Going back to
    // -1 leaves no table chosen, which CarregarCampos tests before it asks for columns.
    ListaTabelas->setCurrentIndex(-1);
    return true;
  } catch (const std::exception&) {
    QX2004RotinasBase::MsgBox(QStringLiteral("PARAMETROS INCOMPLETOS NA LIGAÇÃO À BASE DE DADOS"), 0, 1, windowTitle(), this);
    return false;
  }
}

// The column names come from the description of the result, not from its rows, so a table without
// rows still gives its columns. TOP 1 keeps the query small. A failure is silent: the list just
// stays empty.
void frmUsingSQL::CarregarCampos() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  ListaCampos->clear();
  try {
    if (ListaTabelas->currentIndex() >= 0) {
      Recordset rs;
      rs.Open(QStringLiteral("SELECT TOP 1 * FROM ") + cls2004Tabelas::NomeSQL(ListaTabelas->itemText(ListaTabelas->currentIndex())),
              *m_adoCn, adOpenDynamic, adLockOptimistic);
      for (const ColumnInfo& c : rs.Columns()) ListaCampos->addItem(c.name);
    }
  } catch (const std::exception&) {
    // An error may come when some names are already in the list, and a partial list would look
    // complete.
    ListaCampos->clear();
  }
  // Override cursors are stacked, so this must run once for the call above. The catch swallows the
  // exception and lets control reach it.
  QApplication::restoreOverrideCursor();
}

// The name goes in where the caret stands (at the start of a selection, which stays after it), and
// the caret after it.
void frmUsingSQL::inserirTexto(const QString& texto) {
  QTextCursor c = TxtSQL->textCursor();
  const int pos = c.selectionStart();
  // Moving the caret drops the selection; otherwise insertText would replace the selected text.
  // With the caret at 7, inserting "Nome" leaves it at 11.
  c.setPosition(pos);
  c.insertText(texto);
  c.setPosition(pos + int(texto.size()));
  // textCursor() gave a copy, so the editor's own caret moves only when the copy is set back.
  TxtSQL->setTextCursor(c);
  TxtSQL->setFocus();
}

void frmUsingSQL::InserirCampo() {
  QListWidgetItem* item = ListaCampos->currentItem();
  // In a list widget an item can be current without being selected, so both are tested before its
  // name is used.
  if (!item || !item->isSelected()) return;
  inserirTexto(item->text());
}

void frmUsingSQL::InserirTodosCampos() {
  QStringList nomes;
  for (int i = 0; i < ListaCampos->count(); ++i) nomes << ListaCampos->item(i)->text();
  // Columns A, B and C go in as "A, B, C", with no comma at the end to remove. An empty list
  // inserts nothing but still drops the selection and takes the focus to the text.
  inserirTexto(nomes.join(QStringLiteral(", ")));
}

void frmUsingSQL::InserirTabela() { inserirTexto(ListaTabelas->currentText()); }

void frmUsingSQL::CarregarComandosSQL() {
  ListaSQL->clear();
  ListaSQL->addItems({
      QStringLiteral("Alguns comandos SQL..."),
      QStringLiteral("CREATE TABLE <Tabela> ( <Lista de Campos> )"),
      QStringLiteral("CREATE VIEW AS SELECT ... "),
      QStringLiteral("CREATE [ UNIQUE ] INDEX index_name ") + QStringLiteral(" ON <Tabela> ( Campo [ ASC | DESC ] [ ,... ] )"),
      QStringLiteral("ALTER TABLE <Tabela> DROP CONSTRAINT <Nome_Constraint> "),
      QStringLiteral("ALTER TABLE <Tabela> ADD CONSTRAINT <Nome_Constraint> DEFAULT(0) FOR <Campo>"),
      QStringLiteral("ALTER TABLE <Tabela> ALTER COLUMN <Campo> <TipoDados> "),
      QStringLiteral("DELETE FROM <Tabela> WHERE <Condicoes> "),
      QStringLiteral("UPDATE <tabela> SET Campo = ... [, Campo = ...] WHERE <Condicoes> "),
      QStringLiteral("INSERT INTO <Tabela> ( <Lista_campos> ) VALUES ( <Lista_valores> ) "),
      QStringLiteral("INSERT INTO <Tabela> ( <Lista_campos> ) SELECT ... "),
      QStringLiteral("SET IDENTITY_INSERT <tabela> <ON | OFF>"),
      QStringLiteral("CASE <Expressao> WHEN <valor1> [WHEN <Valor2> ...] ELSE <ValorElse> END"),
  });
  // The first entry is a heading, not a template, and stands as the caption of the closed list.
  ListaSQL->setCurrentIndex(0);
}

// Replaces the whole SQL text, unlike the table and column names, which are added at the caret.
// setPlainText also empties the editor's undo history.
void frmUsingSQL::InserirModelo() { TxtSQL->setPlainText(ListaSQL->currentText()); }

void frmUsingSQL::MostrarAjudaSQL() {
  // MostrarAjuda can write to the file name it receives, so it gets a local copy and the
  // program-wide name stays as it was.
  QString ficheiro = Principal::FicheiroAjudaGeral;
  QX2004RotinasBase::MostrarAjuda(this, 10073, ficheiro);
}

namespace {
// Hands the window to the main window as a child and returns the frame that holds it. Without a
// main window, or when it gives no frame, the window is shown on its own and is returned as its
// own frame.
QWidget* mostrarFilha(QWidget* janela) {
  MainWindowServices* principal = MainWindow();
  QWidget* moldura = principal ? principal->MostrarJanelaFilha(janela) : nullptr;
  if (!moldura) {
    janela->show();
    moldura = janela;
  }
  return moldura;
}
} // namespace

void frmUsingSQL::FerramentaGrelha(int i) {
  switch (i) {
    case 0:
      FerramentasGrelha::Colunas(this, grelha);
      break;
    case 1:
      grelha->Layout().setGroupByBoxVisible(!grelha->Layout().GroupByBoxVisible());
      break;
    case 2:
      // m_preview is a QPointer, so it turns null when the preview is destroyed and the next click
      // builds a new one. While it lives, the same window is brought back.
      if (!m_preview) {
        m_preview = new frm2004Preview;
        m_preview->Obj = grelha;
        m_preview->setWindowTitle(QStringLiteral("Pre-Visualizar"));
        mostrarFilha(m_preview);
      } else {
        // A hosted preview sits inside a frame, and it is the frame that has to be shown and
        // raised. Without a parent the preview itself is.
        QWidget* moldura = m_preview->parentWidget() ? m_preview->parentWidget() : m_preview.data();
        moldura->show();
        moldura->raise();
      }
      break;
    case 3:
      FerramentasGrelha::Ordenar(this, grelha);
      break;
    case 4:
      FerramentasGrelha::Procurar(this, grelha);
      break;
    case 5:
      grelha->Layout().setAllowAddNew(!grelha->Layout().AllowAddNew());
      break;
    case 6:
      ImprimirListaCampos();
      break;
    default:
      break;
  }
}

// The grid report reads the rows of the last SELECT again through a connection of its own, on this
// console's database and outside its transaction.
void frmUsingSQL::ImprimirListaCampos() {
  try {
    if (!m_adoRst || m_adoRst->State() != adStateOpen)
      qx::db::raise(Error(Error::NotOpen, QStringLiteral("Não há registos na grelha: execute primeiro um SELECT.")));
    auto* visualizador = new frm2004ArPreview;
    // The report gets its query, grid layout and connection string through shared state, so all
    // three are set before RunReport.
    Principal::SQLImpressaoGrelha = m_adoRst->Source();
    qx::grid::CarrierLayout().setLayoutString(grelha->LayoutString());
    Principal::StrLigacaoGrelha = Principal::StrLigacao;
    auto relatorio = std::make_shared<ar2004Mapas>();
    visualizador->RunReport(relatorio);
    mostrarFilha(visualizador);
  } catch (const std::exception&) {
    QX2004RotinasBase::MostrarErro(QStringLiteral("FALHA A PREPARAR LISTAGEM"), 0);
  }
}
