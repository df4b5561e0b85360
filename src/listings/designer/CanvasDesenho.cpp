/*
 * Draws the page designer's canvas and turns mouse and focus events on it into callbacks.
 * SuperficieCanvas builds the bars and bands, a hidden base control set and a hidden barcode
 * model, from which criarObjecto copies the settings of new objects. The controls store twips, and
 * their mudou() turns these into widget geometry and a repaint. Events on a label or barcode pass
 * through the callbacks that ligar() installs to those of the surface. ReguaCanvas paints the
 * ruler on its own.
 */
#include "listings/designer/CanvasDesenho.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

#include "platform/grid/GridTypes.h"

using GeometriaDesenho::Pixels;
using GeometriaDesenho::TwipsPorPixel;

namespace {

// Converts twips to pixels; a negative size becomes 0. The base label's 30, 30, 2685, 315 gives a
// widget of 179 by 21 pixels at 2, 2.
QRect Rectangulo(float l, float t, float w, float h) {
  return QRect(Pixels(l), Pixels(t), std::max(0, Pixels(w)), std::max(0, Pixels(h)));
}

QColor Cor(qx::grid::OleColor c) { return qx::grid::ToQColor(c); }

} // namespace

// --- bands

BandaCanvas::BandaCanvas(int index, QWidget* parent) : QWidget(parent), m_index(index) {
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, Qt::white);
  setPalette(p);
}

// The height is kept in twips beside the widget's pixel height; aplicarPilha later sizes the band
// from it.
void BandaCanvas::setHeight(float v) {
  m_altura = v;
  resize(width(), std::max(0, Pixels(v)));
}

void BandaCanvas::setVisible(bool v) {
  // The band's own flag is kept because QWidget::isVisible() is also false while a parent is
  // hidden.
  m_visivel = v;
  QWidget::setVisible(v);
}

void BandaCanvas::mousePressEvent(QMouseEvent* e) {
  if (aoClicar && e->button() == Qt::LeftButton) aoClicar(m_index);
}

// --- label

EtiquetaCanvas::EtiquetaCanvas(int n, QWidget* parent) : QWidget(parent), m_n(n) {}

void EtiquetaCanvas::mudou() {
  setGeometry(Rectangulo(Left(), Top(), Width(), Height()));
  // A change of text or colour leaves the geometry as it was and would cause no repaint without
  // this call.
  update();
}

void EtiquetaCanvas::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // With BackStyle 0 nothing is filled, so the picture and band below the label show through.
  if (BackStyle() != 0) p.fillRect(rect(), Cor(BackColor()));
  QFont f = qx::grid::ToQFont(Font(), font());
  p.setFont(f);
  p.setPen(Cor(ForeColor()));
  const Qt::Alignment h = Alignment() == 1 ? Qt::AlignRight : Alignment() == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
  p.drawText(rect(), int(h | Qt::AlignTop | Qt::TextWordWrap), Caption());
}

void EtiquetaCanvas::mousePressEvent(QMouseEvent* e) {
  // The start is kept in global coordinates, so the distance stays right even if the label is
  // moved during the press.
  m_inicio = e->globalPosition().toPoint();
  m_arrastar = true;
  // The position is relative to the label's own corner, turned from pixels into twips.
  if (aoPremir) aoPremir(m_n, e->position() * TwipsPorPixel, e->modifiers());
}

void EtiquetaCanvas::mouseMoveEvent(QMouseEvent* e) {
  if (m_arrastar && (e->globalPosition().toPoint() - m_inicio).manhattanLength() >= QApplication::startDragDistance())
    setCursor(Qt::DragMoveCursor);
}

void EtiquetaCanvas::mouseReleaseEvent(QMouseEvent* e) {
  unsetCursor();
  // Click or drag is decided by the net distance between press and release: a mouse that returns
  // to its start counts as a click. A click is reported as the point (-1, -1), which the receiver
  // must not take for a drop position.
  const bool arrastou = m_arrastar && (e->globalPosition().toPoint() - m_inicio).manhattanLength() >= QApplication::startDragDistance();
  m_arrastar = false;
  if (aoLargar) aoLargar(m_n, arrastou ? e->globalPosition().toPoint() : QPoint(-1, -1));
}

void EtiquetaCanvas::mouseDoubleClickEvent(QMouseEvent*) {
  if (aoDuploClique) aoDuploClique(m_n);
}

// --- frame and picture: drawn over the label, the mouse goes through them

FormaCanvas::FormaCanvas(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

void FormaCanvas::mudou() {
  setGeometry(Rectangulo(Left(), Top(), Width(), Height()));
  update();
}

void FormaCanvas::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // A selected frame (red) is drawn twice as thick, so that it shows over any background.
  const bool seleccionada = BorderColor() == 255;
  QPen caneta(Cor(BorderColor()), seleccionada ? 2 : 1);
  caneta.setStyle(BorderStyle() == 3 ? Qt::DotLine : Qt::SolidLine);
  p.setPen(caneta);
  // A one-pixel pen draws the right and bottom sides just outside the rectangle, so that is shrunk
  // by 1. The two-pixel pen is centred on its line and needs 1 on every side: in a widget 100 wide
  // it runs from 1 to 99 and covers 0 to 100.
  p.drawRect(seleccionada ? rect().adjusted(1, 1, -1, -1) : rect().adjusted(0, 0, -1, -1));
}

ImagemCanvas::ImagemCanvas(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

void ImagemCanvas::mudou() {
  setGeometry(Rectangulo(Left(), Top(), Width(), Height()));
  // The base class is called by name because the class's own setVisible only stores the flag and
  // calls mudou() again, which would recurse without end.
  QWidget::setVisible(ImagemDados::Visible());
  update();
}

void ImagemCanvas::paintEvent(QPaintEvent*) {
  const QImage img = Picture();
  if (img.isNull()) return;
  QPainter p(this);
  // Without Stretch the picture keeps its natural size from the top left corner, and the widget's
  // edges cut off the rest.
  if (Stretch()) p.drawImage(rect(), img);
  else p.drawImage(QPoint(0, 0), img);
}

// --- barcode

CodigoCanvas::CodigoCanvas(int n, QWidget* parent) : BarcodeWidget(parent), m_n(n) { setFocusPolicy(Qt::StrongFocus); }

void CodigoCanvas::mudou() {
  setGeometry(Rectangulo(Left(), Top(), Width(), Height()));
  setSettings(especificacao());
}

void CodigoCanvas::focusInEvent(QFocusEvent* e) {
  BarcodeWidget::focusInEvent(e);
  if (aoFoco) aoFoco(m_n);
}

void CodigoCanvas::mousePressEvent(QMouseEvent* e) {
  // A barcode that already has the focus gets no new focus-in event from a press, so aoFoco is
  // called here as well; otherwise a second click on it would go unreported.
  if (hasFocus() && aoFoco) aoFoco(m_n);
  setFocus(Qt::MouseFocusReason);
  e->accept();
}

// --- object controls

void ControlosCanvas::setEtiquetaVisivel(bool v) {
  // The flag records the wanted state, which colocarNaBanda needs to restore after a change of
  // parent.
  m_etiquetaVisivel = v;
  label->setVisible(v);
}

void ControlosCanvas::setFormaVisivel(bool v) {
  m_formaVisivel = v;
  frame->setVisible(v);
}

void ControlosCanvas::setCodigoVisivel(bool v) {
  if (barcode) barcode->setVisible(v);
}

// Moves picture, label and frame to another band. The barcode is not moved: it stays in band 5,
// where criarObjecto puts it.
void ControlosCanvas::colocarNaBanda(int seccao) {
  m_banda = seccao;
  QWidget* z = zona(seccao);
  for (QWidget* w : {static_cast<QWidget*>(picture), static_cast<QWidget*>(label), static_cast<QWidget*>(frame)}) {
    // Read before setParent, which hides the widget; for the picture a hide goes through its own
    // setVisible and can clear the stored flag.
    const bool visivel = w == picture ? picture->ImagemDados::Visible() : w == label ? m_etiquetaVisivel : m_formaVisivel;
    w->setParent(z);
    w->setVisible(visivel);
  }
}

void ControlosCanvas::trazerParaFrente() {
  // Each raise puts its widget on top, so the order from the bottom is picture, label, frame,
  // barcode.
  picture->raise();
  label->raise();
  frame->raise();
  if (barcode) barcode->raise();
}

void ControlosCanvas::enviarParaTras() {
  // Lowering runs the other way round to end in the same order, with the picture undermost.
  frame->lower();
  label->lower();
  picture->lower();
}

// --- the page frame

SuperficieCanvas::SuperficieCanvas(QWidget* parent) : QWidget(parent) {
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, Qt::black);
  setPalette(p);
  for (int i = 0; i <= 10; ++i) {
    auto* bar = new QLabel(this);
    bar->setFrameShape(QFrame::Box);
    bar->setAlignment(Qt::AlignCenter);
    bar->setAutoFillBackground(true);
    bar->resize(100, Pixels(255));
    bar->installEventFilter(this);
    // The bars are plain labels without a callback; eventFilter recognises them and learns their
    // index from this property.
    bar->setProperty("indiceBarra", i);
    m_barras[size_t(i)] = bar;
    auto* z = new BandaCanvas(i, this);
    // The surface's callback is looked up at the click, so it can be assigned after construction.
    z->aoClicar = [this](int k) {
      if (aoClicarBanda) aoClicarBanda(k);
    };
    m_zonas[size_t(i)] = z;
  }
  // The base set is object 0: objecto(0) returns it, but it is not in m_objectos, so
  // removerObjecto(0) does nothing.
  m_base.label = new EtiquetaCanvas(0, zona(1));
  m_base.frame = new FormaCanvas(zona(1));
  m_base.picture = new ImagemCanvas(zona(1));
  m_base.zona = [this](int i) -> QWidget* { return zona(i); };
  m_base.m_banda = 1;
  m_base.label->setRectangulo(30, 30, 2685, 315);
  m_base.label->setVisible(false);
  m_base.frame->setVisible(false);
  m_base.picture->setVisible(false);
  m_modeloCodigo = new CodigoCanvas(0, zona(5));
  m_modeloCodigo->setVisible(false);
}

SuperficieCanvas::~SuperficieCanvas() = default;

void SuperficieCanvas::ligar(ControlosCanvas& c, int n) {
  c.label->aoPremir = [this](int k, QPointF p, Qt::KeyboardModifiers m) {
    if (aoPremir) aoPremir(k, p, m);
  };
  c.label->aoLargar = [this](int k, QPoint g) {
    if (aoLargar) aoLargar(k, g);
  };
  c.label->aoDuploClique = [this](int k) {
    if (aoDuploClique) aoDuploClique(k);
  };
  if (c.barcode) c.barcode->aoFoco = [this](int k) {
    if (aoFocoCodigo) aoFocoCodigo(k);
  };
  (void)n;
}

// Creates the widgets of object n from the base set, all hidden until the caller shows them.
// Picture, label and frame are created in this order because later siblings lie on top.
ControlosObjecto* SuperficieCanvas::criarObjecto(int n, int seccao, bool codBarras) {
  auto c = std::make_unique<ControlosCanvas>();
  QWidget* z = zona(seccao);
  c->zona = [this](int i) -> QWidget* { return zona(i); };
  c->m_banda = seccao;
  c->picture = new ImagemCanvas(z);
  c->picture->copiarDe(*m_base.picture);
  c->label = new EtiquetaCanvas(n, z);
  c->label->copiarDe(*m_base.label);
  c->frame = new FormaCanvas(z);
  c->frame->copiarDe(*m_base.frame);
  // Hidden explicitly, as a child that was never hidden would appear together with its parent.
  c->picture->setVisible(false);
  c->label->setVisible(false);
  c->frame->setVisible(false);
  if (codBarras) {
    c->barcode = new CodigoCanvas(n, zona(5));
    c->barcode->copiarDe(*m_modeloCodigo);
    c->barcode->setVisible(false);
  }
  ligar(*c, n);
  auto* p = c.get();
  // The map owns the control set and the band, as parent, its widgets. A number in use must go
  // through removerObjecto first, or the old widgets would stay in the band. The returned pointer
  // is valid until that removal.
  m_objectos[n] = std::move(c);
  return p;
}

void SuperficieCanvas::removerObjecto(int n) {
  auto it = m_objectos.find(n);
  if (it == m_objectos.end()) return;
  ControlosCanvas& c = *it->second;
  // Erasing the map entry frees only the control set, whose members do not own the widgets, so
  // these are deleted first.
  delete c.label;
  delete c.frame;
  delete c.picture;
  delete c.barcode.data();
  m_objectos.erase(it);
}

void SuperficieCanvas::removerCodigo(int n) {
  if (ControlosCanvas* c = objecto(n)) {
    delete c->barcode.data();
    c->barcode = nullptr;
  }
}

ControlosCanvas* SuperficieCanvas::objecto(int n) {
  if (n == 0) return &m_base;
  auto it = m_objectos.find(n);
  return it == m_objectos.end() ? nullptr : it->second.get();
}

int SuperficieCanvas::bandaEm(QPoint ponto) const {
  // childAt passes over widgets transparent to the mouse, so frames and pictures do not hide the
  // band, while labels and barcodes do.
  QWidget* w = childAt(ponto);
  for (int i = 0; i <= 10; ++i)
    if (w == m_zonas[size_t(i)]) return i;
  return -1;
}

void SuperficieCanvas::aplicarPilha(const GeometriaDesenho::Pilha& pilha, int actual) {
  for (int i = 0; i <= 10; ++i) {
    const auto& b = pilha.bandas[size_t(i)];
    QLabel* bar = m_barras[size_t(i)];
    BandaCanvas* z = m_zonas[size_t(i)];
    QPalette p = bar->palette();
    p.setColor(QPalette::Window, i == actual ? QColor(0, 0, 255) : QApplication::palette().color(QPalette::Button));
    p.setColor(QPalette::WindowText, i == actual ? QColor(Qt::white) : QApplication::palette().color(QPalette::ButtonText));
    bar->setPalette(p);
    bar->setText(z->ToolTipText());
    bar->setToolTip(z->ToolTipText());
    // Only the bar is hidden here; the band's own visibility is set through
    // BandaCanvas::setVisible.
    if (!b.visivel) {
      bar->hide();
      continue;
    }
    bar->setGeometry(0, Pixels(b.topoBarra), Pixels(b.larguraBarra), Pixels(255));
    // The height comes from the band itself and not from the stack, so it must be set before this
    // call.
    z->setGeometry(0, Pixels(b.topoZona), Pixels(b.larguraZona), Pixels(z->Height()));
    bar->show();
  }
}

bool SuperficieCanvas::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::MouseButtonPress) {
    const QVariant i = o->property("indiceBarra");
    if (i.isValid() && aoClicarBarra) {
      aoClicarBarra(i.toInt());
      // Returning true ends the event here, and the label does not see the press.
      return true;
    }
  }
  return QWidget::eventFilter(o, e);
}

// --- the ruler

ReguaCanvas::ReguaCanvas(QWidget* parent) : QWidget(parent) {}

void ReguaCanvas::setLargura(int larguraTwips) {
  m_regua = GeometriaDesenho::CalcularRegua(larguraTwips);
  update();
}

void ReguaCanvas::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(255, 0, 0));
  // The four rows add up to 600 twips, 40 pixels: blue 0 to 5, numbers 5 to 18, ruler 18 to 35,
  // blue 35 to 40.
  const int w = Pixels(m_regua.largura);
  // Blue strips above and below, 75 twips high.
  p.fillRect(QRect(0, 0, w, Pixels(75)), QColor(0, 0, 255));
  p.fillRect(QRect(0, Pixels(75 + 195 + 255), w, Pixels(75)), QColor(0, 0, 255));
  // The numbers, 195 high, on the window colours.
  QFont f(QStringLiteral("Small Fonts"));
  f.setPointSizeF(6.75);
  p.setFont(f);
  for (const auto& [esquerda, texto] : m_regua.numeros) {
    const QRect r(Pixels(esquerda), Pixels(75), Pixels(1000), Pixels(195));
    p.fillRect(r, palette().color(QPalette::Base));
    p.setPen(palette().color(QPalette::Text));
    p.drawText(r, Qt::AlignCenter, texto);
  }
  // The ruler, 255 high, white with black lines.
  const int topo = Pixels(75 + 195);
  const int h = 255;
  p.fillRect(QRect(0, topo, w, Pixels(h)), Qt::white);
  p.setPen(Qt::black);
  // The shift comes before the scaling because topo is in pixels; after both, the drawing below
  // uses twips.
  p.translate(0, topo);
  p.scale(1.0 / TwipsPorPixel, 1.0 / TwipsPorPixel);
  // The reduced size keeps the right and bottom lines inside the strip: with h at 255 the bottom
  // line lies at 245, where the division lines also end.
  p.drawRect(QRect(1, 1, m_regua.largura - 11, h - 11));
  for (int x : m_regua.triangulos) {
    p.drawLine(x, 1, x, h - 10);
    QPolygon tri;
    tri << QPoint(x - 50, 1) << QPoint(x + 50, 1) << QPoint(x, 50);
    p.setBrush(Qt::black);
    p.drawPolygon(tri);
  }
  // The lesser marks are short and centred, from 110 to 145 of the 255 twips.
  for (int x : m_regua.tracos) p.drawLine(x, 110, x, h - 110);
}
