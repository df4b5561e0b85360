#pragma once
#include <QString>

#include "exportmail/DialogoExportacao.h"

class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QToolButton;
class QGroupBox;
namespace qx::grid { class GridControl; }

// "Exportar dados CSV": writes the rows of a grid to a delimited text file (an optional line of
// column captions, then one line per row with the values of the visible columns), then, as ticked,
// compresses it and mails it. The caller sets GridDados, shows it modally over the main window and
// deletes it when the modal call returns.
//
// The file: Windows-1252 text, every line ended by CR LF; fields joined by the separator (one
// character, or none), with no quoting of any kind; a null value written as the word Null; numbers
// and dates in the user's regional form.
class frmExportCSV : public DialogoExportacao {
  Q_OBJECT
public:
  explicit frmExportCSV(QWidget* owner = nullptr);
  ~frmExportCSV() override;

  qx::grid::GridControl* GridDados = nullptr;  // set by the caller

  // The chosen file ("" until one is chosen, and after the file dialog was cancelled).
  QString FicheiroExportacao() const { return m_ficheiroExport; }
  // True after a successful "Confirmar".
  bool ok() const { return m_ok; }

  bool EscolherFicheiro();
  // Writes the file; False (after its message) when there are no records or the file could not be
  // written, in which case an earlier file of that name is left as it was.
  bool GerarCSV();
  bool ProcessarExportacao();

  void Botao_Click(int index) override;
  void BtFile_Click() override;
  void OptPag_Click();

  QGroupBox* frPag;
  QRadioButton* OptPag[2];
  QSpinBox* PagInf;
  QCheckBox* chkNoCab;
  QLineEdit* ecrChar;

protected:
  void showEvent(QShowEvent* event) override;
  QString AssuntoMail(const QString& ficheiro) const override;
  QString NotasMail() const override;

private:
  void Form_Load();
  QString m_assunto, m_notas;  // the mail's subject and text: nothing sets them
  bool m_ok = false;
  bool m_carregada = false;
};
