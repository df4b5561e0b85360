#include "platform/desktop/ImageList.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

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

QIcon ThemeIcon(const QString& name) {
  static QHash<QString, QIcon> cache;
  const auto it = cache.constFind(name);
  if (it != cache.constEnd()) return *it;
  static const char* const sizes[] = {"16x16", "22x22", "24x24", "32x32", "48x48", "64x64", "96x96", "256x256", "512x512"};
  static const char* const contexts[] = {"legacy", "actions", "apps", "categories", "devices", "emblems",
                                         "mimetypes", "places", "status"};
  QIcon icon;
  for (const QString& root : themeRoots()) {
    if (!QFileInfo(root).isDir()) continue;
    for (const char* size : sizes) {
      for (const char* context : contexts) {
        const QString file = root + "/" + size + "/" + context + "/" + name + ".png";
        if (QFileInfo::exists(file)) {
          icon.addFile(file);
          break;
        }
      }
    }
    if (!icon.isNull()) break;
  }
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
