/*
 * Sizes a message box around its text and runs it until an answer is given. setCaption calls
 * construir, which picks a countdown, measures the message, has disporControlos place everything
 * around it, sets up the buttons for EcraTipo and starts the timer. Button clicks, letter keys and
 * expired countdowns end in premirSim or premirNao, which stop both timers, set bContinua and
 * close the dialog. Layout sums are kept in twips and turned into pixels only when a widget is
 * placed.
 */
#include "common/frm2004Info.h"

#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "common/Principal.h"
#include "common/QX2004RotinasBase_Ficheiros.h"
#include "platform/desktop/ImageList.h"

int frm2004Info::IntervaloContagem = 1000;

namespace {

constexpr int kTwips = 15;  // twips per pixel
constexpr int kWrapWidth = 6645;     // RefL width: the wrap width
constexpr int kLeastHeight = 495;    // RefL height: the least message height
constexpr int kLeastWidth = 3765;    // RefB width: the least message width
constexpr int kGreatestHeight = 3225;  // RefB height: the greatest message height
constexpr int kMsgLeft = 1020, kMsgTop = 360;  // RefB place
constexpr int kButtonWidth = 1215, kButtonHeight = 435;
constexpr int kButtonsWidth = 3795;

// Rounds to the nearest pixel for the non-negative values used here: 7 twips give 14 / 15 = 0 and
// 8 give 15 / 15 = 1.
int px(int twips) { return (twips + kTwips / 2) / kTwips; }
QRect rectTw(int l, int t, int w, int h) { return QRect(px(l), px(t), px(w), px(h)); }

QColor teal() { return QColor(0, 192, 192); }

QString shownText(QString s) {
  // Pairs go first; replacing the lone CR first would turn each CR LF into two line breaks.
  s.replace("\r\n", "\n");
  s.replace('\r', '\n');
  return s;
}

} // namespace

frm2004Info::frm2004Info(QWidget* owner) : QDialog(owner) {
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  setObjectName("frm2004Info");
  resize(px(7830), px(4005));

  lblFundo = new QFrame(this);
  lblFundo->setObjectName("lblFundo");
  lblFundo->setFrameShape(QFrame::Box);
  lblFundo->setFrameShadow(QFrame::Plain);
  lblFundo->setAttribute(Qt::WA_TransparentForMouseEvents);

  Image1 = new QLabel(this);
  Image1->setObjectName("Image1");
  Image1->setGeometry(rectTw(210, 180, 720, 720));

  Imghelp = new QLabel(this);
  Imghelp->setObjectName("Imghelp");
  Imghelp->setGeometry(rectTw(450, 990, 240, 240));
  Imghelp->setPixmap(qx::desktop::StandardIcon("HELP").pixmap(px(240), px(240)));
  Imghelp->hide();

  LblMsg = new QLabel(this);
  LblMsg->setObjectName("LblMsg");
  QFont f = LblMsg->font();
  f.setPointSizeF(8.25);
  f.setBold(true);
  LblMsg->setFont(f);
  LblMsg->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  LblMsg->setTextFormat(Qt::PlainText);

  frBt = new QFrame(this);
  frBt->setObjectName("frBt");
  frBt->setFrameShape(QFrame::NoFrame);
  frBt->resize(px(kButtonsWidth), px(kButtonHeight));

  auto makeButton = [this](const char* name, int left) {
    auto* b = new QPushButton(frBt);
    b->setObjectName(name);
    b->setGeometry(rectTw(left, 0, kButtonWidth, kButtonHeight));
    b->setAutoDefault(true);
    // A focused button receives key presses before the dialog does, so the filter has to sit on
    // the buttons as well as on the dialog for the letter keys to work.
    b->installEventFilter(this);
    return b;
  };
  BtHelp = makeButton("BtHelp", 0);
  btSim = makeButton("btSim", 1290);
  BtNao = makeButton("BtNao", 2580);
  BtHelp->setText("Ajuda");
  BtHelp->setIcon(qx::desktop::StandardIcon("HELP"));
  setTabOrder(BtHelp, btSim);
  setTabOrder(btSim, BtNao);

  connect(btSim, &QPushButton::clicked, this, &frm2004Info::premirSim);
  connect(BtNao, &QPushButton::clicked, this, &frm2004Info::premirNao);
  connect(BtHelp, &QPushButton::clicked, this, &frm2004Info::premirAjuda);

  TimerNao = new QTimer(this);
  TimerSim = new QTimer(this);
  connect(TimerNao, &QTimer::timeout, this, &frm2004Info::contarNao);
  connect(TimerSim, &QTimer::timeout, this, &frm2004Info::contarSim);

  installEventFilter(this);
}

void frm2004Info::setCaption(const QString& title) {
  setWindowTitle(title);
  construir();
}

void frm2004Info::construir() {
  // Countdowns: the No countdown wins over the Yes countdown.
  if (m_tempoNao >= 1) {
    // The countdown runs on a copy, so m_tempoNao and m_tempoSim keep their full values and
    // another setCaption starts again from them. At most one of the two counters is above zero
    // after this choice.
    m_contaNao = m_tempoNao;
    m_contaSim = 0;
  } else if (m_tempoSim >= 1) {
    m_contaSim = m_tempoSim;
    m_contaNao = 0;
  } else {
    m_contaNao = m_contaSim = 0;
  }
  TimerNao->setInterval(IntervaloContagem);
  TimerSim->setInterval(IntervaloContagem);

  // Colours: the teal of the design, or the system's button face.
  const QColor back = Principal::CoresEcra ? teal() : palette().color(QPalette::Button);
  for (QWidget* w : {static_cast<QWidget*>(this), static_cast<QWidget*>(frBt)}) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, back);
    w->setPalette(p);
    // A child frame does not paint its palette's Window colour unless this is on.
    w->setAutoFillBackground(true);
  }

  int buttonHeight = kButtonHeight;
  const long app = Principal::Aplicacao.AppIDInterna();
  // These two application ids get buttons of double height, 870 twips instead of 435. This has to
  // precede disporControlos, which reads the height of frBt to size the window.
  if (app == 25 || app == 14) buttonHeight *= 2;
  frBt->resize(px(kButtonsWidth), px(buttonHeight));
  for (QPushButton* b : {BtHelp, btSim, BtNao}) b->resize(px(kButtonWidth), px(buttonHeight));

  m_teclaS = m_teclaN = m_teclaA = false;

  // The message, sized to its text without wrapping (each line break starts a line).
  const QFontMetrics fm(LblMsg->font());
  const int lineHeight = fm.height() * kTwips;
  // Splitting an empty message still yields one empty line, so the height is at least one line
  // before the limits below apply.
  const QStringList lines = shownText(Mensagem).split('\n');
  int widest = 0;
  for (const QString& l : lines) widest = std::max(widest, fm.horizontalAdvance(l) * kTwips);
  LblMsg->setWordWrap(false);
  LblMsg->setText(shownText(Mensagem));
  m_msgWidth = widest;
  m_msgHeight = int(lines.size()) * lineHeight;

  // The width is settled before the height because wrapping replaces both: ajustarMensagem fixes
  // the width at 6645 twips and counts the lines anew, and that new height must still pass the
  // limits that follow.
  if (m_msgWidth > kWrapWidth) {
    ajustarMensagem(lineHeight);
  } else if (m_msgWidth < kLeastWidth) {
    m_msgWidth = kLeastWidth;
  }
  if (m_msgHeight > kGreatestHeight) {
    m_msgHeight = kGreatestHeight;  // the rest of the text is cut off
  } else if (m_msgHeight < kLeastHeight) {
    m_msgHeight = kLeastHeight;
  }

  disporControlos();

  const char* iconKey = "INFORMAR";
  switch (EcraTipo) {
    case 2: iconKey = "EXCLAMAR"; break;
    case 3:
    case 5: iconKey = "QUESTIONAR"; break;
    case 4: iconKey = "PARAR"; break;
    default: break;
  }
  Image1->setPixmap(qx::desktop::StandardIcon(iconKey).pixmap(px(720), px(720)));

  const bool help = m_helpID >= 1;
  Imghelp->setVisible(help);
  BtHelp->setVisible(help);
  m_teclaA = help;

  // Kinds 3 and 5 are questions with both buttons. For the other kinds BtNao serves as the OK
  // button, so pressing it closes the box with bContinua false.
  if (EcraTipo == 3 || EcraTipo == 5) {
    m_legendaNao = "&Não";
    BtNao->setText(m_contaNao >= 1 ? m_legendaNao + "(" + QString::number(m_contaNao) + ")" : m_legendaNao);
    BtNao->setIcon(qx::desktop::StandardIcon("NO"));
    m_teclaN = true;
    m_legendaSim = "&Sim";
    btSim->setVisible(true);
    btSim->setText(m_contaSim >= 1 ? m_legendaSim + "(" + QString::number(m_contaSim) + ")" : m_legendaSim);
    btSim->setIcon(qx::desktop::StandardIcon("OK"));
    m_teclaS = true;
  } else {
    m_legendaNao = "OK";
    BtNao->setText(m_contaNao >= 1 ? m_legendaNao + "(" + QString::number(m_contaNao) + ")" : m_legendaNao);
    BtNao->setIcon(qx::desktop::StandardIcon("OK"));
    m_legendaSim = "&Sim";
    btSim->setVisible(false);
  }

  if (help) {
    const int simLeft = btSim->x() * kTwips;
    // Beside a question the help button goes left of btSim: 1290 - 1215 - 75 = 0. Otherwise btSim
    // is hidden and the help button takes its place at 1290.
    const int left = (EcraTipo == 3 || EcraTipo == 5) ? simLeft - kButtonWidth - 75 : simLeft;
    BtHelp->move(px(left), btSim->y());
  }

  if (m_contaNao > 0) TimerNao->start();
  if (m_contaSim > 0) TimerSim->start();
}

// Estimates the wrapped height by cutting the message at its line breaks and dividing each piece's
// width by the wrap width. construir calls it only when some line is too wide, so the count is at
// least one.
void frm2004Info::ajustarMensagem(int lineHeight) {
  const QFontMetrics fm(LblMsg->font());
  QString text = Mensagem;
  int count = 0;
  while (!text.isEmpty()) {
    QString line;
    qsizetype p = text.indexOf("\r\n");
    if (p >= 0) {
      line = text.left(p);
      text = text.mid(p + 2);
    } else if ((p = text.indexOf('\r')) >= 0) {
      line = text.left(p);
      text = text.mid(p + 1);
    } else if ((p = text.indexOf('\n')) >= 0) {
      line = text.left(p);
      text = text.mid(p + 1);
      count += 1;
    } else {
      line = text;
      text.clear();
    }
    const int width = fm.horizontalAdvance(line) * kTwips;
    // Division rounded up: a width of 13290 gives 13289 / 6645 + 1 = 2 lines, and 13291 gives 3.
    // An empty line still counts as one.
    count += width > kWrapWidth ? (width - 1) / kWrapWidth + 1 : 1;
  }
  m_msgWidth = kWrapWidth;
  // Adds one pixel (15 twips) between lines: 3 lines of 210 twips need 630 + 30 = 660.
  m_msgHeight = count * lineHeight + 15 * (count - 1);
  LblMsg->setWordWrap(true);
  LblMsg->setText(shownText(Mensagem));
}

// Works outwards from the message. At the least size, 3765 by 495, the message ends at 4785 and
// 855, the frame measures 4845 by 1380, and the window 4965 by 1500 twips, or 331 by 100 pixels.
// The button row is aligned with the message's right edge.
void frm2004Info::disporControlos() {
  m_msgLeft = kMsgLeft;
  m_msgTop = kMsgTop;
  LblMsg->setGeometry(rectTw(m_msgLeft, m_msgTop, m_msgWidth, m_msgHeight));
  const int msgRight = m_msgLeft + m_msgWidth;
  const int msgBottom = m_msgTop + m_msgHeight;
  const int buttonsHeight = frBt->height() * kTwips;
  const int fundoWidth = msgRight + 120 - 60;
  const int fundoHeight = msgBottom + 30 + buttonsHeight + 120 - 60;
  lblFundo->setGeometry(rectTw(60, 60, fundoWidth, fundoHeight));
  frBt->move(px(msgRight - kButtonsWidth), px(msgBottom + 30));
  setFixedSize(px(fundoWidth + 120), px(fundoHeight + 120));
}

void frm2004Info::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Kind 5 starts on No, so Enter answers No. The others start on the first button shown in the
  // order help, Yes, No.
  if (EcraTipo == 5) {
    BtNao->setFocus();
  } else {
    for (QPushButton* b : {BtHelp, btSim, BtNao}) {
      // isHidden() tells whether the button itself was hidden by construir, whatever the state of
      // its parents.
      if (!b->isHidden()) {
        b->setFocus();
        break;
      }
    }
  }
}

bool frm2004Info::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  if (key->key() == Qt::Key_Escape) {
    // Escape acts as No, or as OK when there is one button. Returning true keeps QDialog from
    // handling the key itself.
    BtNao->click();
    return true;
  }
  if (key->key() == Qt::Key_F1) {
    QX2004RotinasBase::MostrarAjuda(this, m_helpID);
    return true;
  }
  // Ctrl and Alt combinations go on to Qt, which keeps the Alt mnemonics of the captions working.
  if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return QDialog::eventFilter(watched, event);
  const QString letter = key->text().toUpper();
  // A, S and N are swallowed even when their button is not on offer, so they do nothing in a plain
  // information box.
  if (letter == "A") {
    if (m_teclaA && !BtHelp->isHidden()) BtHelp->click();
    return true;
  }
  if (letter == "S") {
    if (m_teclaS && (EcraTipo == 3 || EcraTipo == 5)) btSim->click();
    return true;
  }
  if (letter == "N") {
    if (m_teclaN && (EcraTipo == 3 || EcraTipo == 5)) BtNao->click();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void frm2004Info::premirSim() {
  // A timer left running could fire after the answer and overwrite bContinua.
  TimerNao->stop();
  TimerSim->stop();
  bContinua = true;
  done(QDialog::Accepted);
}

void frm2004Info::premirNao() {
  TimerNao->stop();
  TimerSim->stop();
  bContinua = false;
  done(QDialog::Rejected);
}

void frm2004Info::premirAjuda() { QX2004RotinasBase::MostrarAjuda(this, m_helpID); }

void frm2004Info::contarNao() {
  // With 3 seconds the caption starts at (3), shows (2) and (1) on the next ticks, and the third
  // tick reaches 0 and answers No. contarSim does the same for Yes.
  m_contaNao -= 1;
  BtNao->setText(m_legendaNao + "(" + QString::number(m_contaNao) + ")");
  if (m_contaNao <= 0) premirNao();
}

void frm2004Info::contarSim() {
  m_contaSim -= 1;
  btSim->setText(m_legendaSim + "(" + QString::number(m_contaSim) + ")");
  if (m_contaSim <= 0) premirSim();
}
