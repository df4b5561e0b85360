#pragma once
// "Visualizador para Texto": shows a text file (the SQL editor's "#SL:" file) in an editable text
// area; "Importar SQL(Dos)" reads the SQL of the "#SL:" lines of a text file the user picks. Nothing
// is written back and nothing goes back to the SQL editor: the user copies text by hand.
//
// How a caller uses it: create it, set NomeFile, show it modally, let it go.

#include <QDialog>
#include <QString>

class QPlainTextEdit;
class QPushButton;

class frm2004ListaTxt : public QDialog {
  Q_OBJECT
public:
  explicit frm2004ListaTxt(QWidget* parent = nullptr);

  // The full path of the file shown.
  QString NomeFile;

  // The load: the file's text into the text area ("Falha a editar texto." when it cannot be read).
  void Form_Load();
  int exec() override;
  void ImportarSQLDos();

  QPlainTextEdit* Editor = nullptr;
  QPushButton* btImportar = nullptr;
  QPushButton* CancelButton = nullptr;

protected:
  void showEvent(QShowEvent* event) override;
  bool event(QEvent* event) override;

private:
  bool m_carregada = false;
};
