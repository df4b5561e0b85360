#include "exportmail/DialogoExportacao.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QListWidget>
#include <QPushButton>

#include "common/MainWindowServices.h"
#include "common/Principal.h"
#include "common/QX2004RotinasBase_Ficheiros.h"
#include "common/QX2004RotinasBase_Mensagens.h"
#include "exportmail/frm07EMailAdress.h"
#include "platform/desktop/StatusDisplay.h"
#include "platform/desktop/Zip.h"
#include "platform/vb/Err.h"
#include "platform/vb/RuntimeError.h"

using namespace QX2004RotinasBase;

DialogoExportacao::DialogoExportacao(QWidget* owner) : QDialog(owner) {}

DialogoExportacao::~DialogoExportacao() = default;

Cls07Email& DialogoExportacao::Email() {
  if (!m_email) m_email = std::make_unique<Cls07Email>();
  return *m_email;
}

QString DialogoExportacao::CaminhoZip(const QString& ficheiro) {
  if (ficheiro.trimmed().isEmpty())
    qx::vb::Raise(qx::vb::ErrInvalidCall, QStringLiteral("Não há ficheiro exportado para comprimir."));
  // the extension of the name only: a point in a folder's name is not one
  const qsizetype barra = ficheiro.lastIndexOf(QLatin1Char('/'));
  const qsizetype ponto = ficheiro.lastIndexOf(QLatin1Char('.'));
  const QString base = ponto > barra ? ficheiro.left(ponto) : ficheiro;
  return base + QStringLiteral(".zip");
}

void DialogoExportacao::ZipMinorStatus(const QString& ItemName, int Percent) {
  Barra->setText(ItemName);
  Barra->setPercent(Percent);
}

bool DialogoExportacao::CriarZip(const QString& arquivo, const QString& origem) {
  const qx::desktop::ZipResult r = qx::desktop::CreateZip(
      arquivo, {origem}, [this](const QString& item, int percent) { ZipMinorStatus(item, percent); });
  return r.ok();
}

bool DialogoExportacao::ComprimirFicheiro() {
  QString arquivo;
  try {
    arquivo = CaminhoZip(m_ficheiroExport);
  } catch (const std::exception&) {
    MostrarErro(QStringLiteral("FALHA AO COMPRIMIR FICHEIRO"), 0);
    return false;
  }
  // from here on each step's failure is passed over and the next one runs
  if (QFileInfo::exists(arquivo)) QFile::remove(arquivo);
  if (!CriarZip(arquivo, m_ficheiroExport)) return false;  // the export file stays and is mailed
  QFile::remove(m_ficheiroExport);
  m_ficheiroMail = arquivo;
  return true;
}

bool DialogoExportacao::EnviarMail(const QString& ficheiro) {
  try {
    Cls07Email& email = Email();
    email.setTipoMail(short(Principal::TipoMail));
    email.setMapiProfile(QString());
    email.setMapiSenha(QString());
    if (!email.EnviarDocumentoMail(AssuntoMail(ficheiro), NotasMail(), ficheiro, QString()) && !email.UserCancel())
      MostrarMensagem(email.Mensagem(), TituloEmpresa, 1);
  } catch (const std::exception& e) {
    const QString descricao = qx::vb::Err().Description.isEmpty() ? QString::fromLocal8Bit(e.what()) : qx::vb::Err().Description;
    MostrarMensagem(QStringLiteral("Enviar Mail:") + descricao, TituloEmpresa, 1);
    return false;
  }
  return true;  // handed over, failed or cancelled, the step itself ended normally
}

bool DialogoExportacao::ConcluirExportacao(bool comprimir) {
  if (!comprimir || !ComprimirFicheiro()) m_ficheiroMail = m_ficheiroExport;
  Barra->hide();
  bool resultado = true;
  if (chkMail->isChecked()) resultado = EnviarMail(m_ficheiroMail);
  return resultado;
}

void DialogoExportacao::chkMail_Click() {
  const bool ligado = chkMail->isChecked();
  frMail->setEnabled(ligado);
  btAdress->setEnabled(ligado);
  ListAdress->setBackgroundRole(ligado ? QPalette::Base : QPalette::Window);
  ListAdress->viewport()->setBackgroundRole(ligado ? QPalette::Base : QPalette::Window);
}

void DialogoExportacao::MostrarEnderecos(const QString& separador) {
  ListAdress->clear();
  const Cls07Email& email = Email();
  const QString prefixos[3] = {QStringLiteral("Para:"), QStringLiteral("Cc:"), QStringLiteral("Bcc:")};
  for (int lista = 0; lista < 3; ++lista)
    for (int i = 1; i <= email.AdressCount(lista); ++i)
      ListAdress->addItem(prefixos[lista] + separador + email.GetAdress(lista, i));
}

void DialogoExportacao::btAdress_Click() {
  frm07EMailAdress picker(OwnerOrMainWindow(nullptr));
  picker.EmailAdress = &Email();
  picker.exec();
  if (Email().ok()) MostrarEnderecos(QString());
}
