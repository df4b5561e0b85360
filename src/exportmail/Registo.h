#pragma once

namespace exportmail {

// Gives the windows of the other subsystems the export window they open through their openers (the
// report viewer's export menu). Called once at start-up; calling it again changes nothing.
void RegistarJanelas();

} // namespace exportmail
