/*
 * Answers which PNG files a theme holds for a picture name, one per size. Files opens the theme's
 * index on its first call, then probes the index's hash table. When the index was rejected, or a
 * probe meets bytes it cannot read, it falls back to a single scan of the folders kept in memory.
 * Both ways walk the same size and context tables, so they rank contexts alike and return sizes in
 * the same order.
 */
#include "platform/desktop/IconTheme.h"

#include <QDirIterator>
#include <QFile>
#include <sys/stat.h>

namespace qx::desktop {

namespace {

// Ascending order matters: both look-ups append files in this order, which is what makes their
// lists run smallest first.
constexpr int kSizes[] = {16, 22, 24, 32, 48, 64, 96, 256, 512};
// The order is the priority: at one size, a picture in "legacy" wins over one of the same name in
// "actions".
constexpr const char* kContexts[] = {"legacy", "actions", "apps", "categories", "devices", "emblems",
                                     "mimetypes", "places", "status"};
constexpr int kSizeCount = int(std::size(kSizes));
constexpr int kContextCount = int(std::size(kContexts));

QString sizeFolder(int size) { return QString::number(size) + QLatin1Char('x') + QString::number(size); }

std::optional<timespec> modified(const QString& path) {
  struct stat st;
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return std::nullopt;
  return st.st_mtim;
}

bool newer(const timespec& a, const timespec& b) {
  return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

// The index file's numbers are big-endian; every read is checked against the file's end.
struct IndexBytes {
  const QByteArray& bytes;
  std::optional<quint32> u32(quint32 at) const {
    // The sum is taken in 64 bits, so an offset near the top of the 32-bit range cannot wrap round
    // and pass the check.
    if (qint64(at) + 4 > bytes.size()) return std::nullopt;
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData()) + at;
    return quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | quint32(p[3]);
  }
  std::optional<quint16> u16(quint32 at) const {
    if (qint64(at) + 2 > bytes.size()) return std::nullopt;
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData()) + at;
    return quint16(p[0] << 8 | p[1]);
  }
  // The zero-ended text at `at`, or nothing when it runs past the end.
  std::optional<QByteArrayView> text(quint32 at) const {
    if (qint64(at) >= bytes.size()) return std::nullopt;
    const char* begin = bytes.constData() + at;
    const auto* end = static_cast<const char*>(memchr(begin, 0, size_t(bytes.size() - at)));
    if (!end) return std::nullopt;
    return QByteArrayView(begin, end - begin);
  }
};

// The index's hash of a name (signed characters, as the index's writer reads them).
quint32 nameHash(QByteArrayView name) {
  if (name.isEmpty()) return 0;
  // Each step multiplies by 31 and adds the next byte: "ab" gives 97, then 97 * 31 + 98 = 3105.
  // Bytes above 127 count as negative and wrap modulo 2^32; reading them as unsigned would pick
  // other buckets than the writer did.
  quint32 h = quint32(qint32(static_cast<signed char>(name[0])));
  for (qsizetype i = 1; i < name.size(); ++i) h = (h << 5) - h + quint32(qint32(static_cast<signed char>(name[i])));
  return h;
}

// The places of an index folder ("24x24/legacy") in the sizes and contexts read: (-1, -1) for
// a folder of another size or context ("scalable/apps", "24x24/ui").
QPair<int, int> position(QByteArrayView folder) {
  // Splits at the first slash: "24x24/legacy" gives (2, 0), the places of 24 in kSizes and of
  // "legacy" in kContexts.
  const qsizetype slash = folder.indexOf('/');
  if (slash < 0) return {-1, -1};
  const QByteArrayView sized = folder.first(slash), context = folder.sliced(slash + 1);
  for (int s = 0; s < kSizeCount; ++s)
    if (sized == sizeFolder(kSizes[s]).toLatin1())
      for (int c = 0; c < kContextCount; ++c)
        if (context == QByteArrayView(kContexts[c])) return {s, c};
  return {-1, -1};
}

constexpr quint16 kHasPng = 4;
constexpr quint32 kNone = 0xffffffff;

} // namespace

IconThemeFolder::IconThemeFolder(QString root) : m_root(std::move(root)) {}

// The index file is used only when no folder it stands for changed after it was written (a picture
// added or removed changes its folder's time), and when its header and folder list read whole.
void IconThemeFolder::open() {
  if (m_opened) return;
  m_opened = true;
  const QString path = m_root + QStringLiteral("/icon-theme.cache");
  const std::optional<timespec> written = modified(path);
  if (!written) return;
  QList<QString> folders{m_root};
  for (const int size : kSizes) {
    const QString sized = m_root + QLatin1Char('/') + sizeFolder(size);
    folders << sized;
    for (const char* context : kContexts) folders << sized + QLatin1Char('/') + QLatin1String(context);
  }
  for (const QString& folder : folders) {
    const std::optional<timespec> t = modified(folder);
    // A folder that does not exist is skipped, and a time equal to the index's still counts as
    // fresh.
    if (t && newer(*t, *written)) return;
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return;
  QByteArray bytes = file.readAll();
  const IndexBytes in{bytes};
  const auto major = in.u16(0);
  const auto folderList = in.u32(8);
  if (!major || *major != 1 || !folderList) return;
  const auto count = in.u32(*folderList);
  // Each listed folder takes a 4-byte offset, so a count the file has no room for is refused
  // before the loop.
  if (!count || qint64(*count) * 4 > bytes.size()) return;
  QList<QPair<int, int>> positions;
  for (quint32 i = 0; i < *count; ++i) {
    const auto at = in.u32(*folderList + 4 + 4 * i);
    const auto name = at ? in.text(*at) : std::nullopt;
    if (!name) return;
    // Folders that are not ours are kept as (-1, -1), because the index's images refer to folders
    // by their number in this list.
    positions.append(position(*name));
  }
  // The members are set only after every folder name was read, so a non-empty m_index implies a
  // complete m_indexFolders. The move comes last because `in` refers to `bytes`.
  m_index = std::move(bytes);
  m_indexFolders = std::move(positions);
}

bool IconThemeFolder::UsesIndexFile() {
  open();
  return !m_index.isEmpty();
}

// Three outcomes: a list of files, an empty list when the index says the name is not there, or
// nullopt when the index cannot be read, which sends Files to the folders.
std::optional<ThemePictureFiles> IconThemeFolder::fromIndexFile(const QByteArray& name) const {
  const IndexBytes in{m_index};
  const auto hashTable = in.u32(4);
  const auto buckets = hashTable ? in.u32(*hashTable) : std::nullopt;
  if (!buckets || *buckets == 0) return std::nullopt;
  auto entry = in.u32(*hashTable + 4 + 4 * (nameHash(name) % *buckets));
  // a chain longer than the file can hold means a damaged file
  for (qint64 steps = 0; entry && *entry != kNone; ++steps) {
    if (steps > m_index.size() / 12) return std::nullopt;
    // A chain entry is three 4-byte offsets: the next entry, the name and the image list.
    const auto next = in.u32(*entry), nameAt = in.u32(*entry + 4), images = in.u32(*entry + 8);
    if (!next || !nameAt || !images) return std::nullopt;
    const auto entryName = in.text(*nameAt);
    if (!entryName) return std::nullopt;
    if (*entryName == name) {
      const auto count = in.u32(*images);
      if (!count) return std::nullopt;
      int contextAt[kSizeCount];
      // kContextCount stands for "no file at this size", and any real context compares lower.
      std::fill(std::begin(contextAt), std::end(contextAt), kContextCount);
      for (quint32 i = 0; i < *count; ++i) {
        const auto folder = in.u16(*images + 4 + 8 * i), flags = in.u16(*images + 6 + 8 * i);
        if (!folder || !flags || *folder >= m_indexFolders.size()) return std::nullopt;
        const auto [size, context] = m_indexFolders.at(*folder);
        // The images come in the index's own order, so the lowest context is kept: with
        // 24x24/actions (1) and 24x24/legacy (0) both present, 0 stays whichever comes first.
        if (size >= 0 && (*flags & kHasPng) && context < contextAt[size]) contextAt[size] = context;
      }
      ThemePictureFiles files;
      const QString file = QString::fromUtf8(name) + QStringLiteral(".png");
      for (int s = 0; s < kSizeCount; ++s)
        if (contextAt[s] < kContextCount)
          files.append({kSizes[s], m_root + QLatin1Char('/') + sizeFolder(kSizes[s]) + QLatin1Char('/') +
                                       QLatin1String(kContexts[contextAt[s]]) + QLatin1Char('/') + file});
      return files;
    }
    entry = next;
  }
  // A chain that ended in kNone was read whole and lacks the name; an empty `entry` means an
  // offset pointed past the file's end.
  return entry ? std::optional<ThemePictureFiles>(ThemePictureFiles()) : std::nullopt;
}

ThemePictureFiles IconThemeFolder::Files(const QString& name) {
  open();
  if (!m_index.isEmpty())
    if (const auto files = fromIndexFile(name.toUtf8())) return *files;
  return FilesFromFolders(name);
}

ThemePictureFiles IconThemeFolder::FilesFromFolders(const QString& name) {
  if (!m_scanned) {
    // Set before the root is checked, so a missing theme is remembered as empty and not looked for
    // again.
    m_scanned = true;
    if (!modified(m_root)) return {};
    for (const int size : kSizes) {
      const QString folder = m_root + QLatin1Char('/') + sizeFolder(size) + QLatin1Char('/');
      for (const char* context : kContexts) {
        QDirIterator files(folder + QLatin1String(context), {QStringLiteral("*.png")}, QDir::Files);
        while (files.hasNext()) {
          files.next();
          ThemePictureFiles& found = m_scan[files.fileName().chopped(4)];
          // Sizes are scanned one after another, so if the last file has this size, an earlier
          // context already supplied it and this one is dropped.
          if (found.isEmpty() || found.last().first != size) found.append({size, files.filePath()});
        }
      }
    }
  }
  return m_scan.value(name);
}

} // namespace qx::desktop
