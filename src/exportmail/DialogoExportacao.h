#pragma once
#include <QDialog>
#include <QString>
#include <memory>

#include "exportmail/Cls07Email.h"

class QBoxLayout;
class QCheckBox;
class QFrame;
class QLabel;
class QListWidget;
class QPushButton;
class QToolButton;
namespace qx::desktop { class StatusDisplay; }

// What the two export dialogs (report pages, grid rows) share once their file is written: the
// compression of the file into a ZIP archive beside it, and the mail of the file through the
// dialog's message, to the addresses picked from the mail lists.
class DialogoExportacao : public QDialog {
  Q_OBJECT
public:
  explicit DialogoExportacao(QWidget* owner);
  ~DialogoExportacao() override;

  // The dialog's message, created on first use and kept for the dialog's life.
  Cls07Email& Email();

  // The archive beside a file: its path with the extension of its name (the text after the last
  // point, with the point) replaced by ".zip" ("…/Mapa.pdf" gives "…/Mapa.zip"). An empty path
  // raises Invalid procedure call (5).
  static QString CaminhoZip(const QString& ficheiro);

  QCheckBox* chkMail = nullptr;
  QCheckBox* ChkZIP = nullptr;
  QFrame* frMail = nullptr;
  QListWidget* ListAdress = nullptr;
  QPushButton* btAdress = nullptr;
  qx::desktop::StatusDisplay* Barra = nullptr;

  QLabel* lblTitulo = nullptr;
  QToolButton* BtFile = nullptr;
  QLabel* lblFile = nullptr;
  QFrame* frEnderecos = nullptr;
  QPushButton* Botao[2] = {nullptr, nullptr};  // "Confirmar", "Abandonar"

  virtual void Botao_Click(int index) = 0;
  virtual void BtFile_Click() = 0;

protected:
  // The parts both dialogs show alike, each added to the layout given: the title; the file button
  // and label; the mail box with the address button; the recipients under their header (in a frame
  // of `pai`); the ZIP box, Barra and the two buttons.
  void CriarTitulo(QBoxLayout* l, const QString& texto);
  void CriarLinhaFicheiro(QBoxLayout* l);
  void CriarLinhaMail(QBoxLayout* l);
  void CriarEnderecos(QWidget* pai);
  void CriarFim(QBoxLayout* l);

  // The save dialog over this dialog (explorer style, long names, no read-only box, a question
  // before an existing file is replaced), starting from the export file. On OK the chosen path
  // becomes the export file, shown in the file label, and its name without folder the file title;
  // on cancel both are emptied and the label keeps its text.
  bool EscolherGravar(const QString& titulo, const QString& filtro, const QString& extensao,
                      QString* tituloFicheiro = nullptr);

  // Compresses the export file; True when the archive was made (the export file is then gone and
  // the file to mail is the archive).
  bool ComprimirFicheiro();
  // One run of the ZIP writer, its progress shown in Barra.
  bool CriarZip(const QString& arquivo, const QString& origem);
  void ZipMinorStatus(const QString& ItemName, int Percent);
  // Mails one file with the dialog's subject and text; False only when the step itself broke down.
  bool EnviarMail(const QString& ficheiro);
  // The steps that follow a written export, in their order: compression when ticked, the file to
  // mail, Barra hidden, the mail when ticked. Returns the export's result.
  bool ConcluirExportacao(bool comprimir);

  // The mail's subject for the file to mail, and its text.
  virtual QString AssuntoMail(const QString& ficheiro) const = 0;
  virtual QString NotasMail() const = 0;

  // The address button: the address picker over the main window; when it was confirmed, the
  // recipients list shows the message's addresses.
  void btAdress_Click();
  // The recipients list refilled from the message: "Para:", "Cc:", "Bcc:" and the address, the
  // prefix followed by `separador`.
  void MostrarEnderecos(const QString& separador);
  // The mail area follows chkMail.
  void chkMail_Click();

  QString m_ficheiroExport;  // the file the export has just written
  QString m_ficheiroMail;    // the archive after a compression, else the export file

private:
  std::unique_ptr<Cls07Email> m_email;
};
