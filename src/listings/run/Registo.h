#pragma once

namespace ExecucaoListagens {

// Gives the listing model the windows a listing runs in: the grid run window and its isolated twin,
// the report run window and its isolated twin, the PDF writer and the external-command window (cls2004ListaVer::RegistarJanela). Called
// once at start-up (tests call it too); calling it again changes nothing.
void RegistarJanelas();

} // namespace ExecucaoListagens
