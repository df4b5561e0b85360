#pragma once
// "Editor de Texto ": a larger box of several lines in which the page designers edit the text or the
// format code of a design object. Enter starts a new line.
//
// How a caller uses it: create it, put the text into EditText (Colocar; for the object's text also
// its font and alignment), show it modally (exec), read bOk and Texto(), let it go.

#include <QDialog>
#include <QString>

class QPlainTextEdit;
class QPushButton;

class frm2004EditTexto : public QDialog {
  Q_OBJECT
public:
  explicit frm2004EditTexto(QWidget* parent = nullptr);

  // True when the dialog closed with OK.
  bool bOk = false;

  // The text to edit. Unchanged, Texto() gives it back byte for byte; edited, its lines end in CR LF.
  void Colocar(const QString& texto);
  QString Texto() const;
  // The alignment of the box: 0 left, 1 right, 2 centred (the designers' alignment list).
  void Alinhar(int alinhamento);

  void OK();

  QPlainTextEdit* EditText = nullptr;
  QPushButton* OKButton = nullptr;
  QPushButton* CancelButton = nullptr;

protected:
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
};
