/*
 * Keeps an element's properties in step between held members and its bound controls: the label
 * (m_Objecto), the frame (m_Bordas), the picture (m_Imagem) and the barcode (m_Etiqueta, despite
 * its name). Without a control the members alone carry the values; once one is bound, the getters
 * here ask it and the setters write to both. The label is the usual sign that an element is on the
 * surface, so a bound label calls for a bound frame and, for geometry, a bound picture too;
 * otherwise error 91 is raised.
 */
#include "listings/model/cls2004ListaElemento.h"

#include <QImageReader>
#include <exception>
#include <stdexcept>

#include "common/QX2004RotinasBase_Mensagens.h"
#include "listings/model/ErrosModelo.h"
#include "platform/vb/RuntimeError.h"
#include "platform/vb/Strings.h"

namespace {

// The title a plain message box of the system shows when its caller gives none.
const QString TituloPrograma = QStringLiteral("Valdrakoni-Lumivaris");

// The barcode control's reason for refusing a value, shown with a single OK button.
void mostrarRecusa(const std::exception& e) {
  QX2004RotinasBase::MostrarMensagem(ErrosModelo::Descricao(e), TituloPrograma, 1);
}

} // namespace

// Runs one write on the barcode and tells the caller whether to keep the value. With no barcode
// bound there is nobody to refuse, so the answer is true. After a refusal the reason is shown and
// the answer is false, so the held member stays as it was.
template <typename F> bool cls2004ListaElemento::escreverCodigoBarras(F&& escrever) {
  if (!m_Etiqueta) return true;
  try {
    escrever(*m_Etiqueta);
    return true;
  } catch (const std::exception& e) {
    mostrarRecusa(e);
    return false;
  }
}

// Turns an unbound frame into error 91 instead of a null dereference; imagem() does the same for
// the picture.
IControloForma& cls2004ListaElemento::forma() const {
  if (!m_Bordas) ErrosModelo::FaltaObjecto();
  return *m_Bordas;
}

IControloImagem& cls2004ListaElemento::imagem() const {
  if (!m_Imagem) ErrosModelo::FaltaObjecto();
  return *m_Imagem;
}

// --- barcode settings: range fixed, written to the barcode control when one is bound, held only
// when the control took them.

short cls2004ListaElemento::PosBar() const { return m_Etiqueta ? short(m_Etiqueta->Rotation()) : m_PosBar; }
void cls2004ListaElemento::setPosBar(short v) {
  // A rotation outside 0 to 3 is not refused but becomes 0, so 4 draws the barcode unrotated.
  if (v < 0 || v > 3) v = 0;
  if (escreverCodigoBarras([v](IControloCodigoBarras& c) { c.setRotation(v); })) m_PosBar = v;
}

bool cls2004ListaElemento::ShowDesc() const { return m_Etiqueta ? m_Etiqueta->ShowDesc() : m_ShowDesc; }
void cls2004ListaElemento::setShowDesc(bool v) {
  if (escreverCodigoBarras([v](IControloCodigoBarras& c) { c.setShowDesc(v); })) m_ShowDesc = v;
}

bool cls2004ListaElemento::MatchFrame() const { return m_Etiqueta ? m_Etiqueta->MatchFrame() : m_MatchFrame; }
void cls2004ListaElemento::setMatchFrame(bool v) {
  if (escreverCodigoBarras([v](IControloCodigoBarras& c) { c.setMatchFrame(v); })) m_MatchFrame = v;
}

float cls2004ListaElemento::DimX() const { return m_Etiqueta ? m_Etiqueta->DimX() : m_DimX; }
void cls2004ListaElemento::setDimX(float v) {
  if (escreverCodigoBarras([v](IControloCodigoBarras& c) { c.setDimX(v); })) m_DimX = v;
}

bool cls2004ListaElemento::CheckDigit() const { return m_Etiqueta ? m_Etiqueta->CheckDigit() : m_CheckDigit; }
void cls2004ListaElemento::setCheckDigit(bool v) {
  if (escreverCodigoBarras([v](IControloCodigoBarras& c) { c.setCheckDigit(v); })) m_CheckDigit = v;
}

bool cls2004ListaElemento::C39Ascii() const { return m_Etiqueta ? m_Etiqueta->C39Ascii() : m_C39Ascii; }
void cls2004ListaElemento::setC39Ascii(bool v) {
  if (escreverCodigoBarras([v](IControloCodigoBarras& c) { c.setC39Ascii(v); })) m_C39Ascii = v;
}

bool cls2004ListaElemento::C128User() const { return m_Etiqueta ? m_Etiqueta->C128User() : m_C128User; }
void cls2004ListaElemento::setC128User(bool v) {
  if (escreverCodigoBarras([v](IControloCodigoBarras& c) { c.setC128User(v); })) m_C128User = v;
}

float cls2004ListaElemento::BarHeight() const { return m_Etiqueta ? m_Etiqueta->BarHeight() : m_BarHeight; }
void cls2004ListaElemento::setBarHeight(float v) {
  if (escreverCodigoBarras([v](IControloCodigoBarras& c) { c.setBarHeight(v); })) m_BarHeight = v;
}

short cls2004ListaElemento::BarType() const { return m_Etiqueta ? short(m_Etiqueta->BarType()) : m_BarType; }
void cls2004ListaElemento::setBarType(short v) {
  // An unknown symbology falls back to 0, so 15 is stored as 0.
  if (v < 0 || v > 14) v = 0;
  if (escreverCodigoBarras([v](IControloCodigoBarras& c) { c.setBarType(v); })) m_BarType = v;
}

// Top, middle and bottom have the same numbers on both sides, so unlike alignHoriz nothing is
// translated.
void cls2004ListaElemento::setAlignVert(short v) {
  m_alignVert = v;
  if (m_Etiqueta) m_Etiqueta->setVertAlign(v);
}

// --- the kind

void cls2004ListaElemento::setTemImagem(bool v) {
  m_TemImagem = v;
  // The setter called last decides between picture and field: with a field name already held,
  // setting true here makes the element a picture, while a later setCampo with a name makes it a
  // field again. A name of blanks counts as none.
  if (v) m_Tipo = TipoImagem;
  else m_Tipo = qx::vb::Trim(m_campo).isEmpty() ? TipoEtiqueta : TipoCampo;
}

void cls2004ListaElemento::setCampo(const QString& v) {
  m_campo = v;
  if (!qx::vb::Trim(v).isEmpty()) m_Tipo = TipoCampo;
  else m_Tipo = m_TemImagem ? TipoImagem : TipoEtiqueta;
}

// --- label, frame and picture

void cls2004ListaElemento::setTransparente(bool v) {
  // Checked first, so that without a label the held flag does not change either.
  if (!m_Objecto) ErrosModelo::FaltaObjecto();
  m_Objecto->setBackStyle(v ? 0 : 1);
  m_Transparente = v;
}

// Takes the rectangle from the getters, which read the label when it is bound, so the picture
// follows the label.
void cls2004ListaElemento::ajustarImagemAoElemento() {
  IControloImagem& i = imagem();
  i.setLeft(Esquerda());
  i.setTop(Topo());
  i.setWidth(Largura());
  i.setHeight(Altura());
}

void cls2004ListaElemento::setImageFile(const QString& v) {
  // The file name is kept even when the picture cannot be loaded.
  m_ImageFile = v;
  if (!m_Imagem || !m_Objecto) ErrosModelo::FaltaObjecto();
  try {
    QImageReader leitor(v);
    const QImage figura = leitor.read();
    // QImageReader reports a missing or unreadable file with a null image, not an exception; the
    // throw sends this case down the same path as a control that fails.
    if (figura.isNull()) throw std::runtime_error("imagem ilegível");
    m_Imagem->setPicture(figura);
    // The picture is fitted before it is made visible, so it does not appear at its former size;
    // the label then turns transparent so as not to cover it.
    ajustarImagemAoElemento();
    m_Imagem->setVisible(true);
    m_Objecto->setBackStyle(0);
    m_TemImagem = true;  // the kind is not derived anew
  } catch (...) {
    // A picture that cannot be shown leaves the element without one; nothing is said.
    try {
      // Hiding may fail as well. That error is swallowed so that the flag below is still cleared.
      m_Imagem->setVisible(false);
    } catch (...) {
    }
    m_TemImagem = false;
  }
}

bool cls2004ListaElemento::AjustaImagem() const { return m_Imagem ? m_Imagem->Stretch() : m_AjustaImagem; }
void cls2004ListaElemento::setAjustaImagem(bool v) {
  if (m_Imagem) {
    m_Imagem->setStretch(v);
    // Fitted again after the mode change, so the picture keeps the label's rectangle whatever size
    // the new mode gives it.
    ajustarImagemAoElemento();
  }
  m_AjustaImagem = v;
}

qx::grid::OleColor cls2004ListaElemento::CorFundo() const { return m_Objecto ? m_Objecto->BackColor() : m_CorFundo; }
void cls2004ListaElemento::setCorFundo(qx::grid::OleColor v) {
  m_CorFundo = v;
  if (!m_Objecto) return;
  // The label is made opaque while the colour is written, and then the held flag decides: for a
  // transparent element the style goes 1, colour, 0.
  m_Objecto->setBackStyle(1);
  m_Objecto->setBackColor(v);
  m_Objecto->setBackStyle(m_Transparente ? 0 : 1);
  if (m_Etiqueta) m_Etiqueta->setBackColor(v);
}

// Only the dotted style 3 means no border; 1, or another style set directly on the control, reads
// as true.
bool cls2004ListaElemento::TemBorders() const { return m_Objecto ? forma().BorderStyle() != 3 : m_TemBorders; }
void cls2004ListaElemento::setTemBorders(bool v) {
  m_TemBorders = v;
  if (!m_Objecto) return;
  forma().setBorderStyle(v ? 1 : 3);
  if (m_Etiqueta) m_Etiqueta->setBevelStyle(v ? 1 : 0);
}

short cls2004ListaElemento::alignHoriz() const { return m_Objecto ? short(m_Objecto->Alignment()) : m_alignHoriz; }
void cls2004ListaElemento::setAlignHoriz(short v) {
  m_alignHoriz = v;
  if (m_Objecto) m_Objecto->setAlignment(v);
  // The barcode numbers its alignments 0 left, 1 centred, 2 right.
  if (m_Etiqueta) m_Etiqueta->setHoriAlign(v == 0 ? 0 : v == 1 ? 2 : 1);
}

QString cls2004ListaElemento::nome() const { return m_Objecto ? forma().Tag() : m_nome; }
void cls2004ListaElemento::setNome(const QString& v) {
  m_nome = v;
  // The name lives on the frame, though the label is what is tested.
  if (m_Objecto) forma().setTag(v);
}

QString cls2004ListaElemento::Texto() const { return m_Objecto ? m_Objecto->Caption() : m_Texto; }
void cls2004ListaElemento::setTexto(const QString& v) {
  m_Texto = v;
  if (m_Objecto) m_Objecto->setCaption(v);
  // The result is not used: when the barcode refuses the data the reason is shown, but the held
  // text and the caption keep the new value.
  escreverCodigoBarras([&v](IControloCodigoBarras& c) { c.setDATA(v); });
}

qx::grid::OleColor cls2004ListaElemento::Cor() const { return m_Objecto ? m_Objecto->ForeColor() : m_Cor; }
void cls2004ListaElemento::setCor(qx::grid::OleColor v) {
  m_Cor = v;
  if (!m_Objecto) return;
  m_Objecto->setForeColor(v);
  if (m_Etiqueta) m_Etiqueta->setForeColor(v);
}

qx::grid::FontSpec cls2004ListaElemento::Letra() const { return m_Objecto ? m_Objecto->Font() : m_Letra; }
void cls2004ListaElemento::setLetra(const qx::grid::FontSpec& v) {
  m_Letra = v;
  if (!m_Objecto) return;
  m_Objecto->setFont(v);
  if (m_Etiqueta) m_Etiqueta->setFont(v);
}

// --- geometry: label, frame, picture and barcode move together

void cls2004ListaElemento::setGeometria(Lado lado, float v) {
  // The held member is written last, so if a control throws it still has its former value. The
  // barcode is the only optional control here.
  if (m_Objecto) {
    auto aplicar = [lado, v](IControloRectangulo& c) {
      switch (lado) {
        case Lado::Esquerda: c.setLeft(v); break;
        case Lado::Topo: c.setTop(v); break;
        case Lado::Largura: c.setWidth(v); break;
        case Lado::Altura: c.setHeight(v); break;
      }
    };
    aplicar(*m_Objecto);
    aplicar(forma());
    aplicar(imagem());
    if (m_Etiqueta) aplicar(*m_Etiqueta);
  }
  switch (lado) {
    case Lado::Esquerda: m_Esquerda = v; break;
    case Lado::Topo: m_Topo = v; break;
    case Lado::Largura: m_Largura = v; break;
    case Lado::Altura: m_Altura = v; break;
  }
}

// The label's rectangle stands for that of the whole element, as setGeometria gives the others the
// same values.
float cls2004ListaElemento::Largura() const { return m_Objecto ? m_Objecto->Width() : m_Largura; }
void cls2004ListaElemento::setLargura(float v) { setGeometria(Lado::Largura, v); }
float cls2004ListaElemento::Altura() const { return m_Objecto ? m_Objecto->Height() : m_Altura; }
void cls2004ListaElemento::setAltura(float v) { setGeometria(Lado::Altura, v); }
float cls2004ListaElemento::Topo() const { return m_Objecto ? m_Objecto->Top() : m_Topo; }
void cls2004ListaElemento::setTopo(float v) { setGeometria(Lado::Topo, v); }
float cls2004ListaElemento::Esquerda() const { return m_Objecto ? m_Objecto->Left() : m_Esquerda; }
void cls2004ListaElemento::setEsquerda(float v) { setGeometria(Lado::Esquerda, v); }
