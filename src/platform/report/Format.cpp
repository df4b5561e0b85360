// Values become text as the language runtime's Format writes them: with the field's mask, or as
// CStr writes them when the mask is empty (the user's regional settings either way).

#include "platform/report/Report.h"
#include "platform/vb/Format.h"

namespace qx::report {

QString formatValue(const QVariant& value, const QString& format) {
  if (!value.isValid() || value.isNull()) return {};
  return qx::vb::Format(value, format);
}

} // namespace qx::report
