#pragma once
// The controls of the page designer's surface as the live design model sees them: the band of a
// section, and the label, frame, picture and barcode of an element. The designer implements these
// on its own widgets and binds them to cls2004ListaSeccao and cls2004ListaElemento; the model reads
// and writes the controls only through these members, so that it can be used (and tested) without
// the designer.
//
// Lengths are twips, colours the system's 32-bit colour values. A control that refuses a value
// throws (qx::vb::RuntimeError or any std::exception) with the reason as its description.

#include <QImage>
#include <QString>

#include "platform/grid/GridTypes.h"

// The band container of one report section (an item of the designer's band array: Index is its
// section number 0 to 10).
class IControloBanda {
public:
  virtual ~IControloBanda() = default;
  virtual int Index() const = 0;
  virtual QString ToolTipText() const = 0;
  virtual void setToolTipText(const QString& text) = 0;
  virtual float Height() const = 0;
  virtual void setHeight(float twips) = 0;
  virtual bool Visible() const = 0;
  virtual void setVisible(bool visible) = 0;
};

// What every control of an element has: its rectangle inside the band.
class IControloRectangulo {
public:
  virtual ~IControloRectangulo() = default;
  virtual float Left() const = 0;
  virtual void setLeft(float twips) = 0;
  virtual float Top() const = 0;
  virtual void setTop(float twips) = 0;
  virtual float Width() const = 0;
  virtual void setWidth(float twips) = 0;
  virtual float Height() const = 0;
  virtual void setHeight(float twips) = 0;
};

// The label that shows an element's text. Alignment: 0 left, 1 right, 2 centred. BackStyle: 0
// transparent, 1 opaque.
class IControloEtiqueta : public IControloRectangulo {
public:
  virtual QString Caption() const = 0;
  virtual void setCaption(const QString& text) = 0;
  virtual int Alignment() const = 0;
  virtual void setAlignment(int alignment) = 0;
  virtual int BackStyle() const = 0;
  virtual void setBackStyle(int style) = 0;
  virtual qx::grid::OleColor BackColor() const = 0;
  virtual void setBackColor(qx::grid::OleColor color) = 0;
  virtual qx::grid::OleColor ForeColor() const = 0;
  virtual void setForeColor(qx::grid::OleColor color) = 0;
  virtual qx::grid::FontSpec Font() const = 0;
  virtual void setFont(const qx::grid::FontSpec& font) = 0;
};

// The frame drawn round an element. BorderStyle: 1 solid, 3 dotted (other values may be set on
// the control directly). Tag holds the element's name.
class IControloForma : public IControloRectangulo {
public:
  virtual int BorderStyle() const = 0;
  virtual void setBorderStyle(int style) = 0;
  virtual QString Tag() const = 0;
  virtual void setTag(const QString& tag) = 0;
};

// The picture of an element.
class IControloImagem : public IControloRectangulo {
public:
  virtual bool Stretch() const = 0;
  virtual void setStretch(bool stretch) = 0;
  virtual QImage Picture() const = 0;
  virtual void setPicture(const QImage& picture) = 0;
  virtual bool Visible() const = 0;
  virtual void setVisible(bool visible) = 0;
};

// The barcode of an element (the linear barcode control). Rotation 0 to 3 (0, 90, 180, 270
// degrees); BarType the symbology 0 to 14; BevelStyle 1 framed, 0 not; VertAlign 0 top, 1 middle,
// 2 bottom; HoriAlign 0 left, 1 centred, 2 right; DimX and BarHeight in millimetres; DATA the data
// encoded. A setter throws when the control refuses the value (data its symbology cannot encode).
class IControloCodigoBarras : public IControloRectangulo {
public:
  virtual int Rotation() const = 0;
  virtual void setRotation(int rotation) = 0;
  virtual bool ShowDesc() const = 0;
  virtual void setShowDesc(bool show) = 0;
  virtual bool MatchFrame() const = 0;
  virtual void setMatchFrame(bool match) = 0;
  virtual float DimX() const = 0;
  virtual void setDimX(float millimetres) = 0;
  virtual bool CheckDigit() const = 0;
  virtual void setCheckDigit(bool check) = 0;
  virtual bool C39Ascii() const = 0;
  virtual void setC39Ascii(bool ascii) = 0;
  virtual bool C128User() const = 0;
  virtual void setC128User(bool user) = 0;
  virtual float BarHeight() const = 0;
  virtual void setBarHeight(float millimetres) = 0;
  virtual int BarType() const = 0;
  virtual void setBarType(int type) = 0;
  virtual int BevelStyle() const = 0;
  virtual void setBevelStyle(int style) = 0;
  virtual int VertAlign() const = 0;
  virtual void setVertAlign(int align) = 0;
  virtual int HoriAlign() const = 0;
  virtual void setHoriAlign(int align) = 0;
  virtual QString DATA() const = 0;
  virtual void setDATA(const QString& data) = 0;
  virtual qx::grid::OleColor BackColor() const = 0;
  virtual void setBackColor(qx::grid::OleColor color) = 0;
  virtual qx::grid::OleColor ForeColor() const = 0;
  virtual void setForeColor(qx::grid::OleColor color) = 0;
  virtual qx::grid::FontSpec Font() const = 0;
  virtual void setFont(const qx::grid::FontSpec& font) = 0;
};
