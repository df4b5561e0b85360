#pragma once
#include "platform/desktop/DialogHost.h"

// The real dialog host of the program: the system's own message box and error window, the
// platform's file dialogs and help.
class QX2004DialogHost : public qx::desktop::DialogHost {
public:
  bool message(const qx::desktop::MessageRequest& request) override;
  bool error(const qx::desktop::ErrorRequest& request) override;
  qx::desktop::FileResult file(const qx::desktop::FileRequest& request) override;
  bool help(const qx::desktop::HelpRequest& request) override;
};

namespace QX2004RotinasBase {
// The host the common routines use: the one a test installed, else the real one.
qx::desktop::DialogHost& Dialogos();
} // namespace QX2004RotinasBase
