#pragma once
#include <QString>
#include <QStringList>

// One e-mail message: three address lists (0 To, 1 Cc, 2 Bcc), a list of attachment files, and the
// hand-over of the message, with a subject, a text and up to two further files, to the desktop's mail
// client, in whose window the user sends or discards it. The system never sends such a message itself.
//
// The window that creates a message owns it; the address picker receives it by reference and fills
// its lists. Callers set TipoMail to Principal::TipoMail and MapiProfile and MapiSenha to "", fill or
// keep the lists and call EnviarDocumentoMail; when it returns False and UserCancel is False they show
// Mensagem.
class Cls07Email {
public:
  Cls07Email();

  // The text of the last failed hand-over ("" after Iniciar; a successful one leaves it).
  QString Mensagem() const { return m_mensagem; }
  void setMensagem(const QString& v) { m_mensagem = v; }
  // True when the last hand-over ended because the user cancelled. The mail client cannot tell a
  // cancel here, so after a hand-over it stays False.
  bool UserCancel() const { return m_userCancel; }
  // Log-on values of a mail profile; never passed on to the mail client.
  QString MapiSenha() const { return m_mapiSenha; }
  void setMapiSenha(const QString& v) { m_mapiSenha = v; }
  QString MapiProfile() const { return m_mapiProfile; }
  void setMapiProfile(const QString& v) { m_mapiProfile = v; }
  // The route: 0 the mail client's window (the route in use); any other value the second route,
  // which nothing selects and which hands over in the same way.
  short TipoMail() const { return m_tipoMail; }
  void setTipoMail(short v) { m_tipoMail = v; }
  // The address picker's answer: True when it was confirmed (its lists were copied here).
  bool ok() const { return m_ok; }
  void setok(bool v) { m_ok = v; }

  // Empties the address lists and the attachments, clears Mensagem, MapiSenha, MapiProfile and
  // UserCancel; TipoMail and ok stay.
  void Iniciar();
  // Empties the three address lists only.
  void LimparEnderecos();

  // The count of list i (0, 1, 2); 0 for any other i.
  short AdressCount(int i) const;
  // Appends to list i and returns True; any other i adds nothing and still returns True. A list of
  // 32767 addresses refuses one more with an Overflow error (6) raised to the caller.
  bool AddAdress(int i, const QString& Adress);
  // Item Item (from 1) of list i; "" when Item or i is outside the lists.
  QString GetAdress(int i, int Item) const;

  short FilesCount() const { return short(m_anexos.size()); }
  bool AddFileAttach(const QString& sFile);
  // Attachment Item (from 1); "" for 0 or above the count; a negative Item raises Subscript out of
  // range (9).
  QString GetFileAttach(int Item) const;

  // Hands the message over: AttachFile and AttachFile1 first when not blank, then the attachment
  // list. True when the mail client took it; False on a failure (Mensagem set) or a cancel.
  bool EnviarDocumentoMail(const QString& Assunto, const QString& Notas, const QString& AttachFile,
                           const QString& AttachFile1);

  // The setting (section "Email", key "TempoEntregaCliente", seconds, default 10) that bounds the
  // wait for the mail client's hand-over program: a program still running then has the message in
  // its window, the message counts as handed over and the program runs on.
  static int TempoEntregaCliente();

private:
  bool EnviarOutlook(const QString& Assunto, const QString& Notas, const QString& AttachFile, const QString& AttachFile1);
  bool EnviarMAPI(const QString& Assunto, const QString& Notas, const QString& AttachFile, const QString& AttachFile1);
  // The hand-over both routes share; step is the step reached, for the failure text.
  bool Entregar(const QString& Assunto, const QString& Notas, const QString& AttachFile, const QString& AttachFile1,
                int& step, QString& erro);

  QString m_mensagem, m_mapiSenha, m_mapiProfile;
  bool m_userCancel = false;
  short m_tipoMail = 0;
  bool m_ok = false;
  QStringList m_listas[3];
  QStringList m_anexos;
};
