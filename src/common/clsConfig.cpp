#include "common/clsConfig.h"
#include "platform/desktop/SettingsStore.h"
#include "platform/vb/RuntimeError.h"

QString clsConfig::PathFileAnexos() const { return qx::desktop::ProgramFolder(); }
QString clsConfig::DirImagens() const { return qx::desktop::ProgramFolder(); }

short clsConfig::NumSeqMapa() {
  if (m_numSeqMapa == 32767) qx::vb::Raise(qx::vb::ErrOverflow);
  return ++m_numSeqMapa;
}
