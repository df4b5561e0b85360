#pragma once
// The errors the embedded server raises, in the form the data layer carries them: the layer's
// number, the server's message and, where SQL Server has one for the same failure, its number.

#include <QString>

#include "platform/db/Error.h"

namespace qx::db::embedded {

inline const QString kSource = QStringLiteral("Servidor integrado");

// A statement the server refused, with SQL Server's number for the same failure (0 when none).
inline Error serverError(long native, const QString& message, long number = Error::Syntax) {
  Error e(number, message, QStringLiteral("42000"), kSource);
  e.NativeError = native;
  return e;
}

// A statement nested deeper than the server goes (SQL Server's error for it).
inline Error nestedTooDeeply() {
  return serverError(191, QStringLiteral("Some part of your SQL statement is nested too deeply. Rewrite the query or break it up into smaller queries."));
}

// A construct the embedded server does not run: the message names it.
inline Error unsupported(const QString& construct) {
  Error e(Error::NotSupported, construct + QStringLiteral(" não é suportado pelo servidor integrado."),
          QStringLiteral("HYC00"), kSource);
  return e;
}

// A login or connection failure.
inline Error connectError(long native, const QString& message) {
  Error e(Error::ConnectionFailed, message, native == 18456 ? QStringLiteral("28000") : QStringLiteral("08001"), kSource);
  e.NativeError = native;
  return e;
}

} // namespace qx::db::embedded
