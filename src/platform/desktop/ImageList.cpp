#include "platform/desktop/ImageList.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QHash>
#include <QIconEngine>
#include <QPainter>

namespace qx::desktop {

bool ImageList::Add(const QString& key, const QIcon& picture) {
  if (indexOf(key) >= 0) return false;
  m_items.append({key, picture});
  if (changed) changed();
  return true;
}

bool ImageList::Remove(const QString& key) {
  const int i = indexOf(key);
  if (i < 0) return false;
  m_items.removeAt(i);
  if (changed) changed();
  return true;
}

QIcon ImageList::Item(const QString& key) const {
  const int i = indexOf(key);
  return i < 0 ? QIcon() : m_items.at(i).second;
}

QStringList ImageList::Keys() const {
  QStringList keys;
  for (const auto& item : m_items) keys << item.first;
  return keys;
}

void ImageList::Clear() {
  m_items.clear();
  if (changed) changed();
}

int ImageList::indexOf(const QString& key) const {
  for (int i = 0; i < m_items.size(); ++i)
    if (m_items.at(i).first.compare(key, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

namespace {

// The system's image keys and the icon theme's names that stand for them.
const QHash<QString, QString>& keyNames() {
  static const QHash<QString, QString> map = {
      // message box and error window
      {"INFORMAR", "dialog-information"}, {"EXCLAMAR", "dialog-warning"}, {"QUESTIONAR", "dialog-question"},
      {"PARAR", "dialog-error"}, {"OK", "emblem-default"}, {"NO", "process-stop"}, {"EXIT", "application-exit"},
      {"HELP", "help-browser"}, {"ERRO", "dialog-error"}, {"AJUDA", "help-browser"},
      // main toolbar
      {"SQL", "utilities-terminal"}, {"USER", "dialog-password"}, {"SAIR", "application-exit"},
      {"BD", "drive-multidisk"}, {"PROP", "document-properties"}, {"CFG", "preferences-system"},
      {"JOB", "media-tape"}, {"NEW", "document-new"},
      // program-wide toolbar pictures
      {"REABRIR", "document-open-recent"}, {"MUDAGRELHA", "view-restore"}, {"GOPEN", "list-add"},
      {"GCLOSE", "list-remove"}, {"GRUPOS", "folder"}, {"LAYOUT", "preferences-system-windows"},
      {"PREVIEWGR", "document-print-preview"}, {"COLUNAS", "x-office-spreadsheet"}, {"REFRESCAR", "view-refresh"},
      {"PRINT", "document-print"}, {"PREVIEW", "document-print-preview"}, {"IMPRIMIR", "document-print"},
      {"PREVER", "zoom-fit-best"}, {"PROCURAR", "edit-find"}, {"PROPRIEDADES", "document-properties"},
      {"SELECCIONAR", "edit-select-all"}, {"ORDENAR", "view-sort-ascending"}, {"AGRUPAR", "folder-new"},
      {"LISTAR", "x-office-document"}, {"NOVO", "document-new"}, {"ANULAR", "edit-undo"},
      {"ELIMINAR", "edit-delete"}, {"FICHA", "x-office-address-book"}, {"FILTRAR", "system-search"},
      {"MOVETOP", "go-top"}, {"GRAVAR", "document-save"}, {"MOVEBOTTOM", "go-bottom"},
      {"MOVEPREV", "go-previous"}, {"MOVENEXT", "go-next"}, {"ALTERAESTADO", "changes-allow"},
      {"CARTAO", "contact-new"}, {"OPGRELHA", "preferences-other"}, {"CLIENTE", "system-users"},
      {"FORNECEDOR", "package-x-generic"}, {"PEDIDOS", "x-office-document-template"}, {"EXCEL", "x-office-spreadsheet"},
      {"EXECUTA", "system-run"}, {"DEVOLUCAO", "mail-reply-sender"}, {"CLEARPROC", "edit-clear"},
      {"SEGUINTE", "go-next"}, {"ANTERIOR", "go-previous"}, {"MENOS", "zoom-out"}, {"MAIS", "zoom-in"},
      {"ATALHO", "go-jump"}, {"ATAOK", "emblem-default"}, {"DOC", "x-office-document"},
      {"DOC+", "x-office-document-template"}, {"ABOUT", "help-about"}, {"DATA", "x-office-calendar"},
      {"SAFT", "document-send"}, {"LANCAR", "emblem-documents"}, {"IMPWEB", "web-browser"},
      {"EMAIL", "mail-send"}, {"COMBO", "view-sort-descending"},
      // button-bar large icons
      {"FECHAR", "list-remove"}, {"VERCFG", "preferences-system"}, {"LSTCFG", "document-properties"},
      {"ABRIR", "list-add"}, {"GERAL", "applications-office"}, {"ANEXO", "mail-attachment"},
      {"GRUPO", "folder-new"}, {"VERLST", "document-print-preview"}, {"OUTROS", "applications-other"},
      {"NAODOC", "process-stop"}, {"SIMDOC", "emblem-default"}, {"VERGRAF", "image-x-generic"},
      {"VERCMD", "utilities-terminal"},
      // file loader tree
      {"PASTA", "folder"}, {"FICHEIRO", "text-x-generic"}, {"DISCO", "drive-harddisk"},
  };
  return map;
}

QStringList themeRoots() {
  QStringList roots;
  const QString env = qEnvironmentVariable("QX_ICON_THEME_DIR");
  if (!env.isEmpty()) roots << env;
  roots << "/usr/share/icons/Adwaita" << "/usr/local/share/icons/Adwaita";
  return roots;
}

} // namespace

namespace {

// A theme picture that the theme holds at several sizes, decoded only when it is shown and only at
// the size it is shown at: a program-wide image list holds some seventy pictures, each in up to nine
// sizes up to 512 pixels, of which a window shows one or two. Each size's file is read once, on its
// first showing, and kept.
class ThemeFilesEngine : public QIconEngine {
public:
  explicit ThemeFilesEngine(QList<QPair<int, QString>> files) : m_files(std::move(files)) {}

  QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
    const int px = m_files.value(best(size)).first;
    return QSize(px, px).boundedTo(size);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return at(best(size)).pixmap(actualSize(size, mode, state), mode, state);
  }
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const QSize size = (QSizeF(rect.size()) * dpr).toSize();
    at(best(size)).paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    QList<QSize> sizes;
    if (mode == QIcon::Normal && state == QIcon::Off)
      for (const auto& f : m_files) sizes << QSize(f.first, f.first);
    return sizes;
  }
  bool isNull() override { return m_files.isEmpty(); }
  QString key() const override { return QStringLiteral("qx-theme-files"); }
  QIconEngine* clone() const override { return new ThemeFilesEngine(m_files); }

private:
  // The file that fits the size: the smallest at least as large, else the largest.
  int best(const QSize& size) const {
    const int want = qMax(size.width(), size.height());
    for (int i = 0; i < m_files.size(); ++i)
      if (m_files[i].first >= want) return i;
    return int(m_files.size()) - 1;
  }
  // The picture of one file, decoded on its first use; Qt's own engine draws it in every mode.
  const QIcon& at(int i) {
    QIcon& icon = m_decoded[i];
    if (icon.isNull()) icon.addFile(m_files[i].second, QSize(m_files[i].first, m_files[i].first));
    return icon;
  }

  QList<QPair<int, QString>> m_files;  // by size, smallest first
  QHash<int, QIcon> m_decoded;
};

// The theme's pictures by name, each with its files by size (smallest first): at each size, the
// file of the first context that holds the name, from the first theme folder that holds it at all.
// The folders are read once, a few thousand names, rather than probed name by name.
const QHash<QString, QList<QPair<int, QString>>>& themeFiles() {
  static const QHash<QString, QList<QPair<int, QString>>> index = [] {
    static const int sizes[] = {16, 22, 24, 32, 48, 64, 96, 256, 512};
    static const char* const contexts[] = {"legacy", "actions", "apps", "categories", "devices", "emblems",
                                           "mimetypes", "places", "status"};
    QHash<QString, QList<QPair<int, QString>>> byName;
    for (const QString& root : themeRoots()) {
      QHash<QString, QList<QPair<int, QString>>> here;
      for (const int size : sizes) {
        const QString folder = root + QLatin1Char('/') + QString::number(size) + QLatin1Char('x') + QString::number(size) + QLatin1Char('/');
        for (const char* context : contexts) {
          QDirIterator files(folder + QLatin1String(context), {QStringLiteral("*.png")}, QDir::Files);
          while (files.hasNext()) {
            files.next();
            QList<QPair<int, QString>>& found = here[files.fileName().chopped(4)];
            if (found.isEmpty() || found.last().first != size) found.append({size, files.filePath()});
          }
        }
      }
      for (auto it = here.cbegin(); it != here.cend(); ++it)
        if (!byName.contains(it.key())) byName.insert(it.key(), it.value());
    }
    return byName;
  }();
  return index;
}

} // namespace

QIcon ThemeIcon(const QString& name) {
  static QHash<QString, QIcon> cache;
  const auto it = cache.constFind(name);
  if (it != cache.constEnd()) return *it;
  const auto files = themeFiles().constFind(name);
  const QIcon icon = files == themeFiles().cend() ? QIcon() : QIcon(new ThemeFilesEngine(*files));
  cache.insert(name, icon);
  return icon;
}

QIcon StandardIcon(const QString& key) {
  const auto it = keyNames().constFind(key.toUpper());
  return it == keyNames().constEnd() ? QIcon() : ThemeIcon(*it);
}

ImageList StandardImageList(const QStringList& keys) {
  ImageList list;
  for (const QString& key : keys) {
    const QIcon icon = StandardIcon(key);
    if (!icon.isNull()) list.Add(key, icon);
  }
  return list;
}

} // namespace qx::desktop
