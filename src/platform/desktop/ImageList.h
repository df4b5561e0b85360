#pragma once
#include <QIcon>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>

namespace qx::desktop {

// An image list of the window system: pictures in order, each known by its key (keys compare
// without regard to case, as the original's collections do).
class ImageList {
public:
  // False (and nothing added) when the key is already in the list.
  bool Add(const QString& key, const QIcon& picture);
  // False when the key is not in the list.
  bool Remove(const QString& key);
  bool Exists(const QString& key) const { return indexOf(key) >= 0; }
  // The picture of the key; a null icon when the key is missing.
  QIcon Item(const QString& key) const;
  QStringList Keys() const;
  int Count() const { return m_items.size(); }
  void Clear();

  // Called after every change (the controls that show the list's pictures refresh themselves).
  std::function<void()> changed;

private:
  int indexOf(const QString& key) const;
  QList<QPair<QString, QIcon>> m_items;
};

// The program's pictures, from the free icon theme installed with the program (Debian's
// adwaita-icon-theme), by the system's image keys ("GRAVAR", "SAIR", "INFORMAR", "CARTAO" ...).
// A null icon for a key that has no picture or when the theme is not installed.
QIcon StandardIcon(const QString& key);
// The icon theme's picture by its own name ("dialog-information").
QIcon ThemeIcon(const QString& name);
// An image list with the standard pictures of the keys, in that order (keys without a picture are left out).
ImageList StandardImageList(const QStringList& keys);

} // namespace qx::desktop
