#pragma once
// A designer without widgets (the page designer's, or with other options the earlier designer's):
// the state on the in-memory surface, its own transfer grid, and a field list that answers without a
// server.
#include <QStringList>

#include "listings/designer/EstadoDesenho.h"
#include "listings/designer/SuperficieMemoria.h"

struct Desenhador {
  SuperficieMemoria superficie;
  qx::grid::GridLayout transferencia;
  EstadoDesenho e;
  QStringList sqlPedidos;

  explicit Desenhador(OpcoesDesenhador opcoes = OpcoesDesenhador::Actual()) : e(superficie, std::move(opcoes)) {
    e.Transferencia = &transferencia;
    e.listarCampos = [this](const QString& sql, bool& ok) {
      sqlPedidos << sql;
      ok = true;
      return QStringList{QStringLiteral("Codigo"), QStringLiteral("Nome")};
    };
  }
  // A new design (no design waiting).
  void novo(qint32 numero = 25, const QString& nome = QStringLiteral("<Nome da Listagem>")) {
    e.NumListagem = numero;
    e.NomeListagem = nome;
    e.TemListagem = false;
    e.Carregar();
  }
  // A new design emptied of its standard objects' selection, with the detail section current.
  void vazio() {
    novo();
    e.MostrarSeccao(5);
  }
  cls2004ListaElemento& el(int n) { return e.Elemento(n); }
  ControlosMemoria& ct(int n) { return *superficie.objecto(n); }
  // Adds a plain object in the current section at the given place and size.
  short adicionar(float esquerda, float topo, float largura, float altura) {
    e.AdicionarCampo(false);
    cls2004ListaElemento& x = el(e.UltimoObjecto);
    x.setEsquerda(esquerda);
    x.setTopo(topo);
    x.setLargura(largura);
    x.setAltura(altura);
    return e.UltimoObjecto;
  }
  QList<short> ordem() const {
    return QList<short>(e.OrdemObjectos.begin() + 1, e.OrdemObjectos.end());
  }
};
