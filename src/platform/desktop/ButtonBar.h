#pragma once
#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>

#include "platform/desktop/ImageList.h"

class QVBoxLayout;

namespace qx::desktop {

// The button bar control: groups of items, each group and item known by its key; one group is open
// and shows its items as large pictures with captions. An item shows the picture of its picture key
// (its own key unless it is given another) in the bar's LargeIcons.
class ButtonBar : public QWidget {
  Q_OBJECT
public:
  explicit ButtonBar(QWidget* parent = nullptr);
  ~ButtonBar() override;

  ImageList& LargeIcons() { return m_icons; }

  void AddGroup(const QString& key, const QString& caption, const QString& toolTip = {});
  bool RemoveGroup(const QString& key);
  bool HasGroup(const QString& key) const;
  QStringList GroupKeys() const;
  QString GroupCaption(const QString& key) const;
  void SetGroupCaption(const QString& key, const QString& caption);

  void AddItem(const QString& groupKey, const QString& itemKey, const QString& caption, const QString& toolTip = {},
               const QString& pictureKey = {});
  bool RemoveItem(const QString& groupKey, const QString& itemKey);
  bool HasItem(const QString& groupKey, const QString& itemKey) const;
  QStringList ItemKeys(const QString& groupKey) const;
  QString ItemCaption(const QString& groupKey, const QString& itemKey) const;
  void SetItemCaption(const QString& groupKey, const QString& itemKey, const QString& caption);
  // The picture an item shows (null when LargeIcons lacks its key).
  QIcon ItemPicture(const QString& groupKey, const QString& itemKey) const;

  QString CurrentGroup() const { return m_current; }
  void SetCurrentGroup(const QString& key);

  // Clicks, as a user's click raises them (tests and keyboard use call these).
  void ClickGroup(const QString& key);
  void ClickItem(const QString& groupKey, const QString& itemKey);

signals:
  void GroupClick(const QString& key);
  void ItemClick(const QString& groupKey, const QString& itemKey);

private:
  struct Group;
  Group* group(const QString& key) const;
  void refresh();

  ImageList m_icons;
  std::vector<std::unique_ptr<Group>> m_groups;
  QString m_current;
  QVBoxLayout* m_layout;
};

} // namespace qx::desktop
