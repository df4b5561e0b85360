#include "listings/catalogue/frm2004ListaSobre.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>

#include "common/Principal.h"
#include "common/QX2004RotinasBase_Formatos.h"
#include "listings/model/cls2004ListaProp.h"
#include "platform/desktop/Help.h"
#include "platform/desktop/ImageList.h"
#include "platform/grid/GridLayout.h"

namespace {

constexpr int kTwips = 15;  // twips to a screen pixel

// Integer division drops any remainder. The measures used here are multiples of 15: Twips(1740,
// 120, 4995, 315) is 116, 8, 333, 21 in pixels.
QRect Twips(int esquerda, int topo, int largura, int altura) {
  return {esquerda / kTwips, topo / kTwips, largura / kTwips, altura / kTwips};
}

// The label belongs to pai, which deletes it.
QLabel* Rotulo(QWidget* pai, const char* nome, const QRect& onde, bool borda) {
  auto* l = new QLabel(pai);
  l->setObjectName(QString::fromLatin1(nome));
  l->setGeometry(onde);
  if (borda) l->setFrameShape(QFrame::Box);
  return l;
}

// The picture of a format style of the grid; a null picture when the style or its picture is missing.
QPixmap ImagemEstilo(const qx::grid::GridLayout* grelha, const QString& estilo) {
  if (!grelha) return {};
  const qx::grid::GridFormatStyle* s = grelha->FormatStyles().Find(estilo);
  if (!s || s->Picture().IsEmpty()) return {};
  return QPixmap::fromImage(s->Picture().ToImage());
}

} // namespace

frm2004ListaSobre::frm2004ListaSobre(QWidget* owner) : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) {
  setObjectName(QStringLiteral("frm2004ListaSobre"));
  setModal(true);
  setFixedSize(6870 / kTwips, 3090 / kTwips);
  // The white palette colour set below shows only if the widget fills its own background.
  setAutoFillBackground(true);
  QPalette branco = palette();
  branco.setColor(QPalette::Window, Qt::white);
  setPalette(branco);

  // Stays hidden: it marks the 100 by 100 pixel area at (8, 8) that a logo is fitted to and placed
  // in.
  lblFundoImg = Rotulo(this, "lblFundoImg", Twips(120, 120, 1500, 1500), true);
  lblFundoImg->hide();
  ImgLis = Rotulo(this, "ImgLis", Twips(120, 120, 1500, 1500), false);
  ImgLis->setPixmap(qx::desktop::ThemeIcon(QStringLiteral("x-office-document")).pixmap(64, 64));
  ImgLis->setAlignment(Qt::AlignCenter);
  lblCopyright = Rotulo(this, "lblCopyright", Twips(1740, 120, 4995, 315), true);
  lblAutor = Rotulo(this, "lblAutor", Twips(1740, 495, 4995, 315), true);
  lblObs = Rotulo(this, "lblObs", Twips(1740, 870, 4995, 1560), false);
  lblObs->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  lblObs->setWordWrap(true);
  for (QLabel* l : {lblCopyright, lblAutor}) l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  for (int i = 0; i < 3; ++i) {
    // The rows are 24 pixels apart, with their tops at 116, 140 and 164.
    lblInfo[i] = Rotulo(this, "lblInfo", Twips(120, 1740 + 360 * i, 1500, 315), true);
    // Replaces the shared name given by Rotulo with lblInfo0, lblInfo1 or lblInfo2.
    lblInfo[i]->setObjectName(QStringLiteral("lblInfo%1").arg(i));
    lblInfo[i]->setAlignment(Qt::AlignCenter);
  }
  OKButton = new QPushButton(QStringLiteral("OK"), this);
  OKButton->setObjectName(QStringLiteral("OKButton"));
  OKButton->setGeometry(Twips(5535, 2550, 1200, 405));
  OKButton->setDefault(true);
  connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
}

void frm2004ListaSobre::showEvent(QShowEvent* event) {
  // Later shows keep the first contents; changing myLista or the info texts afterwards has no
  // effect.
  if (!m_carregada) Form_Load();
  QDialog::showEvent(event);
}

void frm2004ListaSobre::Form_Load() {
  m_carregada = true;
  // Top to bottom: number, version, date.
  lblInfo[0]->setText(Info1);
  lblInfo[1]->setText(Info3);
  lblInfo[2]->setText(Info2);
  // Without a listing the window keeps its default title and these labels stay empty.
  if (myLista) {
    setWindowTitle(myLista->Titulo());
    lblCopyright->setText(myLista->AutorCopyright());
    lblAutor->setText(myLista->AutorNome());
    lblObs->setText(myLista->Observacoes());
  }
  // Each picture stays the box's own when the listing's cannot be had.
  try {
    // Icon and logo have separate handlers, so a picture that fails to convert costs neither the
    // other one nor the window.
    if (myLista && myLista->TemIcon()) {
      const QPixmap icone = ImagemEstilo(myGrid, QStringLiteral("ICON"));
      if (!icone.isNull()) setWindowIcon(QIcon(icone));
    }
  } catch (...) {
  }
  try {
    if (myLista && myLista->TemLogotipo()) {
      const QPixmap logo = ImagemEstilo(myGrid, QStringLiteral("LOGO"));
      if (!logo.isNull()) {
        ImgLis->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        ImgLis->setPixmap(logo);
        QX2004RotinasBase::AjustarImagem(lblFundoImg, ImgLis);
      }
    }
  } catch (...) {
  }
  // Puts the picture back at the box's corner after any fitting; for the generic picture the
  // position is already the same.
  ImgLis->move(lblFundoImg->pos());
}

void frm2004ListaSobre::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  // ActivationChange arrives on losing activation too, hence the isActiveWindow test. The help
  // file is set at each activation, replacing one that another window may have set meanwhile.
  if (event->type() == QEvent::ActivationChange && isActiveWindow())
    qx::desktop::SetCurrentHelpFile(Principal::FicheiroAjudaGeral);
}
