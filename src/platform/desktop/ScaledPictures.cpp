/*
 * Serves scaled pictures from a disk cache. ScaledPicture works out the copy's path, tries
 * readCopy, and only on a miss decodes and scales the source and calls writeCopy. A changed source
 * or another bound leads to another file name, so a copy is not updated for a new source, and
 * nothing here deletes the old one. A copy that fails readCopy's checks counts as a miss and is
 * written again; a failed write still returns the picture.
 */
#include "platform/desktop/ScaledPictures.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QSaveFile>
#include <QStandardPaths>
#include <cstring>
#include <sys/stat.h>

namespace qx::desktop {

namespace {

// A kept copy: this header, then the rows of premultiplied 32-bit pixels as the image holds them.
struct Header {
  char magic[8];
  qint32 width;
  qint32 height;
};
// Compared before anything else in a copy is used. A change of the layout needs a new value here,
// so that copies in the old layout are rejected and rewritten.
constexpr char kMagic[8] = {'Q', 'X', 'I', 'M', 'G', 'P', 'M', '1'};

QString copyPath(const QString& file, const QSize& bound) {
  struct stat st;
  if (::stat(QFile::encodeName(file).constData(), &st) != 0) return {};
  QCryptographicHash h(QCryptographicHash::Sha1);
  h.addData(file.toUtf8());
  // The separators keep neighbouring numbers apart: without them, 1 and 23 would hash like 12 and
  // 3. The nanoseconds tell apart two edits within one second.
  h.addData(QByteArray::number(qint64(st.st_size)) + ' ' + QByteArray::number(qint64(st.st_mtim.tv_sec)) + '.' +
            QByteArray::number(qint64(st.st_mtim.tv_nsec)) + ' ' + QByteArray::number(bound.width()) + 'x' +
            QByteArray::number(bound.height()));
  return ScaledPictureFolder() + QLatin1Char('/') + QString::fromLatin1(h.result().toHex()) + QStringLiteral(".img");
}

QImage readCopy(const QString& path, const QSize& bound) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  Header c;
  if (f.read(reinterpret_cast<char*>(&c), sizeof c) != qint64(sizeof c) || std::memcmp(c.magic, kMagic, sizeof kMagic) != 0)
    return {};
  // Checked before the image is allocated, so a damaged header cannot ask for more than the bound.
  // The length must match exactly: 24 by 24 pixels need 16 + 2304 = 2320 bytes.
  if (c.width <= 0 || c.height <= 0 || c.width > bound.width() || c.height > bound.height() ||
      f.size() != qint64(sizeof c) + qint64(c.width) * c.height * 4)
    return {};
  QImage image(c.width, c.height, QImage::Format_ARGB32_Premultiplied);
  // The pixels are read in one block, which is right only when rows have no padding.
  if (image.isNull() || image.bytesPerLine() != c.width * 4) return {};
  if (f.read(reinterpret_cast<char*>(image.bits()), image.sizeInBytes()) != image.sizeInBytes()) return {};
  return image;
}

void writeCopy(const QString& path, const QImage& image) {
  if (!QDir().mkpath(ScaledPictureFolder())) return;
  // QSaveFile puts the file in place only at commit, so a reader does not meet a half-written
  // copy.
  QSaveFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return;
  Header c;
  std::memcpy(c.magic, kMagic, sizeof kMagic);
  c.width = image.width();
  c.height = image.height();
  f.write(reinterpret_cast<const char*>(&c), sizeof c);
  for (int y = 0; y < image.height(); ++y) f.write(reinterpret_cast<const char*>(image.constScanLine(y)), qint64(image.width()) * 4);
  f.commit();
}

} // namespace

QString ScaledPictureFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/SQLQX2003/imagens");
}

QImage ScaledPicture(const QString& file, const QSize& bound) {
  if (bound.isEmpty()) return {};
  const QString copy = copyPath(file, bound);
  if (copy.isEmpty()) return {};
  QImage image = readCopy(copy, bound);
  if (!image.isNull()) return image;
  // as an icon engine draws a larger picture at a smaller size
  image = QImageReader(file).read();
  if (image.isNull()) return {};
  // Premultiplied before scaling, so that the colour of transparent pixels does not bleed into the
  // edges; readCopy expects this format too.
  image.convertTo(QImage::Format_ARGB32_Premultiplied);
  QSize size = image.size();
  // 512 by 256 in a bound of 128 by 128 becomes 128 by 64; a picture that already fits keeps its
  // size.
  if (size.width() > bound.width() || size.height() > bound.height()) size.scale(bound, Qt::KeepAspectRatio);
  if (size != image.size()) image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  writeCopy(copy, image);
  return image;
}

} // namespace qx::desktop
