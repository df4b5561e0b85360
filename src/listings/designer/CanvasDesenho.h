#pragma once
// The widgets of the designer's canvas: the page frame with its eleven title bars and bands, the
// object controls inside the bands (label, frame, picture, barcode) and the ruler. Every control
// keeps its values in twips (ControlosDados) and places itself at 15 twips to the pixel.

#include <QLabel>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>

#include "listings/designer/ControlosDados.h"
#include "listings/designer/GeometriaDesenho.h"
#include "listings/designer/SuperficieDesenho.h"
#include "platform/report/BarcodeWidget.h"

class BandaCanvas : public QWidget, public IControloBanda {
  Q_OBJECT
public:
  BandaCanvas(int index, QWidget* parent);
  int Index() const override { return m_index; }
  QString ToolTipText() const override { return m_tip; }
  void setToolTipText(const QString& t) override { m_tip = t; }
  float Height() const override { return m_altura; }
  void setHeight(float v) override;
  bool Visible() const override { return m_visivel; }
  void setVisible(bool v) override;
  std::function<void(int)> aoClicar;

protected:
  void mousePressEvent(QMouseEvent* e) override;

private:
  int m_index;
  QString m_tip;
  float m_altura = 0;
  bool m_visivel = true;
};

class EtiquetaCanvas : public QWidget, public EtiquetaDados {
public:
  EtiquetaCanvas(int n, QWidget* parent);
  int indice() const { return m_n; }
  std::function<void(int n, QPointF pontoTwips, Qt::KeyboardModifiers m)> aoPremir;
  std::function<void(int n, QPoint global)> aoLargar;
  std::function<void(int n)> aoDuploClique;

protected:
  void mudou() override;
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
  int m_n;
  QPoint m_inicio;
  bool m_arrastar = false;
};

class FormaCanvas : public QWidget, public FormaDados {
public:
  explicit FormaCanvas(QWidget* parent);

protected:
  void mudou() override;
  void paintEvent(QPaintEvent*) override;
};

class ImagemCanvas : public QWidget, public ImagemDados {
public:
  explicit ImagemCanvas(QWidget* parent);
  // One visibility for the widget and the picture control.
  void setVisible(bool v) override { ImagemDados::setVisible(v); }
  bool Visible() const override { return ImagemDados::Visible(); }

protected:
  void mudou() override;
  void paintEvent(QPaintEvent*) override;
};

class CodigoCanvas : public qx::report::BarcodeWidget, public CodigoDados {
public:
  CodigoCanvas(int n, QWidget* parent);
  std::function<void(int n)> aoFoco;

protected:
  void mudou() override;
  void focusInEvent(QFocusEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;

private:
  int m_n;
};

class ControlosCanvas : public ControlosObjecto {
public:
  EtiquetaCanvas* label = nullptr;
  FormaCanvas* frame = nullptr;
  ImagemCanvas* picture = nullptr;
  QPointer<CodigoCanvas> barcode;

  IControloEtiqueta* etiqueta() override { return label; }
  IControloForma* forma() override { return frame; }
  IControloImagem* imagem() override { return picture; }
  IControloCodigoBarras* codigo() override { return barcode.data(); }
  bool etiquetaVisivel() const override { return m_etiquetaVisivel; }
  void setEtiquetaVisivel(bool v) override;
  bool formaVisivel() const override { return m_formaVisivel; }
  void setFormaVisivel(bool v) override;
  void setCodigoVisivel(bool v) override;
  qx::grid::OleColor corForma() const override { return frame->BorderColor(); }
  void setCorForma(qx::grid::OleColor c) override { frame->setBorderColor(c); }
  int lugar() const override { return picture->Tag(); }
  void setLugar(int l) override { picture->setTag(l); }
  int banda() const override { return m_banda; }
  void colocarNaBanda(int seccao) override;
  void trazerParaFrente() override;
  void enviarParaTras() override;

  std::function<QWidget*(int)> zona;
  int m_banda = 0;
  bool m_etiquetaVisivel = false, m_formaVisivel = false;
};

// The page frame "Pagina": the title bars Bar(0..10) and the bands Zona(0..10), and every object
// control inside them.
class SuperficieCanvas : public QWidget, public SuperficieDesenho {
  Q_OBJECT
public:
  explicit SuperficieCanvas(QWidget* parent);
  ~SuperficieCanvas() override;

  IControloBanda* banda(int i) override { return m_zonas[size_t(i)]; }
  qx::grid::OleColor corFundoBanda(int) const override { return 0xFFFFFF; }
  ControlosObjecto* base() override { return &m_base; }
  ControlosObjecto* criarObjecto(int n, int seccao, bool codBarras) override;
  void removerObjecto(int n) override;
  void removerCodigo(int n) override;

  BandaCanvas* zona(int i) const { return m_zonas[size_t(i)]; }
  QLabel* barra(int i) const { return m_barras[size_t(i)]; }
  ControlosCanvas* objecto(int n);
  // The band under a point of this frame, or -1 (a point over an object is not over its band).
  int bandaEm(QPoint pontoLocal) const;

  // Places the bars and bands as stacked; `actual` gets the blue bar.
  void aplicarPilha(const GeometriaDesenho::Pilha& pilha, int actual);

  std::function<void(int n, QPointF pontoTwips, Qt::KeyboardModifiers m)> aoPremir;
  std::function<void(int n, QPoint global)> aoLargar;
  std::function<void(int n)> aoDuploClique;
  std::function<void(int n)> aoFocoCodigo;
  std::function<void(int i)> aoClicarBanda;
  std::function<void(int i)> aoClicarBarra;

protected:
  bool eventFilter(QObject* o, QEvent* e) override;

private:
  void ligar(ControlosCanvas& c, int n);
  std::array<QLabel*, 11> m_barras{};
  std::array<BandaCanvas*, 11> m_zonas{};
  ControlosCanvas m_base;
  CodigoCanvas* m_modeloCodigo = nullptr;
  std::map<int, std::unique_ptr<ControlosCanvas>> m_objectos;
};

// The ruler frame "Head": red, with the blue strips above and below, the number labels and the
// ruler drawing, all painted anew at every repaint.
class ReguaCanvas : public QWidget {
public:
  explicit ReguaCanvas(QWidget* parent);
  void setLargura(int larguraTwips);
  int largura() const { return m_regua.largura; }

protected:
  void paintEvent(QPaintEvent*) override;

private:
  GeometriaDesenho::Regua m_regua;
};
