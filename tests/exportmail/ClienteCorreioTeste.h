#pragma once
// A recording stand-in for the mail client's hand-over program (xdg-email), first on PATH while it
// lives: it writes its arguments to a log, checks its attachments as the real one does, and then
// sleeps, complains and exits as the test asks. A window of a mail client cannot run here.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include "QxTest.h"

namespace teste {

class ClienteCorreio {
public:
  ClienteCorreio() {
    m_pasta = qxtest::scratchPath(QStringLiteral("cliente-correio"));
    QDir().mkpath(m_pasta);
    m_log = m_pasta + QStringLiteral("/argumentos");
    const QString script = m_pasta + QStringLiteral("/xdg-email");
    QFile f(script);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(R"(#!/bin/sh
log="$QX_TESTE_CORREIO_LOG"
rm -f "$log.fim"
: > "$log.tmp"
for a in "$@"; do printf '%s\0' "$a" >> "$log.tmp"; done
mv "$log.tmp" "$log"
while [ $# -gt 0 ]; do
  case "$1" in
    --cc|--bcc|--subject|--body) shift ;;
    --attach)
      if [ ! -f "$2" ]; then echo "xdg-email: file '$2' does not exist" >&2; exit 2; fi
      shift ;;
  esac
  shift
done
if [ -n "$QX_TESTE_CORREIO_ESPERA" ]; then sleep "$QX_TESTE_CORREIO_ESPERA"; fi
if [ -n "$QX_TESTE_CORREIO_ERRO" ]; then echo "$QX_TESTE_CORREIO_ERRO" >&2; fi
touch "$log.fim"
exit ${QX_TESTE_CORREIO_SAIDA:-0}
)");
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    m_path = qgetenv("PATH");
    qputenv("PATH", (m_pasta + QLatin1Char(':')).toLocal8Bit() + m_path);
    qputenv("QX_TESTE_CORREIO_LOG", m_log.toLocal8Bit());
    responder(0);
  }
  ~ClienteCorreio() {
    qputenv("PATH", m_path);
    qunsetenv("QX_TESTE_CORREIO_SAIDA");
    qunsetenv("QX_TESTE_CORREIO_ERRO");
    qunsetenv("QX_TESTE_CORREIO_ESPERA");
  }
  ClienteCorreio(const ClienteCorreio&) = delete;
  ClienteCorreio& operator=(const ClienteCorreio&) = delete;

  // How the next calls end: the exit code, a text on the error output, seconds of sleep first.
  void responder(int saida, const QString& erro = {}, int espera = 0) {
    qputenv("QX_TESTE_CORREIO_SAIDA", QByteArray::number(saida));
    if (erro.isEmpty()) qunsetenv("QX_TESTE_CORREIO_ERRO");
    else qputenv("QX_TESTE_CORREIO_ERRO", erro.toLocal8Bit());
    if (espera <= 0) qunsetenv("QX_TESTE_CORREIO_ESPERA");
    else qputenv("QX_TESTE_CORREIO_ESPERA", QByteArray::number(espera));
  }
  void limpar() {
    QFile::remove(m_log);
    QFile::remove(m_log + QStringLiteral(".fim"));
  }
  bool chamado() const { return QFileInfo::exists(m_log); }
  // True once the last call has ended by itself.
  bool terminou() const { return QFileInfo::exists(m_log + QStringLiteral(".fim")); }
  // The arguments of the last call.
  QStringList argumentos() const {
    QFile f(m_log);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList out;
    for (const QByteArray& a : f.readAll().split('\0')) out << QString::fromLocal8Bit(a);
    if (!out.isEmpty()) out.removeLast();
    return out;
  }
  // The value after the first occurrence of an option; "" when absent.
  QString valor(const QString& opcao) const {
    const QStringList a = argumentos();
    const int i = a.indexOf(opcao);
    return i >= 0 && i + 1 < a.size() ? a.at(i + 1) : QString();
  }
  QString pasta() const { return m_pasta; }

private:
  QString m_pasta, m_log;
  QByteArray m_path;
};

} // namespace teste
