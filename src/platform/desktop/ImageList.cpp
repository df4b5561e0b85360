#include "platform/desktop/ImageList.h"

#include "platform/desktop/IconTheme.h"
#include "platform/desktop/ScaledPictures.h"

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
  explicit ThemeFilesEngine(ThemePictureFiles files) : m_files(std::move(files)) {}

  QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
    const int px = m_files.value(best(size)).first;
    return QSize(px, px).boundedTo(size);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    const QSize bound = actualSize(size, mode, state);
    return picture(bound).pixmap(bound, mode, state);
  }
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const QSize size = (QSizeF(rect.size()) * dpr).toSize();
    picture(actualSize(size, mode, state)).paint(painter, rect, Qt::AlignCenter, mode, state);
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
  // What draws the picture within `bound`: the file's own picture, or, where the file is at least
  // twice as large as what is shown, its copy already scaled to the bound (decoding a 512-pixel
  // picture to show it at 24 costs more than the rest of the window).
  const QIcon& picture(const QSize& bound) {
    const int i = best(bound);
    if (m_files[i].first < 2 * qMax(bound.width(), bound.height())) return at(i);
    const quint64 key = quint64(quint32(bound.width())) << 32 | quint32(bound.height());
    QIcon& icon = m_scaled[key];
    if (icon.isNull()) {
      const QImage scaled = ScaledPicture(m_files[i].second, bound);
      if (scaled.isNull()) return at(i);
      icon.addPixmap(QPixmap::fromImage(scaled));
    }
    return icon;
  }

  ThemePictureFiles m_files;  // by size, smallest first
  QHash<int, QIcon> m_decoded;
  QHash<quint64, QIcon> m_scaled;  // by bound
};

// The theme's pictures by name, each with its files by size (smallest first), from the first theme
// folder that holds the name at all.
ThemePictureFiles themeFiles(const QString& name) {
  static QList<IconThemeFolder> folders = [] {
    QList<IconThemeFolder> list;
    for (const QString& root : themeRoots()) list.append(IconThemeFolder(root));
    return list;
  }();
  for (IconThemeFolder& folder : folders) {
    ThemePictureFiles files = folder.Files(name);
    if (!files.isEmpty()) return files;
  }
  return {};
}

} // namespace

QIcon ThemeIcon(const QString& name) {
  static QHash<QString, QIcon> cache;
  const auto it = cache.constFind(name);
  if (it != cache.constEnd()) return *it;
  const ThemePictureFiles files = themeFiles(name);
  const QIcon icon = files.isEmpty() ? QIcon() : QIcon(new ThemeFilesEngine(files));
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
