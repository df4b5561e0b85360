#include "listings/earlier/frm2004ListaEditor.h"

#include "listings/designer/EditoresDesenhador.h"

frm2004ListaEditor::frm2004ListaEditor(QWidget* parent) : frm2004ListaEditNew(OpcoesDesenhador::Anterior(), parent) {}

void frm2004ListaEditor::VerListagem() {
  EditoresDesenhador::NaoDisponivel(QStringLiteral("A janela de teste do editor anterior"), this);
}
