/*
 * Lays out a fixed-size error window with two tabs, one for the message and one for the error
 * number and system text, and two closing buttons below them. The constructor leaves the message,
 * number and system fields empty for the caller to fill through the public widgets. Both buttons
 * accept the dialog, so bSair is what tells the caller which of them was pressed.
 */
#include "common/frm2004Msg.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

#include "platform/desktop/ImageList.h"

namespace {
constexpr int kTwips = 15;
// Adding half of 15 before dividing rounds to the nearest pixel: 7125 twips give 7132 / 15 = 475.
int px(int twips) { return (twips + kTwips / 2) / kTwips; }
QRect rectTw(int l, int t, int w, int h) { return QRect(px(l), px(t), px(w), px(h)); }

void paint(QWidget* w, const QColor& c) {
  QPalette p = w->palette();
  // Both roles are needed because a label fills its background with Window while a text edit fills
  // its own with Base.
  p.setColor(QPalette::Window, c);
  p.setColor(QPalette::Base, c);
  w->setPalette(p);
  w->setAutoFillBackground(true);
}
} // namespace

frm2004Msg::frm2004Msg(QWidget* owner) : QDialog(owner) {
  setObjectName("frm2004Msg");
  setWindowTitle("Ocorrência/Anomalia");
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  setFixedSize(px(7125), px(4290));
  QPalette teal = palette();
  teal.setColor(QPalette::Window, QColor(0, 192, 192));
  setPalette(teal);
  setAutoFillBackground(true);

  tabs = new QTabWidget(this);
  tabs->setGeometry(rectTw(210, 150, 6735, 3525));

  // The page has no parent yet; addTab hands it to the tab widget, which then owns it and the
  // controls on it.
  auto* first = new QWidget;
  Image1 = new QLabel(first);
  Image1->setObjectName("Image1");
  Image1->setGeometry(rectTw(150, 150, 720, 720));
  Image1->setPixmap(qx::desktop::StandardIcon("PARAR").pixmap(px(720), px(720)));
  lblMsg = new QPlainTextEdit(first);
  lblMsg->setObjectName("lblMsg");
  // Read-only, yet the text can still be scrolled and selected, so a message longer than the box
  // stays reachable.
  lblMsg->setReadOnly(true);
  lblMsg->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  lblMsg->setGeometry(rectTw(1020, 150, 5445, 2160));
  Label3 = new QLabel("Contacte o administrador ou os seus serviços técnicos", first);
  Label3->setObjectName("Label3");
  QFont bold = Label3->font();
  bold.setPointSizeF(9.75);
  bold.setBold(true);
  Label3->setFont(bold);
  Label3->setAlignment(Qt::AlignCenter);
  Label3->setFrameShape(QFrame::Box);
  Label3->setWordWrap(true);
  Label3->setGeometry(rectTw(150, 2430, 6315, 555));
  tabs->addTab(first, "Ocorrência");

  auto* second = new QWidget;
  Label4 = new QLabel(" Erro Nº :", second);
  Label4->setObjectName("Label4");
  Label4->setFrameShape(QFrame::Box);
  Label4->setGeometry(rectTw(150, 150, 1500, 375));
  lblnerr = new QLabel(second);
  lblnerr->setObjectName("lblnerr");
  lblnerr->setFont(bold);
  lblnerr->setAlignment(Qt::AlignCenter);
  lblnerr->setFrameShape(QFrame::Box);
  lblnerr->setGeometry(rectTw(1710, 150, 2400, 375));
  paint(lblnerr, QColor(192, 255, 192));
  lblSys = new QPlainTextEdit(second);
  lblSys->setObjectName("lblSys");
  lblSys->setReadOnly(true);
  lblSys->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  QFont sysFont = lblSys->font();
  sysFont.setBold(true);
  lblSys->setFont(sysFont);
  lblSys->setGeometry(rectTw(150, 630, 6315, 2355));
  paint(lblSys, QColor(192, 255, 192));
  tabs->addTab(second, "Informação de Sistema");

  BTExit = new QPushButton("TERMINAR", this);
  BTExit->setObjectName("BTExit");
  BTExit->setGeometry(rectTw(4350, 3750, 1215, 435));
  BTExit->setIcon(qx::desktop::StandardIcon("EXIT"));
  // A push button in a dialog is auto-default unless told otherwise, and would become the default
  // while focused. With this off, OK remains the default button for Enter.
  BTExit->setAutoDefault(false);
  OKButton = new QPushButton("OK", this);
  OKButton->setObjectName("OKButton");
  OKButton->setGeometry(rectTw(5730, 3750, 1215, 435));
  OKButton->setIcon(qx::desktop::StandardIcon("OK"));
  OKButton->setDefault(true);

  connect(OKButton, &QPushButton::clicked, this, [this] {
    // Written on both paths, so a reused window does not keep the answer of an earlier showing.
    bSair = false;
    done(QDialog::Accepted);
  });
  connect(BTExit, &QPushButton::clicked, this, [this] {
    bSair = true;
    done(QDialog::Accepted);
  });
}
