#pragma once
#include <QString>

#include "exportmail/DialogoExportacao.h"

class QLabel;
class QRadioButton;
class QSpinBox;
class QToolButton;
class QGroupBox;
namespace qx::report {
class PageCollection;
class ReportViewer;
}

// "Exportar": writes the pages of a report shown in a viewer to a PDF, Excel, RTF, HTML or text
// file, then, as ticked, compresses it and mails it. The caller creates it, sets the public fields,
// shows it modally over the main window and deletes it when the modal call returns. An export that
// succeeded hides it, and so does "Abandonar".
//
// In the direct mode the file, the recipient and the mail are chosen when it opens and the focus is
// on "Confirmar", so that the user only has to confirm.
class frm07Export : public DialogoExportacao {
  Q_OBJECT
public:
  explicit frm07Export(QWidget* owner = nullptr);
  ~frm07Export() override;

  // ---- set by the caller before the dialog is shown ----
  qx::report::ReportViewer* Folhas = nullptr;  // the viewer whose pages are exported
  QString TipoExport;                          // EXCEL, RTF, PDF, HTML, TXT (";" between texts), TXT2 (plain)
  qint32 PagActual = 0;                        // the viewer's current page, from 1
  QString NomeFicheiro;                        // the proposed name or path, without extension
  bool Directo = false;
  QString MailAdress;                          // the recipient of the direct mode
  qint32 DocID = 0;                            // not 0: the mail area offers its two views
  int DocPEmail = 0, DocTipo = 0;              // kept, not read
  QString EmailAssunto, EmailNotas;            // kept, not read: the mail has a fixed subject and text
  bool Personalizar = false;                   // kept, not read

  // The export file and the chosen file's name without folder (the save dialog gives it).
  QString FicheiroExportacao() const { return m_ficheiroExport; }
  QString TituloFicheiro() const { return m_tituloFicheiro; }

  // The kind's title, and the extension that opening appends to NomeFicheiro ("" for an unknown kind).
  static QString TituloTipo(const QString& tipo);
  static QString ExtensaoTipo(const QString& tipo);

  // The save dialog for the kind; True when a file was chosen.
  bool EscolherFicheiro(const QString& tipo);
  // "Confirmar": the pages, the file, then compression and mail; True when the dialog may close.
  bool ProcessarExportacao();
  // Writes the export file from the page source; False (after the error window) when a filter failed.
  bool ExportarFicheiro(const QString& tipo);

  void Botao_Click(int index) override;
  void BtFile_Click() override;
  void OptPag_Click();
  void OptVer_Click(int index);
  void BtGetFiles_Click();

  QGroupBox* frPag;
  QRadioButton* OptPag[3];
  QSpinBox* PagInf;
  QSpinBox* PagSup;
  QRadioButton* OptVer[2];
  QFrame* FrAnexos;
  QListWidget* ListaAnexos;
  QPushButton* BtGetFiles;
  qx::report::ReportViewer* Apoio;  // hidden: receives the pages copied for a part of the report

protected:
  void showEvent(QShowEvent* event) override;
  bool event(QEvent* event) override;
  QString AssuntoMail(const QString& ficheiro) const override;
  QString NotasMail() const override;

private:
  void Form_Load();
  // The pages to write: the page source's, or the report's it shows; nullptr when there are none.
  const qx::report::PageCollection* PaginasExportar() const;

  QString m_tituloFicheiro;
  qx::report::ReportViewer* m_fonte = nullptr;  // the page source: Folhas or Apoio
  bool m_carregada = false;
  bool m_activada = false;
};
