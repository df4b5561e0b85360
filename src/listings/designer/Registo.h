#pragma once

namespace DesenhadorListagens {

// Gives the listing catalogue the page designer (EditoresListagem::RegistarDesenhador): the
// catalogue's "Desenho Página" listings then open in frm2004ListaEditNew. Called once at start-up
// (tests call it too); calling it again changes nothing.
void RegistarJanelas();

} // namespace DesenhadorListagens
