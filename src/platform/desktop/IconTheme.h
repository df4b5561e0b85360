#pragma once
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <optional>

namespace qx::desktop {

// The files of one theme picture, one per size: (pixels, path), smallest first.
using ThemePictureFiles = QList<QPair<int, QString>>;

// The PNG pictures of one icon theme folder laid out as Adwaita is ("<n>x<n>/<context>/<name>.png").
// A picture's files are, at each size, the file of the first context that holds the name.
//
// The answers come from the theme's own index, icon-theme.cache (written by gtk-update-icon-cache
// when the theme is installed), when it is at least as new as every folder it stands for: a look-up
// there costs a hash probe, where reading the folders means a few thousand names. Without a usable
// index the folders are read, once, on the first look-up.
class IconThemeFolder {
public:
  explicit IconThemeFolder(QString root);

  ThemePictureFiles Files(const QString& name);
  // True when the answers come from the theme's index file.
  bool UsesIndexFile();
  // The answer from reading the folders themselves, whatever the index file says.
  ThemePictureFiles FilesFromFolders(const QString& name);

private:
  void open();
  std::optional<ThemePictureFiles> fromIndexFile(const QByteArray& name) const;

  QString m_root;
  bool m_opened = false;
  QByteArray m_index;         // the index file's bytes, empty when it is missing, stale or unreadable
  QList<QPair<int, int>> m_indexFolders;  // per folder of the index: (size, context) positions, -1 when not ours
  bool m_scanned = false;
  QHash<QString, ThemePictureFiles> m_scan;
};

} // namespace qx::desktop
