/*
 * Shows a small fixed-size about box laid out by absolute positions. Positions are written in
 * twips and turned into pixels by px and tw, and the helper texto makes the bold labels.
 * paintEvent lays a gradient under the labels. Mostrar is the whole life of a box: made, run
 * modally and destroyed in one call.
 */
#include "listings/designer/frm2004ListaAbout.h"

#include <QEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>

#include "common/Principal.h"
#include "platform/desktop/Help.h"
#include "platform/desktop/ImageList.h"

namespace {
// An inch has 1440 twips, so 15 to a pixel means 96 pixels to the inch. The integer division drops
// remainders: 1170 twips give 78 pixels, 100 would give 6.
constexpr int kTwips = 15;
int px(int twips) { return twips / kTwips; }
QRect tw(int x, int y, int w, int h) { return QRect(px(x), px(y), px(w), px(h)); }

QLabel* texto(QWidget* pai, const QString& t, double pontos, bool italico, const QColor& cor, const QRect& r) {
  auto* l = new QLabel(t, pai);
  QFont f = l->font();
  f.setPointSizeF(pontos);
  f.setBold(true);
  f.setItalic(italico);
  l->setFont(f);
  QPalette p = l->palette();
  // WindowText is the palette role in which a label draws its text.
  p.setColor(QPalette::WindowText, cor);
  l->setPalette(p);
  l->setGeometry(r);
  l->setAttribute(Qt::WA_TranslucentBackground);
  return l;
}
} // namespace

frm2004ListaAbout::frm2004ListaAbout(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frm2004ListaAbout"));
  setWindowTitle(QStringLiteral("Acerca de ..."));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setFixedSize(px(6240), px(3390));
  Image1 = new QLabel(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setPixmap(qx::desktop::ThemeIcon(QStringLiteral("x-office-document")).pixmap(48, 48));
  // 720 twips are 48 pixels, the size asked of the icon, so the picture fills the label exactly.
  Image1->setGeometry(tw(240, 240, 720, 720));
  lblTitle = texto(this, QString(), 9.75, false, QColor(0x80, 0, 0), tw(1200, 300, 4800, 300));
  lblTitle->setObjectName(QStringLiteral("lblTitle"));
  lblTitle->setText(QStringLiteral("Valdrakoni - Editor de Listagens"));
  // the maker's name over a white copy of itself, 30 twips up and to the left: a raised look
  texto(this, QStringLiteral("VALDRAKONI"), 18, false, Qt::white, tw(1170, 1020, 4800, 540));
  // Siblings made later are painted on top, so this blue copy must come after the white one; the
  // shift of 30 twips is 2 pixels.
  texto(this, QStringLiteral("VALDRAKONI"), 18, false, QColor(0, 0, 0x80), tw(1200, 1050, 4800, 540));
  auto* regua = new QLabel(this);
  // A label paints no background by itself; with the fill on, this empty one becomes a rule 280
  // pixels long and 2 high.
  regua->setAutoFillBackground(true);
  QPalette p = regua->palette();
  p.setColor(QPalette::Window, QColor(0, 0, 0x80));
  regua->setPalette(p);
  regua->setGeometry(tw(1200, 1620, 4200, 30));
  texto(this, QStringLiteral("Vizoravi do Vivavavivu Lda"), 9.75, true, QColor(0, 0, 0x80), tw(1200, 1740, 4800, 300));
  cmdOK = new QPushButton(QStringLiteral("OK"), this);
  cmdOK->setObjectName(QStringLiteral("cmdOK"));
  cmdOK->setGeometry(tw(4680, 2640, 1260, 450));
  cmdOK->setDefault(true);
  connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
}

// Closing unloads it: the next opening makes it anew.
void frm2004ListaAbout::Mostrar() {
  // Being a local object, the box is destroyed as soon as exec() returns.
  frm2004ListaAbout caixa;
  caixa.exec();
}

bool frm2004ListaAbout::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate) qx::desktop::SetCurrentHelpFile(Principal::FicheiroAjudaGeral);
  return QDialog::event(event);
}

// The background picture: a light gradient.
void frm2004ListaAbout::paintEvent(QPaintEvent* event) {
  QPainter pintor(this);
  QLinearGradient g(0, 0, width(), height());
  g.setColorAt(0, QColor(0xF4, 0xF1, 0xE8));
  g.setColorAt(1, QColor(0xD8, 0xDF, 0xEC));
  pintor.fillRect(rect(), g);
  QDialog::paintEvent(event);
}
