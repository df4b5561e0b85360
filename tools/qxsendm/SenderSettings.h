#pragma once
#include <QString>

// The sender's own settings: an INI file readable only by the user (like the settings of other mail
// tools), "QXSendM.conf" in the user's configuration folder for the application, group [SMTP]:
//   Servidor=mail.example.pt   Porta=587   Seguranca=starttls|ssl|nenhuma
//   Utilizador=...   Senha=...   Remetente=envios@example.pt   NomeRemetente=...
struct SenderSettings {
  QString servidor;
  int porta = 0;
  QString seguranca;  // "starttls", "ssl" or "nenhuma"
  QString utilizador;
  QString senha;
  QString remetente;
  QString nomeRemetente;

  static QString Path();
  // Reads the file; False with the reason when it exists but may not or cannot be read. A missing file
  // gives empty settings.
  static bool Load(SenderSettings& out, QString& error);
};
