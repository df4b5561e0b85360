/*
 * Plain in-memory controls that keep what is written to them, so a test can bind them to a design
 * element, change a field directly as a user would, and read back what the element wrote.
 * RectanguloFalso supplies the position and size shared by the label, frame, picture and barcode;
 * the band stands apart, with a height and no rectangle. A setter and its getter work on the same
 * public field, so a direct write and one through the interface read back alike. Two controls do
 * more: the label records the order of its background writes, and the barcode throws on certain
 * input before storing it.
 */
#pragma once
// Stand-ins for the designer's controls: plain values the test reads and writes directly, as the
// user does when dragging or resizing on the surface.
#include "listings/model/ControlosDesenho.h"

#include <QStringList>
#include <stdexcept>

struct BandaFalsa : IControloBanda {
  int indice = 0;
  QString dica;
  float altura = 0;
  bool visivel = false;
  int Index() const override { return indice; }
  QString ToolTipText() const override { return dica; }
  void setToolTipText(const QString& t) override { dica = t; }
  float Height() const override { return altura; }
  void setHeight(float h) override { altura = h; }
  bool Visible() const override { return visivel; }
  void setVisible(bool v) override { visivel = v; }
};

// The base is a parameter so that one set of overrides serves four control interfaces. Base must
// declare these eight accessors as virtual with the same signatures, or override stops the build.
template <typename Base> struct RectanguloFalso : Base {
  float left = 0, top = 0, width = 0, height = 0;
  float Left() const override { return left; }
  void setLeft(float v) override { left = v; }
  float Top() const override { return top; }
  void setTop(float v) override { top = v; }
  float Width() const override { return width; }
  void setWidth(float v) override { width = v; }
  float Height() const override { return height; }
  void setHeight(float v) override { height = v; }
};

struct EtiquetaFalsa : RectanguloFalso<IControloEtiqueta> {
  QString caption;
  // The background style starts at 1, so a test that later finds 0 knows the element wrote it.
  int alignment = 0, backStyle = 1;
  qx::grid::OleColor backColor = 0, foreColor = 0;
  qx::grid::FontSpec font;
  QStringList registo;  // BackStyle and BackColor writes, in order
  QString Caption() const override { return caption; }
  void setCaption(const QString& t) override { caption = t; }
  int Alignment() const override { return alignment; }
  void setAlignment(int a) override { alignment = a; }
  int BackStyle() const override { return backStyle; }
  // A call is logged even when it repeats the current value; a write made straight to the field is
  // not.
  void setBackStyle(int s) override { backStyle = s; registo << QStringLiteral("BackStyle=%1").arg(s); }
  qx::grid::OleColor BackColor() const override { return backColor; }
  // The colour is logged in decimal: 0x00FF00 is recorded as BackColor=65280.
  void setBackColor(qx::grid::OleColor c) override { backColor = c; registo << QStringLiteral("BackColor=%1").arg(c); }
  qx::grid::OleColor ForeColor() const override { return foreColor; }
  void setForeColor(qx::grid::OleColor c) override { foreColor = c; }
  qx::grid::FontSpec Font() const override { return font; }
  void setFont(const qx::grid::FontSpec& f) override { font = f; }
};

struct FormaFalsa : RectanguloFalso<IControloForma> {
  int borderStyle = 1;
  QString tag;
  int BorderStyle() const override { return borderStyle; }
  void setBorderStyle(int s) override { borderStyle = s; }
  QString Tag() const override { return tag; }
  void setTag(const QString& t) override { tag = t; }
};

struct ImagemFalsa : RectanguloFalso<IControloImagem> {
  // Hidden at first, so a test that finds the picture visible knows the element showed it.
  bool stretch = false, visible = false;
  QImage picture;
  bool Stretch() const override { return stretch; }
  void setStretch(bool s) override { stretch = s; }
  QImage Picture() const override { return picture; }
  void setPicture(const QImage& p) override { picture = p; }
  bool Visible() const override { return visible; }
  void setVisible(bool v) override { visible = v; }
};

// A barcode control that refuses data holding the letter "x", and a symbology 13, as a real one
// refuses what it cannot encode.
struct CodigoBarrasFalso : RectanguloFalso<IControloCodigoBarras> {
  int rotation = 0, barType = 0, bevelStyle = 0, vertAlign = 0, horiAlign = 0;
  bool showDesc = false, matchFrame = false, checkDigit = false, c39Ascii = false, c128User = false;
  float dimX = 0, barHeight = 0;
  QString data;
  qx::grid::OleColor backColor = 0, foreColor = 0;
  qx::grid::FontSpec font;
  int Rotation() const override { return rotation; }
  void setRotation(int v) override { rotation = v; }
  bool ShowDesc() const override { return showDesc; }
  void setShowDesc(bool v) override { showDesc = v; }
  bool MatchFrame() const override { return matchFrame; }
  void setMatchFrame(bool v) override { matchFrame = v; }
  float DimX() const override { return dimX; }
  void setDimX(float v) override { dimX = v; }
  bool CheckDigit() const override { return checkDigit; }
  void setCheckDigit(bool v) override { checkDigit = v; }
  bool C39Ascii() const override { return c39Ascii; }
  void setC39Ascii(bool v) override { c39Ascii = v; }
  bool C128User() const override { return c128User; }
  void setC128User(bool v) override { c128User = v; }
  float BarHeight() const override { return barHeight; }
  void setBarHeight(float v) override { barHeight = v; }
  int BarType() const override { return barType; }
  // The check comes before the store, so a refused value leaves the old one: after 4, a write of
  // 13 throws and barType still holds 4. The exception's text is what the tests expect in the
  // message shown to the user.
  void setBarType(int v) override {
    if (v == 13) throw std::runtime_error("Simbologia não suportada");
    barType = v;
  }
  int BevelStyle() const override { return bevelStyle; }
  void setBevelStyle(int v) override { bevelStyle = v; }
  int VertAlign() const override { return vertAlign; }
  void setVertAlign(int v) override { vertAlign = v; }
  int HoriAlign() const override { return horiAlign; }
  void setHoriAlign(int v) override { horiAlign = v; }
  QString DATA() const override { return data; }
  // Refuses before storing, so after 12345 a write of 12x45 leaves 12345 in place. The match is
  // case-sensitive: a capital X passes.
  void setDATA(const QString& v) override {
    if (v.contains('x')) throw std::runtime_error("Dados inválidos para o código");
    data = v;
  }
  qx::grid::OleColor BackColor() const override { return backColor; }
  void setBackColor(qx::grid::OleColor c) override { backColor = c; }
  qx::grid::OleColor ForeColor() const override { return foreColor; }
  void setForeColor(qx::grid::OleColor c) override { foreColor = c; }
  qx::grid::FontSpec Font() const override { return font; }
  void setFont(const qx::grid::FontSpec& f) override { font = f; }
};
