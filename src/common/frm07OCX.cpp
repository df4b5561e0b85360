/*
 * Builds two dialogs about missing start-up components. In the first, Carregar runs the checks
 * from ComponentesArranque and then either starts Timer1, which accepts the dialog by itself, or
 * reveals the hidden failure panel, where Command1 rejects it. The outcome is left in ok and, on
 * failure, in the list kept in Mensagem. The second dialog displays a text handed to ShowMe and
 * blocks until it is closed.
 */
#include "common/frm07OCX.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "common/QX2004RotinasBase_Arranque.h"
#include "platform/desktop/ImageList.h"

namespace {
const char* const kSite = "Para mais informação consulte o site do fabricante ou o seu revendedor.";

QLabel* negrito(const QString& text, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  QFont f = l->font();
  f.setBold(true);
  l->setFont(f);
  l->setWordWrap(true);
  return l;
}
} // namespace

frm07OCX::frm07OCX(QWidget* owner) : QDialog(owner) {
  setObjectName("frm07OCX");
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint);  // no control box, no caption
  QPalette p = palette();
  p.setColor(QPalette::Window, Qt::white);
  setPalette(p);
  setAutoFillBackground(true);

  auto* lay = new QVBoxLayout(this);
  auto* icon = new QLabel(this);
  icon->setObjectName("Image2");
  icon->setPixmap(qx::desktop::StandardIcon("INFORMAR").pixmap(32, 32));
  lay->addWidget(icon);
  Label2 = negrito("VALDRAKONI - Validação da correcta instalação de OCX", this);
  Label2->setObjectName("Label2");
  lay->addWidget(Label2);
  LblErro = negrito(QString(), this);
  LblErro->setObjectName("LblErro");
  // White on the white window, so the line stays unseen until Carregar turns it black, either for
  // ModoOFF or for an error.
  LblErro->setStyleSheet("color: white");
  lay->addWidget(LblErro);

  frErro = new QFrame(this);
  frErro->setObjectName("frErro");
  auto* panel = new QVBoxLayout(frErro);
  auto* parar = new QLabel(frErro);
  parar->setPixmap(qx::desktop::StandardIcon("PARAR").pixmap(32, 32));
  panel->addWidget(parar);
  Label1_0 = negrito("Foram detectados OCX em falta, contacte os seus serviços técnicos de apoio", frErro);
  Label1_0->setObjectName("Label1(0)");
  panel->addWidget(Label1_0);
  Label1_1 = new QLabel(kSite, frErro);
  Label1_1->setObjectName("Label1(1)");
  Label1_1->setWordWrap(true);
  panel->addWidget(Label1_1);
  Command1 = new QPushButton("Fechar", frErro);
  Command1->setObjectName("Command1");
  panel->addWidget(Command1);
  lay->addWidget(frErro);
  frErro->hide();

  Timer1 = new QTimer(this);
  // The timeout can fire only while an event loop runs, so done() ends a running exec() even when
  // Carregar was called before it.
  Timer1->setInterval(5);
  Timer1->setSingleShot(true);
  connect(Timer1, &QTimer::timeout, this, [this] {
    Timer1->stop();
    ok = true;
    done(QDialog::Accepted);
  });
  connect(Command1, &QPushButton::clicked, this, [this] {
    ok = false;
    done(QDialog::Rejected);
  });
  resize(420, 160);
}

void frm07OCX::Carregar() {
  if (ModoOFF) {
    LblErro->setStyleSheet("color: black");
    Label2->setStyleSheet("color: black");
  }
  QStringList faltas;
  for (const auto& c : QX2004RotinasBase::ComponentesArranque()) {
    // A component without a check function counts as present. Otherwise an empty result means
    // present and any other text is the reason for the failure, so two failures give Mensagem two
    // "name: reason" entries joined by CR LF.
    const QString falta = c.verificar ? c.verificar() : QString();
    if (!falta.isEmpty()) faltas << c.nome + ": " + falta;
  }
  if (faltas.isEmpty()) {
    Timer1->start();
    return;
  }
  // The failure panel; the timer stays off and the window waits for the user.
  Mensagem = faltas.join("\r\n");
  // Works on a copy because replace() changes the string in place; Mensagem keeps its CR LF
  // breaks.
  LblErro->setText("Erro : \n" + QString(Mensagem).replace("\r\n", "\n"));
  LblErro->setStyleSheet("color: black");
  Label1_0->show();
  Label1_1->show();
  Command1->show();
  frErro->show();
  adjustSize();
}

frm07OcxMsg::frm07OcxMsg(QWidget* owner) : QDialog(owner) {
  setObjectName("frm07OcxMsg");
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint);
  auto* lay = new QVBoxLayout(this);
  Label2 = negrito("PROBLEMA GRAVE", this);
  lay->addWidget(Label2);
  lblMsg = new QLabel(this);
  lblMsg->setWordWrap(true);
  lay->addWidget(lblMsg);
  Label1_0 = new QLabel(
      "O aparecimento deste ecrã significa que foi detectada a falta de, pelo menos, uma componente OCX/DLL "
      "fundamental para o bom funcionamento desta aplicação.  Contacte os serviços técnicos do seu revendedor.",
      this);
  Label1_0->setWordWrap(true);
  lay->addWidget(Label1_0);
  Label1_1 = new QLabel(kSite, this);
  lay->addWidget(Label1_1);
  Command1 = new QPushButton("Abandonar", this);
  lay->addWidget(Command1);
  connect(Command1, &QPushButton::clicked, this, [this] {
    ok = false;
    done(QDialog::Rejected);
  });
}

void frm07OcxMsg::ShowMe(const QString& mensagem, bool) {
  // The text goes in before exec(), which returns only when the dialog closes. The second argument
  // is ignored.
  lblMsg->setText(mensagem);
  exec();
}
