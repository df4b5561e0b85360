// The e-mail of a report run: the personalised texts in the e-mail panel, the attachment files, the
// send through the external mail sender or the mail client, the PDF of the report shown, and the
// hand-over of the report to the export dialog.
#include "listings/run/frm2004ListaPreview.h"

#include <QLineEdit>
#include <QSaveFile>
#include <QTextEdit>

#include "common/MainWindowServices.h"
#include "common/Principal.h"
#include "common/QX2004RotinasBase_Email.h"
#include "common/QX2004RotinasBase_Formatos.h"
#include "common/QX2004RotinasBase_Mensagens.h"
#include "exportmail/Cls07Email.h"
#include "exportmail/frm07Export.h"
#include "listings/report/ar2004ListaNewCfg.h"
#include "listings/run/EcraVisualizador.h"
#include "listings/run/ErrosExecucao.h"
#include "platform/desktop/SettingsStore.h"
#include "platform/report/Export.h"
#include "platform/report/ReportViewer.h"
#include "platform/vb/Conversions.h"

using namespace QX2004RotinasBase;

namespace {

// The message as the mail sender reads it: UTF-8 with CR LF, written aside and put in place whole.
bool GravarMensagem(const QString& caminho, const QString& texto) {
  QString linhas = texto;
  linhas.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  linhas.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  linhas.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  QSaveFile f(caminho);
  if (!f.open(QIODevice::WriteOnly)) return false;
  f.write(linhas.toUtf8());
  return f.commit();
}

} // namespace

void frm2004ListaPreview::PersonalizarEmail() {
  EmailListagem::Personalizar(Envio, [this](const QString& coluna) {
    return m_mapa ? qx::vb::ToText(m_mapa->CampoMapa(coluna)) : QString();
  });
  txtrMail[0]->setText(Envio.EnvioPara);
  txtrMail[1]->setText(Envio.EnvioCc);
  txtrMail[2]->setText(Envio.EnvioBcc);
  txtrMail[3]->setText(Envio.EnvioAssunto);
  MsgEmail->setPlainText(Envio.EnvioMensagem);
}

void frm2004ListaPreview::AlternarPainelEmail() {
  frEmail->setVisible(frEmail->isHidden());
  FrSombra->setVisible(FrSombra->isHidden());
  // The panel hides the control that had the focus (the send button, after its confirmation box):
  // the viewer takes it, so the window's keys reach it once the window is active again.
  if (frEmail->isHidden() && isVisible()) Visualizador->arv->setFocus();
}

void frm2004ListaPreview::btSendMail_Click(int index) {
  // Both files in the program folder, named after the attachment name (a plain file name there).
  const QString nome = EmailListagem::NomeAnexo(Envio.EnvioAnexo);
  const QString pasta = qx::desktop::ProgramFolder() + QLatin1Char('/');
  const QString pdf = pasta + nome + QStringLiteral(".pdf");
  const QString texto = pasta + nome + QStringLiteral(".txt");
  // A report that could not be written is not sent: an older file of that name would go instead.
  if (!CriarFicheiroPDF(pdf)) return;
  if (!GravarMensagem(texto, MsgEmail->toPlainText())) {
    ErrosExecucao::Mostrar(QStringLiteral("FALHA AO GRAVAR MENSAGEM DE EMAIL"));
    return;
  }
  if (index == 0) {
    if (!MostrarMensagem(QStringLiteral("Confirma o envio deste email?"), TituloEmpresa, 3, 0, nullptr, -1, -1)) return;
    EnviarEmailExterno(txtrMail[3]->text(), texto, pdf, txtrMail[0]->text(), txtrMail[1]->text(), txtrMail[2]->text());
  } else if (index == 1) {
    EnviarMailCliente(pdf);
  } else {
    return;
  }
  AlternarPainelEmail();
}

bool frm2004ListaPreview::EnviarMailCliente(const QString& anexo) {
  try {
    const QString assunto = txtrMail[3]->text();
    const QString mensagem = MsgEmail->toPlainText();
    Cls07Email email;
    email.setTipoMail(short(Principal::TipoMail));
    email.setMapiProfile(QString());
    email.setMapiSenha(QString());
    // Each box is one entry of its list, however many addresses it holds.
    email.AddAdress(0, txtrMail[0]->text());
    email.AddAdress(1, txtrMail[1]->text());
    email.AddAdress(2, txtrMail[2]->text());
    if (!email.EnviarDocumentoMail(assunto, mensagem, anexo, QString()) && !email.UserCancel())
      MostrarMensagem(email.Mensagem(), TituloEmpresa, 1, 0, nullptr, -1, -1);
    return true;
  } catch (const std::exception& e) {
    MostrarMensagem(QStringLiteral("Enviar Mail:") + ErrosExecucao::Descricao(e), TituloEmpresa, 1, 0, nullptr, -1, -1);
    return false;
  }
}

bool frm2004ListaPreview::CriarFicheiroPDF(const QString& MyNameFile) {
  try {
    qx::report::ReportViewer* arv = Visualizador->arv;
    qx::report::PdfExport filtro;
    filtro.setFileName(MyNameFile);
    if (arv->Pages().Count() > 0) {
      filtro.Export(arv->Pages());
    } else if (qx::report::Report* r = arv->ShownReport()) {
      filtro.Export(r->Pages().Count() > 0 ? r->Pages() : arv->Pages());
    } else {
      return false;  // no report: nothing is written
    }
    return true;
  } catch (const std::exception& e) {
    MostrarErro(QStringLiteral("ExportPDF:") + ErrosExecucao::Descricao(e), 0);
    return false;
  }
}

void frm2004ListaPreview::ExportarMapa(const QString& tipo, bool directo) {
  frm07Export janela(OwnerOrMainWindow(nullptr));
  janela.Folhas = Visualizador->arv;
  if (!m_isolada) {
    janela.EmailAssunto = MailAssunto;
    janela.EmailNotas = MailNotas;
    janela.Personalizar = MailPersonaliza;
    janela.Directo = !MailAdress.isEmpty() || directo;
  } else {
    janela.Directo = directo;
  }
  janela.MailAdress = MailAdress;
  // The name is made a valid file name; its folder (the program folder, or the caller's) is kept.
  const qsizetype barra = Ficheiro.lastIndexOf(QLatin1Char('/'));
  janela.NomeFicheiro = Ficheiro.left(barra + 1) + NomeFicheiroValido(Ficheiro.mid(barra + 1));
  try {
    janela.PagActual = qx::vb::CLng(qx::vb::Val(Visualizador->NumPag->text()));
  } catch (...) {
    janela.PagActual = 0;
  }
  janela.TipoExport = tipo;
  janela.exec();
}
