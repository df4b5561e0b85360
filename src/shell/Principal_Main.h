#pragma once

class frmMain;

// The start-up of the program (module Principal's entry point).
namespace Principal {

// Sets the program-wide values, checks the components, establishes the application identity, shows
// the main window and runs the server login. False when the program must end at once (a failed
// component check or an abandoned login): the main window is then gone without saving its place.
// True when the program goes on in the main window's event loop.
bool Main();

// The main window that start-up created (nullptr before, or after an end at once).
frmMain* JanelaPrincipalShell();

} // namespace Principal
