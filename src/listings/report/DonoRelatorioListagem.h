#pragma once
// The window that owns a listing's report (the listing report run window, frm2004ListaPreview): the
// report writes into it, member by member, the e-mail values of the first record of its data; the
// window reads them back for the export and mail of the finished report.

#include <QString>

class DonoRelatorioListagem {
public:
  virtual ~DonoRelatorioListagem() = default;
  // The recipient, handed to the export window.
  virtual void setMailAdress(const QString& v) = 0;
  // The file the attachment is written to (a name in the program folder).
  virtual void setFicheiro(const QString& v) = 0;
  // True: the window exports the finished report as a PDF for mail as soon as it is laid out.
  virtual void setUsoMail(bool v) = 0;
  virtual void setMailAssunto(const QString& v) = 0;
  virtual void setMailNotas(const QString& v) = 0;
  virtual void setMailPersonaliza(bool v) = 0;
};
