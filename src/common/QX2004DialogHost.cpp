/*
 * Turns dialog requests into real windows and waits for the user's answer. A message request
 * becomes a plain system message box or the program's own frm2004Info window, an error request
 * becomes frm2004Msg, and file and help requests go straight to the platform functions. The common
 * routines reach a host through Dialogos, which prefers an installed host to the real one.
 */
#include "common/QX2004DialogHost.h"

#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>

#include "common/frm2004Info.h"
#include "common/frm2004Msg.h"
#include "platform/desktop/Help.h"

bool QX2004DialogHost::message(const qx::desktop::MessageRequest& r) {
  if (r.plain) {
    QMessageBox::Icon icone = QMessageBox::NoIcon;
    switch (r.kind) {
      case 1: icone = QMessageBox::Information; break;
      case 2: icone = QMessageBox::Warning; break;
      case 3: case 5: icone = QMessageBox::Question; break;
      case 4: icone = QMessageBox::Critical; break;
      default: break;
    }
    QMessageBox::StandardButtons botoes = QMessageBox::Ok;
    // A buttons value other than 1, 3 or 4 leaves the single Ok button.
    if (r.buttons == 1) botoes = QMessageBox::Ok | QMessageBox::Cancel;
    else if (r.buttons == 4) botoes = QMessageBox::Yes | QMessageBox::No;
    else if (r.buttons == 3) botoes = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    QMessageBox m(icone, r.title, r.message, botoes, r.owner);
    const int resposta = m.exec();
    // Yes gives 0, No gives 1 and every other answer 2, so Ok and Cancel share the 2; only the
    // return value tells those two apart.
    if (r.choice) *r.choice = resposta == QMessageBox::Yes ? 0 : resposta == QMessageBox::No ? 1 : 2;
    return resposta == QMessageBox::Ok || resposta == QMessageBox::Yes;
  }
  frm2004Info w(r.owner);
  w.setTempoSim(short(r.tempoSim));
  w.setTempoNao(short(r.tempoNao));
  w.EcraTipo = r.kind;
  w.Mensagem = r.message;
  w.sethelpID(r.helpContext);
  w.setCaption(r.title);
  w.exec();
  return w.bContinua;
}

bool QX2004DialogHost::error(const qx::desktop::ErrorRequest& r) {
  frm2004Msg w(r.owner);
  w.lblMsg->setPlainText(r.message);
  w.lblnerr->setText(QString::number(r.number));
  w.lblSys->setPlainText(r.description);
  w.BTExit->setVisible(r.offerTerminate);
  w.exec();
  return w.bSair;
}

qx::desktop::FileResult QX2004DialogHost::file(const qx::desktop::FileRequest& r) {
  return qx::desktop::ShowFileDialog(r);
}

bool QX2004DialogHost::help(const qx::desktop::HelpRequest& r) {
  return qx::desktop::OpenHelp(r.file, r.context, r.owner);
}

namespace QX2004RotinasBase {
qx::desktop::DialogHost& Dialogos() {
  // The real host is built on first use and kept. The installed one is looked up on each call, so
  // a change takes effect at the next call.
  static QX2004DialogHost real;
  qx::desktop::DialogHost* installed = qx::desktop::installedDialogHost();
  return installed ? *installed : real;
}
} // namespace QX2004RotinasBase
