/*
 * Lets the user choose a file or folder from a tree of local drives whose folders are read only
 * when opened. The first showing runs carregar, which sets the window up for Uso, so Uso must be
 * set before that; a timer then has lerUnidades list the drives. Opening, closing or clicking an
 * item updates DirSelected, and nomeAlterado combines it with the typed name into the path shown
 * in TxtNomeCompleto. cmdOk copies that path back into DirSelected and sets bSelected.
 */
#include "common/frmLoadFile.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStorageInfo>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>

#include "common/Principal.h"
#include "platform/desktop/Help.h"
#include "platform/desktop/ImageList.h"

QStringList frmLoadFile::UnidadesTeste;

namespace {

// KeyRole holds the item's full path. TagRole holds its state: D for a folder already listed, R
// for one not yet read, X for a placeholder, and F followed by the name for a file.
enum { KeyRole = Qt::UserRole, TagRole = Qt::UserRole + 1 };

QString chave(const QTreeWidgetItem* n) { return n->data(0, KeyRole).toString(); }
QString etiqueta(const QTreeWidgetItem* n) { return n->data(0, TagRole).toString(); }

QString juntar(const QString& pasta, const QString& nome) {
  // The root already ends in a slash, so "/" and "home" give "/home", while "/home" and "a" give
  // "/home/a".
  return pasta.endsWith('/') ? pasta + nome : pasta + "/" + nome;
}

bool redeOuAmovivel(const QStorageInfo& v) {
  static const QStringList excluidos = {"nfs", "nfs4", "cifs", "smbfs", "smb3", "sshfs", "fuse.sshfs", "afs",
                                        "9p", "iso9660", "udf", "davfs", "fuse.davfs2"};
  return excluidos.contains(QString::fromLatin1(v.fileSystemType()));
}

bool rede(const QStorageInfo& v) {
  static const QStringList tipos = {"nfs", "nfs4", "cifs", "smbfs", "smb3", "sshfs", "fuse.sshfs", "afs", "davfs"};
  return tipos.contains(QString::fromLatin1(v.fileSystemType()));
}

QString lerLinha(const QString& caminho) {
  QFile f(caminho);
  return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readLine()).trimmed() : QString();
}

QTreeWidgetItem* novo(QTreeWidgetItem* pai, QTreeWidget* arvore, const QString& key, const QString& texto,
                      const char* imagem, const QString& tag) {
  // A null pai makes a top-level item of arvore; otherwise arvore is not used and may be null.
  auto* n = pai ? new QTreeWidgetItem(pai) : new QTreeWidgetItem(arvore);
  n->setText(0, texto);
  n->setData(0, KeyRole, key);
  n->setData(0, TagRole, tag);
  n->setIcon(0, qx::desktop::StandardIcon(imagem));
  return n;
}

} // namespace

bool frmLoadFile::VolumeAmovivel(const QString& dispositivo, const QString& pastaSys) {
  // The kernel marks the disks that can be taken out (USB sticks, card readers) as removable; a
  // partition inherits the mark of the disk that holds it.
  const QString nome = QFileInfo(QFileInfo(dispositivo).canonicalFilePath()).fileName();
  if (nome.isEmpty()) return false;
  const QString bloco = QFileInfo(pastaSys + QStringLiteral("/class/block/") + nome).canonicalFilePath();
  if (bloco.isEmpty()) return false;
  // The class entry resolves to the device's own folder. A whole disk has the mark there; for a
  // partition such as sdb1 it is found one level up, in sdb. The first mark that exists decides.
  for (const QString& marca : {bloco + QStringLiteral("/removable"), bloco + QStringLiteral("/../removable")})
    if (QFileInfo::exists(marca)) return lerLinha(marca) == QLatin1String("1");
  return false;
}

QStringList frmLoadFile::UnidadesFixas() {
  // A filled list replaces the real drives altogether.
  if (!UnidadesTeste.isEmpty()) return UnidadesTeste;
  QStringList roots;
  for (const QStorageInfo& v : QStorageInfo::mountedVolumes()) {
    if (!v.isValid() || !v.isReady() || redeOuAmovivel(v) || VolumeAmovivel(QString::fromLocal8Bit(v.device()))) continue;
    const QString device = QString::fromLocal8Bit(v.device());
    // The root is kept even when its source is not under /dev/, while other mounts need such a
    // source, which leaves out memory and kernel file systems.
    if (v.isRoot() || device.startsWith("/dev/")) roots << v.rootPath();
  }
  if (roots.isEmpty()) roots << QDir::rootPath();
  roots.removeDuplicates();
  std::sort(roots.begin(), roots.end());
  return roots;
}

frmLoadFile::frmLoadFile(QWidget* owner) : QDialog(owner) {
  setObjectName("frmLoadFile");
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  setFixedSize(420, 460);

  TreeFiles = new QTreeWidget(this);
  TreeFiles->setObjectName("TreeFiles");
  TreeFiles->setHeaderHidden(true);
  TreeFiles->setSortingEnabled(false);
  TreeFiles->setGeometry(10, 10, 400, 330);
  lblFicheiro = new QLabel("Nome :", this);
  lblFicheiro->setGeometry(10, 348, 90, 22);
  txtFile = new QLineEdit(this);
  txtFile->setObjectName("txtFile");
  txtFile->setGeometry(100, 348, 310, 22);
  lblUso = new QLabel("Ficheiro Selecionado :", this);
  lblUso->setGeometry(10, 378, 400, 18);
  TxtNomeCompleto = new QLineEdit(this);
  TxtNomeCompleto->setObjectName("TxtNomeCompleto");
  TxtNomeCompleto->setFrame(false);
  TxtNomeCompleto->setReadOnly(true);
  TxtNomeCompleto->setGeometry(10, 398, 400, 20);
  cmdOk = new QPushButton("Ok", this);
  cmdOk->setObjectName("cmdOk");
  cmdOk->setDefault(true);
  cmdOk->setGeometry(240, 426, 80, 26);
  cmdCancel = new QPushButton("Cancelar", this);
  cmdCancel->setObjectName("cmdCancel");
  cmdCancel->setGeometry(330, 426, 80, 26);
  Timer1 = new QTimer(this);
  Timer1->setInterval(50);
  // The drives are read from the event loop after a short delay, so the window can appear before
  // the listing starts.
  Timer1->setSingleShot(true);

  connect(Timer1, &QTimer::timeout, this, [this] {
    Timer1->stop();
    lerUnidades();
  });
  connect(TreeFiles, &QTreeWidget::itemExpanded, this, &frmLoadFile::aberto);
  connect(TreeFiles, &QTreeWidget::itemCollapsed, this, &frmLoadFile::fechado);
  connect(TreeFiles, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* n) { clicado(n); });
  connect(txtFile, &QLineEdit::textChanged, this, &frmLoadFile::nomeAlterado);
  connect(cmdOk, &QPushButton::clicked, this, [this] {
    DirSelected = TxtNomeCompleto->text();
    // The dialog is accepted even with a blank name, so callers have to look at bSelected. For Uso
    // 2 a folder is the answer and no name is required.
    bSelected = Uso == 2 ? true : !txtFile->text().trimmed().isEmpty();
    done(QDialog::Accepted);
  });
  connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
  // Cancel, Escape and the window's close button all arrive here through reject().
  connect(this, &QDialog::rejected, this, [this] { bSelected = false; });
}

void frmLoadFile::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // A window can be shown more than once; the guard keeps the tree and the selection from being
  // reset later.
  if (!m_carregado) {
    m_carregado = true;
    carregar();
  }
}

bool frmLoadFile::event(QEvent* e) {
  if (e->type() == QEvent::WindowActivate) qx::desktop::SetCurrentHelpFile(Principal::FicheiroAjuda);
  return QDialog::event(e);
}

void frmLoadFile::carregar() {
  // Keeps nomeAlterado from running on the DirSelected of an earlier state while the fields are
  // being cleared.
  txtFile->blockSignals(true);
  txtFile->clear();
  txtFile->blockSignals(false);
  TxtNomeCompleto->clear();
  NameSelected.clear();
  DirSelected.clear();
  if (Uso == 1) {
    setWindowTitle("Definição de Ficheiro");
    txtFile->show();
    lblFicheiro->show();
  } else {
    setWindowTitle("Pesquisa de Ficheiro");
    txtFile->hide();
    lblFicheiro->hide();
    // The tree takes over the hidden name row: 378 - 10 = 368 pixels high instead of 330.
    TreeFiles->resize(TreeFiles->width(), lblUso->y() - TreeFiles->y());
  }
  Timer1->start();
}

void frmLoadFile::lerUnidades() {
  TreeFiles->clear();
  for (const QString& raiz : UnidadesFixas()) {
    // Tagged D because its entries are listed right away, so aberto will not list them again.
    auto* n = novo(nullptr, TreeFiles, raiz, raiz, "DISCO", "D");
    listarPasta(n);
  }
}

void frmLoadFile::listarPasta(QTreeWidgetItem* node) {
  // A folder that cannot be read shows no entries.
  const QDir dir(chave(node));
  QList<QFileInfo> pastas, ficheiros;
  for (const QFileInfo& fi : dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::NoSort)) {
    // ordinary files and folders only: no pipes, sockets, devices or links that lead nowhere
    if (fi.isHidden() || !(fi.isDir() || fi.isFile())) continue;
    (fi.isDir() ? pastas : ficheiros) << fi;
  }
  // Orders by full path, comparing character codes, so "Z" comes before "a". Folders are added
  // ahead of files.
  auto porCaminho = [&](const QFileInfo& a, const QFileInfo& b) {
    return juntar(chave(node), a.fileName()) < juntar(chave(node), b.fileName());
  };
  std::sort(pastas.begin(), pastas.end(), porCaminho);
  std::sort(ficheiros.begin(), ficheiros.end(), porCaminho);
  for (const QFileInfo& p : pastas) {
    const QString key = juntar(chave(node), p.fileName());
    auto* n = novo(node, nullptr, key, p.fileName(), "PASTA", "R");
    // The placeholder child makes the folder expandable before it has been read. aberto recognises
    // it by the [R] suffix.
    novo(n, nullptr, key + "[R]", p.fileName(), "PASTA", "X");
  }
  for (const QFileInfo& f : ficheiros) {
    novo(node, nullptr, juntar(chave(node), f.fileName()), f.fileName(), "FICHEIRO", "F" + f.fileName());
  }
}

void frmLoadFile::limparNome() {
  const bool tinhaTexto = !txtFile->text().isEmpty();
  txtFile->clear();  // runs the change handler when there was text
  // Clearing an empty field emits no textChanged, so the folder path shown for Uso 2 has to be
  // refreshed by hand.
  if (Uso == 2 && !tinhaTexto) nomeAlterado();
}

void frmLoadFile::nomeAlterado() {
  if (Uso == 2) {
    TxtNomeCompleto->setText(DirSelected);
    return;
  }
  const QString nome = txtFile->text();
  // With DirSelected "/home" and the name "a.txt" this shows "/home/a.txt"; a blank name shows
  // nothing.
  TxtNomeCompleto->setText(nome.trimmed().isEmpty() ? QString() : juntar(DirSelected, nome));
  NameSelected = nome;
}

void frmLoadFile::aberto(QTreeWidgetItem* node) {
  DirSelected = chave(node);
  if (etiqueta(node).startsWith('R')) {
    // The tag changes from R to D so that the folder is read once; opening it again shows the same
    // items.
    node->setData(0, TagRole, "D");
    // Runs backwards because takeChild shifts the later indexes. The taken item no longer belongs
    // to the tree, hence the delete.
    for (int i = node->childCount() - 1; i >= 0; --i)
      if (chave(node->child(i)) == chave(node) + "[R]") delete node->takeChild(i);
    listarPasta(node);
  }
  limparNome();
}

void frmLoadFile::fechado(QTreeWidgetItem* node) {
  DirSelected = chave(node);
  limparNome();
}

void frmLoadFile::clicado(QTreeWidgetItem* node) {
  if (etiqueta(node).startsWith('F')) {
    // The folder must be set before the name, since setText runs nomeAlterado, which reads
    // DirSelected.
    DirSelected = node->parent() ? chave(node->parent()) : QString();
    NameSelected = etiqueta(node).mid(1);
    // Choosing a file of the same name in another folder leaves the text unchanged and emits no
    // signal, so the path is rebuilt directly.
    if (txtFile->text() == NameSelected) nomeAlterado();
    else txtFile->setText(NameSelected);
  } else {
    DirSelected = chave(node);
    limparNome();
  }
}

// Lists all mounted volumes, not just those UnidadesFixas keeps, one per HTML line. A network
// volume shows its source, another one its label, and one that is not ready an empty name.
QString frmLoadFile::ShowDriveList() {
  QString lista;
  for (const QStorageInfo& v : QStorageInfo::mountedVolumes()) {
    QString nome;
    if (rede(v)) nome = QString::fromLocal8Bit(v.device());
    else if (v.isReady()) nome = v.name();
    lista += v.rootPath() + " - " + nome + "<BR>";
  }
  return lista;
}
