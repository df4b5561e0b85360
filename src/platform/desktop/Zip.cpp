#include "platform/desktop/Zip.h"

#include <QFile>
#include <QFileInfo>
#include <zip.h>

#include "platform/vb/LazyLibrary.h"

namespace qx::desktop {

namespace {

// The compression library's functions, from the library opened at the first archive.
#define QX_LIBZIP(X)                                                                                          \
  X(zip_open) X(zip_error_init_with_code) X(zip_error_strerror) X(zip_error_fini) X(zip_source_file)          \
  X(zip_file_add) X(zip_source_free) X(zip_error_code_zip) X(zip_get_error) X(zip_discard)                    \
  X(zip_register_progress_callback_with_state) X(zip_close)
struct LibZip {
  QX_LIBZIP(QX_LAZY_FUNCTION)
  QString error;  // why the library could not be used; empty when it can
};

const LibZip& libzip() {
  static const LibZip lib = qx::vb::LoadFunctions<LibZip>(QStringLiteral(QX_LIBZIP_FILE), [](qx::vb::LazyLibrary& library, LibZip& table) {
    return true QX_LIBZIP(QX_LAZY_RESOLVE);
  });
  return lib;
}

struct ProgressState {
  const ZipProgress* progress = nullptr;
  QStringList names;
  QList<double> ends;   // the share of the work done when each item is done (0 to 1)
  int lastPercent = -1;
  int lastItem = -1;
};

void onProgress(zip_t*, double done, void* ud) {
  auto* s = static_cast<ProgressState*>(ud);
  if (!s->progress || !*s->progress || s->names.isEmpty()) return;
  int item = 0;
  while (item < s->ends.size() - 1 && done > s->ends[item]) ++item;
  const int percent = qBound(0, int(done * 100.0 + 0.5), 100);
  if (percent == s->lastPercent && item == s->lastItem) return;
  s->lastPercent = percent;
  s->lastItem = item;
  (*s->progress)(s->names[item], percent);
}

ZipResult failure(int code, const QString& text) { return ZipResult{code ? code : ZIP_ER_INTERNAL, text}; }

QString libraryText(zip_error_t* e) { return QString::fromLocal8Bit(libzip().zip_error_strerror(e)); }

// A file's name as every reader of the archive takes it: control characters, which the compression
// library refuses, and the characters the readers' file systems refuse in a name, become "_".
QString nameInArchive(const QString& name) {
  static const QString refused = QStringLiteral("\\/:*?\"<>|");
  QString clean = name;
  for (QChar& c : clean)
    if (c.category() == QChar::Other_Control || refused.contains(c)) c = QLatin1Char('_');
  return clean.isEmpty() ? QStringLiteral("_") : clean;
}

// A name no earlier file of the archive has (readers on Windows ignore case): a later file of a
// name already taken gets " (2)", " (3)" … before its extension, so that none replaces another.
QString uniqueName(const QString& name, const QStringList& taken) {
  auto isTaken = [&](const QString& n) { return taken.contains(n, Qt::CaseInsensitive); };
  if (!isTaken(name)) return name;
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  const QString base = dot > 0 ? name.left(dot) : name, extension = dot > 0 ? name.mid(dot) : QString();
  for (int n = 2;; ++n) {
    const QString other = QStringLiteral("%1 (%2)%3").arg(base).arg(n).arg(extension);
    if (!isTaken(other)) return other;
  }
}

} // namespace

ZipResult CreateZip(const QString& archive, const QStringList& files, const ZipProgress& progress) {
  if (files.isEmpty()) return failure(ZIP_ER_INVAL, QStringLiteral("Não há ficheiros para comprimir."));
  ProgressState state;
  state.progress = &progress;
  double total = 0;
  QList<double> sizes;
  for (const QString& f : files) {
    const QFileInfo fi(f);
    if (!fi.isFile() || !fi.isReadable())
      return failure(ZIP_ER_OPEN, QStringLiteral("O ficheiro %1 não existe ou não pode ser lido.").arg(f));
    sizes << double(qMax<qint64>(fi.size(), 1));
    total += sizes.last();
    state.names << uniqueName(nameInArchive(fi.fileName()), state.names);
  }
  double acc = 0;
  for (double s : sizes) state.ends << (acc += s) / total;

  const LibZip& lib = libzip();
  if (!lib.error.isEmpty())
    return failure(ZIP_ER_INTERNAL, QStringLiteral("A biblioteca de compressão não pôde ser carregada: %1").arg(lib.error));
  int err = 0;
  // ZIP_TRUNCATE: an older archive is replaced, and only by zip_close, which writes aside and renames
  zip_t* z = lib.zip_open(QFile::encodeName(archive).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  if (!z) {
    zip_error_t e;
    lib.zip_error_init_with_code(&e, err);
    const ZipResult r = failure(err, libraryText(&e));
    lib.zip_error_fini(&e);
    return r;
  }
  for (int i = 0; i < files.size(); ++i) {
    zip_source_t* src = lib.zip_source_file(z, QFile::encodeName(files[i]).constData(), 0, -1);
    if (!src || lib.zip_file_add(z, state.names[i].toUtf8().constData(), src, ZIP_FL_ENC_UTF_8) < 0) {
      if (src) lib.zip_source_free(src);
      const ZipResult r = failure(lib.zip_error_code_zip(lib.zip_get_error(z)), libraryText(lib.zip_get_error(z)));
      lib.zip_discard(z);
      return r;
    }
  }
  lib.zip_register_progress_callback_with_state(z, 0.01, onProgress, nullptr, &state);
  if (lib.zip_close(z) < 0) {
    const ZipResult r = failure(lib.zip_error_code_zip(lib.zip_get_error(z)), libraryText(lib.zip_get_error(z)));
    lib.zip_discard(z);
    return r;
  }
  return {};
}

} // namespace qx::desktop
