/*
 * Fills the option set that turns the shared test window into the earlier one and hands it to the
 * base constructor.
 */
#include "listings/earlier/frm2004ListaTeste.h"

#include "listings/earlier/ar2004ListaCfg.h"

// Static, because it runs before the base class is constructed.
frm2004ListaNewTeste::Opcoes frm2004ListaTeste::OpcoesAnterior() {
  Opcoes o;
  o.Nome = QStringLiteral("frm2004ListaTeste");
  o.Titulo = QStringLiteral("Pré-Visualização de Mapas");
  o.AlturaFiltro = 3435;
  o.ContinuarAposFalha = false;
  o.ExecutarInvalida = true;
  o.Visualizador = EcraVisualizador::OpcoesTesteAnterior();
  o.NovoRelatorio = [] { return std::make_shared<ar2004ListaCfg>(); };
  return o;
}

frm2004ListaTeste::frm2004ListaTeste(QWidget* parent) : frm2004ListaNewTeste(OpcoesAnterior(), parent) {}
