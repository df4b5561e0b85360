#pragma once
// The design surface of the page designer as its rules see it: eleven bands, and for each design
// object the controls of one index (label, frame, picture and, for a barcode, the barcode control).
// The designer window implements it on its widgets; SuperficieMemoria implements it without any, so
// that every rule of the designer runs (and is tested) headless.

#include "listings/model/ControlosDesenho.h"
#include "platform/grid/GridTypes.h"

// The controls of one object index. The label, frame and picture lie in the band of the object's
// section; a barcode control always lies in the detail band (5).
class ControlosObjecto {
public:
  virtual ~ControlosObjecto() = default;
  virtual IControloEtiqueta* etiqueta() = 0;
  virtual IControloForma* forma() = 0;
  virtual IControloImagem* imagem() = 0;
  // The barcode control; none for other objects.
  virtual IControloCodigoBarras* codigo() = 0;

  virtual bool etiquetaVisivel() const = 0;
  virtual void setEtiquetaVisivel(bool v) = 0;
  // A hidden frame is a deleted object.
  virtual bool formaVisivel() const = 0;
  virtual void setFormaVisivel(bool v) = 0;
  virtual void setCodigoVisivel(bool v) = 0;
  // The frame's line colour: red (255) while selected, black (0) otherwise.
  virtual qx::grid::OleColor corForma() const = 0;
  virtual void setCorForma(qx::grid::OleColor c) = 0;
  // The object's place in the stacking list (the picture's tag).
  virtual int lugar() const = 0;
  virtual void setLugar(int lugar) = 0;
  // The band the label, frame and picture lie in.
  virtual int banda() const = 0;
  virtual void colocarNaBanda(int seccao) = 0;
  // The picture, the label (or the barcode control) and the frame brought above everything else in
  // their band, in that order.
  virtual void trazerParaFrente() = 0;
  // The frame, the label and the picture sent below everything else in their band, in that order
  // (the picture lowest).
  virtual void enviarParaTras() = 0;
};

class SuperficieDesenho {
public:
  virtual ~SuperficieDesenho() = default;
  // The band of section i (0 to 10).
  virtual IControloBanda* banda(int i) = 0;
  // The background colour of the band of section i.
  virtual qx::grid::OleColor corFundoBanda(int i) const = 0;
  // The controls of index 0: the hidden template "<Base>" (never a barcode).
  virtual ControlosObjecto* base() = 0;
  // Creates the controls of index n as copies of those of index 0 (size, colours, styles, font,
  // stretching; a barcode control as a copy of the hidden model barcode of the detail band), all
  // hidden, the label, frame and picture in the band of `seccao`. Any former controls of index n
  // must have been removed.
  virtual ControlosObjecto* criarObjecto(int n, int seccao, bool codBarras) = 0;
  // Removes every control of index n (nothing happens when there is none).
  virtual void removerObjecto(int n) = 0;
  // Removes only the barcode control of index n, when there is one.
  virtual void removerCodigo(int n) = 0;
};
