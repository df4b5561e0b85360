#pragma once
#include <QDateTime>

namespace qx::desktop {

// The clock the program reads for the times it writes (error log, one-time codes, file headers).
// Tests fix it; an invalid value gives the real clock back.
QDateTime Now();
void setFixedNow(const QDateTime& now);

} // namespace qx::desktop
