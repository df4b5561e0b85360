/*
 * Builds the page designer with the earlier options; each test window it makes belongs to the
 * caller.
 */
#include "listings/earlier/frm2004ListaEditor.h"

#include "listings/earlier/frm2004ListaTeste.h"

frm2004ListaEditor::frm2004ListaEditor(QWidget* parent) : frm2004ListaEditNew(OpcoesDesenhador::Anterior(), parent) {}

std::unique_ptr<frm2004ListaNewTeste> frm2004ListaEditor::NovoTeste() { return std::make_unique<frm2004ListaTeste>(this); }
