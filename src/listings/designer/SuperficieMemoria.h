#pragma once
// The design surface without widgets: bands and object controls that only keep their values. The
// designer's rules run on it in the tests and in the benchmark exactly as on the canvas.

#include <map>
#include <memory>

#include "listings/designer/ControlosDados.h"
#include "listings/designer/SuperficieDesenho.h"

class BandaMemoria : public IControloBanda {
public:
  explicit BandaMemoria(int index) : m_index(index) {}
  int Index() const override { return m_index; }
  QString ToolTipText() const override { return m_tip; }
  void setToolTipText(const QString& t) override { m_tip = t; }
  float Height() const override { return m_height; }
  void setHeight(float v) override { m_height = v; }
  bool Visible() const override { return m_visible; }
  void setVisible(bool v) override { m_visible = v; }

private:
  int m_index;
  QString m_tip;
  float m_height = 0;
  bool m_visible = true;
};

class ControlosMemoria : public ControlosObjecto {
public:
  EtiquetaDados label;
  FormaDados frame;
  ImagemDados picture;
  std::unique_ptr<CodigoDados> barcode;
  bool labelVisible = false, frameVisible = false, barcodeVisible = false;
  int section = 0;
  // Order of the last restacking on the surface (higher is nearer the front).
  long long frente = 0;

  IControloEtiqueta* etiqueta() override { return &label; }
  IControloForma* forma() override { return &frame; }
  IControloImagem* imagem() override { return &picture; }
  IControloCodigoBarras* codigo() override { return barcode.get(); }
  bool etiquetaVisivel() const override { return labelVisible; }
  void setEtiquetaVisivel(bool v) override { labelVisible = v; }
  bool formaVisivel() const override { return frameVisible; }
  void setFormaVisivel(bool v) override { frameVisible = v; }
  void setCodigoVisivel(bool v) override { barcodeVisible = v; }
  qx::grid::OleColor corForma() const override { return frame.BorderColor(); }
  void setCorForma(qx::grid::OleColor c) override { frame.setBorderColor(c); }
  int lugar() const override { return picture.Tag(); }
  void setLugar(int l) override { picture.setTag(l); }
  int banda() const override { return section; }
  void colocarNaBanda(int s) override { section = s; }
  void trazerParaFrente() override;
  void enviarParaTras() override;
};

class SuperficieMemoria : public SuperficieDesenho {
public:
  SuperficieMemoria();
  IControloBanda* banda(int i) override { return &m_bandas.at(size_t(i)); }
  qx::grid::OleColor corFundoBanda(int) const override { return 0xFFFFFF; }
  ControlosObjecto* base() override { return &m_base; }
  ControlosObjecto* criarObjecto(int n, int seccao, bool codBarras) override;
  void removerObjecto(int n) override { m_objectos.erase(n); }
  void removerCodigo(int n) override;

  // The controls of index n (0 the template); null when there are none.
  ControlosMemoria* objecto(int n);
  int numeroObjectos() const { return int(m_objectos.size()); }

private:
  std::vector<BandaMemoria> m_bandas;
  ControlosMemoria m_base;
  CodigoDados m_modeloCodigo;
  std::map<int, std::unique_ptr<ControlosMemoria>> m_objectos;
};
