/*
 * Looks up each key text in the settings at every call, keeping no copy, and falls back to the
 * default given beside its name.
 */
#include "listings/model/ListaConstantes.h"

#include "platform/desktop/SettingsStore.h"

namespace ListaConstantes {

namespace {
QString chave(const char* nome, const char* predefinida) {
  return qx::desktop::GetSetting(QStringLiteral("Listagens"), QString::fromLatin1(nome), QString::fromLatin1(predefinida))
      .toString();
}
} // namespace

QString ChaveSenha() { return chave("ChaveSenha", "70kq58"); }
QString ChaveSemSenha() { return chave("ChaveSemSenha", "zk"); }
QString ChaveVersao() { return chave("ChaveVersao", "q4"); }

} // namespace ListaConstantes
