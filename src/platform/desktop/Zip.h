#pragma once
#include <QString>
#include <QStringList>
#include <functional>

namespace qx::desktop {

// Progress of an archive being written: the name of the item in progress and how much of the whole
// work is done, in percent.
using ZipProgress = std::function<void(const QString& itemName, int percent)>;

struct ZipResult {
  int errorCode = 0;     // 0: the archive was written; otherwise the compression library's error code
  QString errorText;
  bool ok() const { return errorCode == 0; }
};

// Writes a new ZIP archive holding each file (deflated) under its name without folder, cleaned of
// what the archive's readers refuse (control characters and \ / : * ? " < > | become "_") and made
// one of a kind (a second "Mapa.pdf" goes in as "Mapa (2).pdf"). An older
// archive at that path is replaced only when the new one is whole: the archive is written under a
// temporary name first, so a failure leaves no half archive behind.
ZipResult CreateZip(const QString& archive, const QStringList& files, const ZipProgress& progress = {});

} // namespace qx::desktop
