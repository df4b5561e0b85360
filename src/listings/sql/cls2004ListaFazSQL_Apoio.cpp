/*
 * Converts database values for the SQL listing code and turns caught exceptions into the Err state
 * that the error messages read. Handlers call RegistarErro before using Err().Description, which
 * would otherwise describe an earlier error.
 */
#include "listings/sql/cls2004ListaFazSQL_Apoio.h"

#include "common/QX2004RotinasBase_SQL.h"
#include "platform/db/Error.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Err.h"
#include "platform/vb/RuntimeError.h"

using namespace qx::vb;

namespace ListaSqlApoio {

qint32 Longo(const QVariant& valor) { return CLng(ToDouble(valor)); }
qint16 Inteiro(const QVariant& valor) { return CInt(ToDouble(valor)); }

QString Texto(const QVariant& valor) {
  if (!valor.isValid() || valor.isNull()) return {};
  return ToText(valor);
}

QDateTime DataHora(const QVariant& valor) {
  // A date has no neutral value to stand for Null, so this raises where Texto gives an empty text.
  if (!valor.isValid() || valor.isNull()) Raise(94, QStringLiteral("Invalid use of Null"));
  switch (valor.typeId()) {
  case QMetaType::QDateTime: return valor.toDateTime();
  case QMetaType::QDate: return QDateTime(valor.toDate(), QTime(0, 0));
  default: break;
  }
  return CDate(valor.toString());
}

QString Aspas(const QString& texto) { return QX2004RotinasBase::FormatarTextoSQL(QString(texto)); }

QString Numero(double valor) { return QX2004RotinasBase::VirgulaParaPonto(CStr(valor)); }

void RegistarErro(const std::exception& e) {
  // The specific types are tried first because they carry their own number; other exceptions share
  // ErrInvalidCall and keep their text.
  if (auto* d = dynamic_cast<const qx::db::Error*>(&e)) Err().Set(d->Number, d->Description);
  else if (auto* r = dynamic_cast<const RuntimeError*>(&e)) Err().Set(r->Number, r->Description);
  else Err().Set(ErrInvalidCall, QString::fromLocal8Bit(e.what()));
}

void RegistarErroDesconhecido() {
  // An error already recorded is kept.
  if (Err().Number == 0) Err().Set(ErrInvalidCall, RuntimeErrorText(ErrInvalidCall));
}

} // namespace ListaSqlApoio
