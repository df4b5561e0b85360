/*
 * Stacks groups in one vertical layout, a header button above a panel of item buttons, and shows
 * the panel of the open group only. Clicks on the buttons go through ClickGroup and ClickItem,
 * which look the keys up again before they signal. The method refresh decides which panel is
 * visible and which icons the items carry; it runs when a group is added or removed, an item is
 * added, the open group is set, or the image list reports a change. Keys are compared without
 * regard to case.
 */
#include "platform/desktop/ButtonBar.h"

#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace qx::desktop {

// The widgets belong to Qt's parent tree, not to this record: destroying a Group leaves them
// alive, so RemoveGroup deletes header and panel itself.
struct ButtonBar::Group {
  QString key;
  QPushButton* header = nullptr;
  QWidget* panel = nullptr;
  QVBoxLayout* panelLayout = nullptr;
  struct Item {
    QString key;
    QString picture;
    QToolButton* button;
  };
  std::vector<Item> items;

  // The pointer aims into the vector, so adding or removing items can make it stale.
  Item* item(const QString& k) {
    for (auto& i : items)
      if (i.key.compare(k, Qt::CaseInsensitive) == 0) return &i;
    return nullptr;
  }
};

ButtonBar::ButtonBar(QWidget* parent) : QWidget(parent), m_layout(new QVBoxLayout(this)) {
  m_layout->setContentsMargins(0, 0, 0, 0);
  m_layout->setSpacing(1);
  m_layout->addStretch(1);
  m_icons.changed = [this] { refresh(); };
}

// Being declared before m_groups, m_icons is destroyed after it. The callback is cut first, as a
// late change would otherwise run refresh over groups already gone.
ButtonBar::~ButtonBar() { m_icons.changed = nullptr; }

ButtonBar::Group* ButtonBar::group(const QString& key) const {
  for (const auto& g : m_groups)
    if (g->key.compare(key, Qt::CaseInsensitive) == 0) return g.get();
  return nullptr;
}

void ButtonBar::AddGroup(const QString& key, const QString& caption, const QString& toolTip) {
  if (group(key)) return;
  auto g = std::make_unique<Group>();
  g->key = key;
  g->header = new QPushButton(caption, this);
  g->header->setObjectName(key);
  g->header->setToolTip(toolTip);
  g->panel = new QWidget(this);
  g->panelLayout = new QVBoxLayout(g->panel);
  g->panelLayout->setContentsMargins(2, 4, 2, 4);
  g->panelLayout->addStretch(1);
  // The first group finds a count of 1 and goes in at 0 and 1; the second finds 3 and goes in at 2
  // and 3.
  const int at = m_layout->count() - 1;  // before the closing stretch
  m_layout->insertWidget(at, g->header);
  m_layout->insertWidget(at + 1, g->panel, 1);
  const QString k = key;
  connect(g->header, &QPushButton::clicked, this, [this, k] { ClickGroup(k); });
  m_groups.push_back(std::move(g));
  // The first group opens itself, and so does the first one added after all were removed.
  if (m_current.isEmpty()) m_current = key;
  refresh();
}

bool ButtonBar::RemoveGroup(const QString& key) {
  for (auto it = m_groups.begin(); it != m_groups.end(); ++it) {
    if ((*it)->key.compare(key, Qt::CaseInsensitive) != 0) continue;
    // Deleting the panel takes the item buttons along, as they are its children.
    delete (*it)->header;
    delete (*it)->panel;
    m_groups.erase(it);
    // With A, B and C and B open, removing B opens A, while removing C leaves B open.
    if (m_current.compare(key, Qt::CaseInsensitive) == 0)
      m_current = m_groups.empty() ? QString() : m_groups.front()->key;
    refresh();
    return true;
  }
  return false;
}

bool ButtonBar::HasGroup(const QString& key) const { return group(key) != nullptr; }

QStringList ButtonBar::GroupKeys() const {
  QStringList keys;
  for (const auto& g : m_groups) keys << g->key;
  return keys;
}

QString ButtonBar::GroupCaption(const QString& key) const {
  const Group* g = group(key);
  return g ? g->header->text() : QString();
}

void ButtonBar::SetGroupCaption(const QString& key, const QString& caption) {
  if (Group* g = group(key)) g->header->setText(caption);
}

void ButtonBar::AddItem(const QString& groupKey, const QString& itemKey, const QString& caption,
                        const QString& toolTip, const QString& pictureKey) {
  Group* g = group(groupKey);
  // An item key need only be unique within its group.
  if (!g || g->item(itemKey)) return;
  auto* b = new QToolButton(g->panel);
  b->setObjectName(itemKey);
  b->setText(caption);
  b->setToolTip(toolTip);
  b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  b->setIconSize(QSize(32, 32));
  b->setAutoRaise(true);
  b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  g->panelLayout->insertWidget(g->panelLayout->count() - 1, b);
  // Copies for the lambda, which outlives the reference parameters.
  const QString gk = g->key, ik = itemKey;
  connect(b, &QToolButton::clicked, this, [this, gk, ik] { ClickItem(gk, ik); });
  g->items.push_back({itemKey, pictureKey.isEmpty() ? itemKey : pictureKey, b});
  refresh();
}

bool ButtonBar::RemoveItem(const QString& groupKey, const QString& itemKey) {
  Group* g = group(groupKey);
  if (!g) return false;
  for (auto it = g->items.begin(); it != g->items.end(); ++it) {
    if (it->key.compare(itemKey, Qt::CaseInsensitive) != 0) continue;
    delete it->button;
    g->items.erase(it);
    return true;
  }
  return false;
}

bool ButtonBar::HasItem(const QString& groupKey, const QString& itemKey) const {
  Group* g = group(groupKey);
  return g && g->item(itemKey);
}

QStringList ButtonBar::ItemKeys(const QString& groupKey) const {
  QStringList keys;
  if (Group* g = group(groupKey))
    for (const auto& i : g->items) keys << i.key;
  return keys;
}

QString ButtonBar::ItemCaption(const QString& groupKey, const QString& itemKey) const {
  Group* g = group(groupKey);
  auto* i = g ? g->item(itemKey) : nullptr;
  return i ? i->button->text() : QString();
}

void ButtonBar::SetItemCaption(const QString& groupKey, const QString& itemKey, const QString& caption) {
  Group* g = group(groupKey);
  if (auto* i = g ? g->item(itemKey) : nullptr) i->button->setText(caption);
}

QIcon ButtonBar::ItemPicture(const QString& groupKey, const QString& itemKey) const {
  Group* g = group(groupKey);
  auto* i = g ? g->item(itemKey) : nullptr;
  return i ? i->button->icon() : QIcon();
}

void ButtonBar::SetCurrentGroup(const QString& key) {
  if (!group(key)) return;
  // Keeps the group's own spelling, so that CurrentGroup gives the key as it was added. No signal
  // is raised here.
  m_current = group(key)->key;
  refresh();
}

void ButtonBar::ClickGroup(const QString& key) {
  if (!group(key)) return;
  SetCurrentGroup(key);
  // Signals also when the group was already open, and after the change, so that a slot sees the
  // new CurrentGroup.
  emit GroupClick(group(key)->key);
}

void ButtonBar::ClickItem(const QString& groupKey, const QString& itemKey) {
  Group* g = group(groupKey);
  if (!g || !g->item(itemKey)) return;
  emit ItemClick(g->key, g->item(itemKey)->key);
}

void ButtonBar::refresh() {
  for (const auto& g : m_groups) {
    g->panel->setVisible(g->key.compare(m_current, Qt::CaseInsensitive) == 0);
    for (auto& i : g->items) i.button->setIcon(m_icons.Item(i.picture));
  }
}

} // namespace qx::desktop
