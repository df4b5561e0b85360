#pragma once

namespace DesenhadorListagens {

// Gives the listing catalogue its editors (EditoresListagem): the SQL editor, the external-command
// editor, the listing properties dialog and the page designer; and gives the page designer the
// windows it opens (EditoresDesenhador): the SQL editor, the properties dialog, the long-text
// editor, the special-text tester and the about box. Each opener creates the window, hands it the
// caller's fields, shows it modally, hands the answer back and lets the window go. Called once at
// start-up (tests call it too); calling it again changes nothing.
void RegistarJanelas();

} // namespace DesenhadorListagens
