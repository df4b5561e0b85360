/*
 * Paints the backdrop behind the child windows: a gradient, a centred picture, the program title
 * and the server's version text. The constructor creates the labels without placing them; the
 * resize handler computes all positions from the current size and reads the title again. The main
 * window pushes the version text in through setVersaoSQL, at any time and independently of the
 * layout.
 */
#include "shell/frmLogo.h"

#include <QLabel>
#include <QPainter>
#include <QStyle>

#include "common/Principal.h"
#include "platform/desktop/ImageList.h"
#include "platform/grid/Carrier.h"
#include "shell/FundoGradiente.h"

namespace {
// A picture of the logo window, drawn in its own colours although the window is disabled: a
// disabled label draws a greyed copy of its picture instead, made again at every painting.
class Imagem : public QLabel {
public:
  using QLabel::QLabel;

protected:
  void paintEvent(QPaintEvent*) override {
    const QPixmap p = pixmap();
    if (p.isNull()) return;
    QPainter g(this);
    const QRect area = contentsRect();
    // The device-independent size makes a 256-pixel picture with a ratio of 2 take 128 units, so
    // it is centred by its size on screen.
    g.drawPixmap(hasScaledContents() ? area : QStyle::alignedRect(layoutDirection(), alignment(), p.deviceIndependentSize().toSize(), area), p);
  }
};
} // namespace

frmLogo::frmLogo(QWidget* parent) : QWidget(parent) {
  setObjectName("frmLogo");
  setEnabled(false);
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_TransparentForMouseEvents);

  ImgFundo = new FundoGradiente(QColor(0xf4, 0xf7, 0xfb), QColor(0xd9, 0xe3, 0xee), true, this);
  ImgFundo->setObjectName("ImgFundo");

  Image1 = new Imagem(this);
  Image1->setObjectName("Image1");
  Image1->setPixmap(qx::desktop::ThemeIcon("network-server").pixmap(128, 128));
  Image1->setFixedSize(128, 128);

  lblTitulo = new QLabel(this);
  lblTitulo->setObjectName("lblTitulo");
  lblTitulo->setAlignment(Qt::AlignCenter);
  lblTitulo->setStyleSheet("color: #1f3b5c; font-size: 20pt; font-weight: bold;");

  EtiquetaServer = new QLabel(this);
  EtiquetaServer->setObjectName("EtiquetaServer");
  EtiquetaServer->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
  EtiquetaServer->setWordWrap(true);
  EtiquetaServer->setStyleSheet("color: #1f3b5c; font-weight: bold;");
}

void frmLogo::setVersaoSQL(const QString& versao) {
  QString t = versao;
  t.replace('\t', QStringLiteral("     "));
  EtiquetaServer->setText(t);
}

qx::grid::GridLayout& frmLogo::GridEX1() { return qx::grid::CarrierLayout(); }

void frmLogo::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  ImgFundo->setGeometry(0, 0, width(), height());
  lblTitulo->setText(Principal::Aplicacao.AppTitulo());
  const int meio = height() / 2;
  // At a height of 600 the picture starts at 300 - 128 - 24 = 148 and the title at 148 + 128 + 8 =
  // 284. At 200 the sum gives -52, so the picture stops at 8.
  Image1->move((width() - Image1->width()) / 2, qMax(8, meio - Image1->height() - 24));
  lblTitulo->setGeometry(0, Image1->y() + Image1->height() + 8, width(), 40);
  const int margem = 16;
  const int alturaVersao = 90;
  EtiquetaServer->setGeometry(margem, height() - alturaVersao - margem, qMax(0, width() - 2 * margem), alturaVersao);
}
