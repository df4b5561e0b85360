/*
 * Gives a fixed time while a valid one is set, else the system's.
 */
#include "platform/desktop/Clock.h"

namespace qx::desktop {

namespace {
QDateTime g_fixed;
}

QDateTime Now() { return g_fixed.isValid() ? g_fixed : QDateTime::currentDateTime(); }
void setFixedNow(const QDateTime& now) { g_fixed = now; }

} // namespace qx::desktop
