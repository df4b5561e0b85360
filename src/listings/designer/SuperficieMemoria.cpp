/*
 * Keeps the template and the numbered objects in memory; new objects copy the template's values
 * and are owned by the map, so returned pointers last until that index is removed or created
 * again.
 */
#include "listings/designer/SuperficieMemoria.h"

namespace {
long long proximaFrente = 0;
}

void ControlosMemoria::trazerParaFrente() { frente = ++proximaFrente; }
// The shared counter grows in both directions, so the latest call wins: two sends to the back give
// -1, then -2, which lies lower.
void ControlosMemoria::enviarParaTras() { frente = -(++proximaFrente); }

SuperficieMemoria::SuperficieMemoria() {
  for (int i = 0; i <= 10; ++i) m_bandas.emplace_back(i);
  m_base.label.setRectangulo(30, 30, 2685, 315);
}

ControlosObjecto* SuperficieMemoria::criarObjecto(int n, int seccao, bool codBarras) {
  auto c = std::make_unique<ControlosMemoria>();
  c->label.copiarDe(m_base.label);
  c->frame.copiarDe(m_base.frame);
  c->picture.copiarDe(m_base.picture);
  c->section = seccao;
  if (codBarras) {
    c->barcode = std::make_unique<CodigoDados>();
    c->barcode->copiarDe(m_modeloCodigo);
  }
  auto* p = c.get();
  m_objectos[n] = std::move(c);
  return p;
}

void SuperficieMemoria::removerCodigo(int n) {
  if (auto* c = objecto(n)) c->barcode.reset();
}

ControlosMemoria* SuperficieMemoria::objecto(int n) {
  if (n == 0) return &m_base;
  auto it = m_objectos.find(n);
  return it == m_objectos.end() ? nullptr : it->second.get();
}
