#include "common/clsConfig.h"
#include "platform/desktop/SettingsStore.h"

QString clsConfig::PathFileAnexos() const { return qx::desktop::ProgramFolder(); }
QString clsConfig::DirImagens() const { return qx::desktop::ProgramFolder(); }
