/*
 * Stores the values behind the control interfaces of the design model. A template supplies the
 * rectangle for all four control types, and each type adds its own values. A setter stores first
 * and calls mudou() last, so an override finds the new state in place; by itself mudou() does
 * nothing, which lets the classes work without a widget. The copiarDe methods carry a model
 * control's settings over to a new one.
 */
#pragma once
// The values of the designer's controls, held in twips as the design model gives them, so that a
// value read back is the value written (a widget's pixels would round it). The canvas widgets and
// the headless surface both keep their values here; a widget repaints itself from them when told
// through mudou().

#include <QImage>
#include <QString>

#include "listings/model/ControlosDesenho.h"
#include "platform/report/Barcode.h"

// Implements the geometry part of the given interface, which must declare these getters and
// setters as virtual. A derived class thus gets interface and storage through a single base.
template <class Interface>
class RectanguloDados : public Interface {
public:
  float Left() const override { return m_left; }
  void setLeft(float v) override { m_left = v; mudou(); }
  float Top() const override { return m_top; }
  void setTop(float v) override { m_top = v; mudou(); }
  float Width() const override { return m_width; }
  void setWidth(float v) override { m_width = v; mudou(); }
  float Height() const override { return m_height; }
  void setHeight(float v) override { m_height = v; mudou(); }
  // Changes all four values with one notification. Four separate setters would place a widget four
  // times, three of them with a half-changed rectangle.
  void setRectangulo(float l, float t, float w, float h) {
    m_left = l; m_top = t; m_width = w; m_height = h;
    mudou();
  }

protected:
  // Called after every change of a value.
  virtual void mudou() {}

private:
  // A control has no size until its rectangle is set or copied.
  float m_left = 0, m_top = 0, m_width = 0, m_height = 0;
};

// Values of a text label. A new one has a filled white background and black text, left aligned in
// the canvas.
class EtiquetaDados : public RectanguloDados<IControloEtiqueta> {
public:
  QString Caption() const override { return m_caption; }
  void setCaption(const QString& v) override { m_caption = v; mudou(); }
  int Alignment() const override { return m_alignment; }
  void setAlignment(int v) override { m_alignment = v; mudou(); }
  int BackStyle() const override { return m_backStyle; }
  void setBackStyle(int v) override { m_backStyle = v; mudou(); }
  qx::grid::OleColor BackColor() const override { return m_backColor; }
  void setBackColor(qx::grid::OleColor v) override { m_backColor = v; mudou(); }
  qx::grid::OleColor ForeColor() const override { return m_foreColor; }
  void setForeColor(qx::grid::OleColor v) override { m_foreColor = v; mudou(); }
  qx::grid::FontSpec Font() const override { return m_font; }
  void setFont(const qx::grid::FontSpec& v) override { m_font = v; mudou(); }
  // The fields are assigned directly to avoid a notification for each. The closing setRectangulo
  // announces them all together, so it has to stay last.
  void copiarDe(const EtiquetaDados& o) {
    m_caption = o.m_caption; m_alignment = o.m_alignment; m_backStyle = o.m_backStyle;
    m_backColor = o.m_backColor; m_foreColor = o.m_foreColor; m_font = o.m_font;
    setRectangulo(o.Left(), o.Top(), o.Width(), o.Height());
  }

private:
  QString m_caption;
  int m_alignment = 0;
  // The canvas fills the background for any value but 0.
  int m_backStyle = 1;
  qx::grid::OleColor m_backColor = 0xFFFFFF, m_foreColor = 0;
  qx::grid::FontSpec m_font;
};

// Values of the frame around an object. The canvas also uses its border colour to show the
// selection, drawing a red one thicker.
class FormaDados : public RectanguloDados<IControloForma> {
public:
  int BorderStyle() const override { return m_borderStyle; }
  void setBorderStyle(int v) override { m_borderStyle = v; mudou(); }
  QString Tag() const override { return m_tag; }
  // The tag is not drawn, so its change calls no mudou().
  void setTag(const QString& v) override { m_tag = v; }
  qx::grid::OleColor BorderColor() const { return m_cor; }
  void setBorderColor(qx::grid::OleColor c) { m_cor = c; mudou(); }
  // The tag is left out: the target keeps its own.
  void copiarDe(const FormaDados& o) {
    m_borderStyle = o.m_borderStyle; m_cor = o.m_cor;
    setRectangulo(o.Left(), o.Top(), o.Width(), o.Height());
  }

private:
  // The canvas draws style 3 as a dotted line and the others as a solid one.
  int m_borderStyle = 3;
  QString m_tag;
  qx::grid::OleColor m_cor = 0;
};

// Values of an object's picture, which starts hidden and without an image.
class ImagemDados : public RectanguloDados<IControloImagem> {
public:
  bool Stretch() const override { return m_stretch; }
  void setStretch(bool v) override { m_stretch = v; mudou(); }
  QImage Picture() const override { return m_picture; }
  void setPicture(const QImage& v) override { m_picture = v; mudou(); }
  bool Visible() const override { return m_visible; }
  // The notification matters here: the canvas widget shows or hides itself in its mudou().
  void setVisible(bool v) override { m_visible = v; mudou(); }
  // The picture's tag: the object's place in the stacking list.
  int Tag() const { return m_tag; }
  // Silent, since a new place in the list changes nothing in the picture's own drawing.
  void setTag(int v) { m_tag = v; }
  // Visibility and tag are not copied, so a copy of a visible picture does not become visible
  // through it.
  void copiarDe(const ImagemDados& o) {
    m_stretch = o.m_stretch; m_picture = o.m_picture;
    setRectangulo(o.Left(), o.Top(), o.Width(), o.Height());
  }

private:
  bool m_stretch = false;
  QImage m_picture;
  bool m_visible = false;
  int m_tag = 0;
};

// The barcode control's settings. DATA its symbology cannot encode is refused (the control's
// reason thrown as qx::report::ReportError) and the former data kept.
class CodigoDados : public RectanguloDados<IControloCodigoBarras> {
public:
  int Rotation() const override { return s.Rotation; }
  // Like most setters of this class it goes through definir(), which sets the value by its
  // property name; the name must match the one the settings know.
  void setRotation(int v) override { definir(QStringLiteral("Rotation"), v); }
  bool ShowDesc() const override { return s.ShowDesc; }
  void setShowDesc(bool v) override { definir(QStringLiteral("ShowDesc"), v); }
  bool MatchFrame() const override { return s.MatchFrame; }
  void setMatchFrame(bool v) override { definir(QStringLiteral("MatchFrame"), v); }
  float DimX() const override { return float(s.DimX); }
  // The value is widened from float to double, which loses nothing, and the getter narrows it
  // again.
  void setDimX(float v) override { definir(QStringLiteral("DimX"), double(v)); }
  bool CheckDigit() const override { return s.CheckDigit; }
  void setCheckDigit(bool v) override { definir(QStringLiteral("CheckDigit"), v); }
  bool C39Ascii() const override { return s.C39Ascii; }
  void setC39Ascii(bool v) override { definir(QStringLiteral("C39Ascii"), v); }
  bool C128User() const override { return s.C128User; }
  void setC128User(bool v) override { definir(QStringLiteral("C128User"), v); }
  float BarHeight() const override { return float(s.BarHeight); }
  void setBarHeight(float v) override { definir(QStringLiteral("BarHeight"), double(v)); }
  int BarType() const override { return s.BarType; }
  void setBarType(int v) override { definir(QStringLiteral("BarType"), v); }
  int BevelStyle() const override { return s.BevelStyle; }
  void setBevelStyle(int v) override { definir(QStringLiteral("BevelStyle"), v); }
  int VertAlign() const override { return s.VertAlign; }
  void setVertAlign(int v) override { definir(QStringLiteral("VertAlign"), v); }
  int HoriAlign() const override { return s.HoriAlign; }
  void setHoriAlign(int v) override { definir(QStringLiteral("HoriAlign"), v); }
  QString DATA() const override { return s.DATA; }
  void setDATA(const QString& v) override;
  qx::grid::OleColor BackColor() const override { return s.BackColor; }
  // Colours are written straight into the settings, without the copy that definir() makes.
  void setBackColor(qx::grid::OleColor v) override { s.BackColor = v; mudou(); }
  qx::grid::OleColor ForeColor() const override { return s.ForeColor; }
  void setForeColor(qx::grid::OleColor v) override { s.ForeColor = v; mudou(); }
  qx::grid::FontSpec Font() const override;
  void setFont(const qx::grid::FontSpec& v) override;

  // The canvas widget hands this whole set to its barcode drawing after every change. The
  // reference follows later changes and lives as long as this object.
  const qx::report::BarcodeSpec& especificacao() const { return s; }
  // Copies all settings in one assignment, data included, without encoding the data again as
  // setDATA does.
  void copiarDe(const CodigoDados& o) {
    s = o.s;
    setRectangulo(o.Left(), o.Top(), o.Width(), o.Height());
  }

private:
  // Sets one property by name and notifies; it does not test whether the present data still
  // encodes, which only setDATA does.
  void definir(const QString& nome, const QVariant& valor);
  // The single store for everything but the rectangle, so the getters have no second copy to keep
  // in step.
  qx::report::BarcodeSpec s;
};
