#pragma once
#include <QImage>
#include <QSize>
#include <QString>

namespace qx::desktop {

// The picture of an image file fitted into `bound` as an icon shows it: scaled down smoothly,
// keeping its proportions (never up), premultiplied. A theme holds some pictures only at 512
// pixels, shown at 24 or 128: decoding and scaling them costs more than the rest of a window, so
// the scaled copy is kept in the user's cache folder, named after the file's path, length and time
// and the bound, and read back whole at the next showing. A null image when the file cannot be read.
QImage ScaledPicture(const QString& file, const QSize& bound);

// The folder of those copies.
QString ScaledPictureFolder();

} // namespace qx::desktop
