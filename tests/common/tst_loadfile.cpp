// The file loader window on a folder of the test's own standing for a drive.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "QxTest.h"
#include "common/frmLoadFile.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace {
// Opening for writing creates the empty file, and the destructor closes it.
void touch(const QString& path) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
}
QString keyOf(QTreeWidgetItem* n) { return n->data(0, Qt::UserRole).toString(); }
// The tag tells the state of a node: R for a folder not yet read, D for one already listed, and F
// followed by the name for a file.
QString tagOf(QTreeWidgetItem* n) { return n->data(0, Qt::UserRole + 1).toString(); }
QStringList names(QTreeWidgetItem* n) {
  QStringList out;
  for (int i = 0; i < n->childCount(); ++i) out << n->child(i)->text(0);
  return out;
}
// Looks at direct children alone, by exact text, and returns null when there is no match. A folder
// has to be expanded before its files can be found.
QTreeWidgetItem* child(QTreeWidgetItem* n, const QString& text) {
  for (int i = 0; i < n->childCount(); ++i)
    if (n->child(i)->text(0) == text) return n->child(i);
  return nullptr;
}
} // namespace

class TestLoadFile : public QObject {
  Q_OBJECT
  QString m_root;

  // Uso is set before show, since the window takes its title and fields from it. The tree fills
  // through the event loop, hence the wait for its single drive. After a timeout there is just a
  // warning, as QVERIFY cannot return from a function with a result, and topLevelItem(0) is then
  // null.
  QTreeWidgetItem* open(frmLoadFile& w, short uso) {
    w.Uso = uso;
    w.show();
    if (!QTest::qWaitFor([&] { return w.TreeFiles->topLevelItemCount() == 1; })) qWarning("the file tree never filled");
    return w.TreeFiles->topLevelItem(0);
  }

private slots:
  void initTestCase() {
    m_root = qxtest::scratchPath("disco");
    QDir().mkpath(m_root + "/b/sub");
    QDir().mkpath(m_root + "/a");
    QDir().mkpath(m_root + "/.oculta");
    touch(m_root + "/z.txt");
    touch(m_root + "/A.txt");
    touch(m_root + "/.escondido");
    touch(m_root + "/b/z.txt");
    // Static, so it replaces the real drives for the windows opened in this test program.
    frmLoadFile::UnidadesTeste = {m_root};
  }

  void treeOfTheDrive() {
    frmLoadFile w;
    QTreeWidgetItem* drive = open(w, 0);
    QCOMPARE(w.windowTitle(), QString("Pesquisa de Ficheiro"));
    QVERIFY(w.txtFile->isHidden());
    QCOMPARE(keyOf(drive), m_root);
    QCOMPARE(tagOf(drive), QString("D"));
    // The two names that begin with a dot are missing from the list.
    QCOMPARE(names(drive), (QStringList{"a", "b", "A.txt", "z.txt"}));  // folders first, by code
    QTreeWidgetItem* b = child(drive, "b");
    QCOMPARE(tagOf(b), QString("R"));
    // An unread folder holds one placeholder whose key is the folder's path plus [R], which gives
    // the node something to expand. Expanding swaps it for the real content and turns the tag from
    // R to D.
    QCOMPARE(keyOf(b->child(0)), m_root + "/b[R]");
    QCOMPARE(tagOf(child(drive, "z.txt")), QString("Fz.txt"));
    b->setExpanded(true);
    QCOMPARE(tagOf(b), QString("D"));
    QCOMPARE(names(b), (QStringList{"sub", "z.txt"}));
    QCOMPARE(w.DirSelected, m_root + "/b");
    b->setExpanded(false);
    // The second expansion must not append the content again.
    b->setExpanded(true);  // listed once
    QCOMPARE(names(b), (QStringList{"sub", "z.txt"}));
  }

  // Only ordinary files and folders are listed: no pipe, socket or link that leads nowhere.
  void onlyFilesAndFolders() {
    QTemporaryDir temporaria;  // short enough for a socket's path
    QVERIFY(temporaria.isValid());
    const QString pasta = temporaria.path();
    QDir().mkpath(pasta + "/pasta");
    touch(pasta + "/ficheiro.txt");
    QVERIFY(::mkfifo(QFile::encodeName(pasta + "/tubo").constData(), 0600) == 0);
    const int tomada = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un endereco{};
    endereco.sun_family = AF_UNIX;
    const QByteArray caminho = QFile::encodeName(pasta + "/tomada");
    // A Unix socket path has to fit in sun_path with its closing zero; a longer one would be cut
    // by the copy below and bind to another name.
    QVERIFY(size_t(caminho.size()) < sizeof(endereco.sun_path));
    ::strncpy(endereco.sun_path, caminho.constData(), sizeof(endereco.sun_path) - 1);
    // It is bind that creates the socket's entry in the folder.
    QVERIFY(::bind(tomada, reinterpret_cast<sockaddr*>(&endereco), sizeof(endereco)) == 0);
    QVERIFY(QFile::link(pasta + "/nao-existe", pasta + "/partida"));
    // A link to an existing file is listed under its own name, unlike the broken one above.
    QVERIFY(QFile::link(pasta + "/ficheiro.txt", pasta + "/atalho.txt"));
    const QStringList antes = frmLoadFile::UnidadesTeste;
    frmLoadFile::UnidadesTeste = {pasta};
    frmLoadFile w;
    QTreeWidgetItem* drive = open(w, 0);
    // Put back before the comparison, because a failing QCOMPARE returns at once and would leave
    // later tests on this folder.
    frmLoadFile::UnidadesTeste = antes;
    ::close(tomada);
    QCOMPARE(names(drive), (QStringList{"pasta", "atalho.txt", "ficheiro.txt"}));
  }

  // A volume on a disk the kernel marks removable is left out; a fixed one is not.
  void removableVolumes() {
    const QString sys = qxtest::scratchPath("sys");
    const QString dev = qxtest::scratchPath("dev");
    for (const char* disco : {"sdb", "sda"}) {
      // Imitates the kernel's sysfs tree. The removable mark sits in the disk's folder and not in
      // that of its partition, so for sdb1 the link in class/block has to be followed and the
      // parent read.
      const QString bloco = sys + "/devices/pci0/" + disco;
      QDir().mkpath(bloco + "/" + disco + "1");
      QFile marca(bloco + "/removable");
      QVERIFY(marca.open(QIODevice::WriteOnly));
      // Wrapped in QByteArray to compare the text, since two plain char pointers would compare as
      // addresses.
      marca.write(QByteArray(disco) == "sdb" ? "1\n" : "0\n");
      marca.close();
      QDir().mkpath(sys + "/class/block");
      QVERIFY(QFile::link(bloco + "/" + disco + "1", sys + "/class/block/" + disco + "1"));
      QVERIFY(QFile::link(bloco, sys + "/class/block/" + disco));
      QDir().mkpath(dev);
      touch(dev + "/" + disco + "1");
    }
    QDir().mkpath(dev + "/disk/by-label");
    // PEN has no entry in class/block, so the label link must be resolved to sdb1 before the
    // lookup.
    QVERIFY(QFile::link(dev + "/sdb1", dev + "/disk/by-label/PEN"));
    QVERIFY(frmLoadFile::VolumeAmovivel(dev + "/sdb1", sys));
    QVERIFY(frmLoadFile::VolumeAmovivel(dev + "/disk/by-label/PEN", sys));
    QVERIFY(!frmLoadFile::VolumeAmovivel(dev + "/sda1", sys));
    // A file system without a block device is not removable.
    QVERIFY(!frmLoadFile::VolumeAmovivel("tmpfs", sys));
  }

  void searchPicksAFile() {
    frmLoadFile w;
    QTreeWidgetItem* drive = open(w, 0);
    // The signal is emitted by hand, which spares the test from finding the item's position for a
    // mouse click.
    emit w.TreeFiles->itemClicked(child(drive, "a"), 0);
    w.cmdOk->click();
    QVERIFY(!w.bSelected);  // a folder is no file

    frmLoadFile w2;
    drive = open(w2, 0);
    QTreeWidgetItem* b = child(drive, "b");
    b->setExpanded(true);
    emit w2.TreeFiles->itemClicked(child(b, "z.txt"), 0);
    // Both files are called z.txt, so the choice has to follow the node's path and not its text.
    // The last click wins.
    emit w2.TreeFiles->itemClicked(child(drive, "z.txt"), 0);  // same name, another folder
    w2.cmdOk->click();
    QVERIFY(w2.bSelected);
    QCOMPARE(w2.NameSelected, QString("z.txt"));
    // For a file, DirSelected holds the full path including the name.
    QCOMPARE(w2.DirSelected, m_root + "/z.txt");
  }

  void folderChoice() {
    frmLoadFile w;
    open(w, 2);
    // Accepting without a click counts as a choice with an empty path, so callers have to expect
    // one.
    w.cmdOk->click();
    QVERIFY(w.bSelected);
    QCOMPARE(w.DirSelected, QString());

    frmLoadFile w2;
    QTreeWidgetItem* drive = open(w2, 2);
    emit w2.TreeFiles->itemClicked(child(drive, "a"), 0);
    QCOMPARE(w2.TxtNomeCompleto->text(), m_root + "/a");
    // The path is already on show, yet cancelling leaves bSelected false.
    w2.cmdCancel->click();
    QVERIFY(!w2.bSelected);
  }

  void fileDefinition() {
    frmLoadFile w;
    QTreeWidgetItem* drive = open(w, 1);
    QCOMPARE(w.windowTitle(), QString("Definição de Ficheiro"));
    QVERIFY(!w.txtFile->isHidden());
    emit w.TreeFiles->itemClicked(child(drive, "a"), 0);
    // A name of blanks gives no full path, even with a folder chosen.
    w.txtFile->setText("   ");
    QCOMPARE(w.TxtNomeCompleto->text(), QString());
    w.txtFile->setText("novo.txt");
    QCOMPARE(w.TxtNomeCompleto->text(), m_root + "/a/novo.txt");
    w.cmdOk->click();
    QVERIFY(w.bSelected);
    // The file was never created: in this mode the window defines a name and does not require it
    // to exist.
    QCOMPARE(w.DirSelected, m_root + "/a/novo.txt");
    QCOMPARE(w.NameSelected, QString("novo.txt"));

    frmLoadFile w2;
    open(w2, 1);
    w2.txtFile->setText("  ");
    // With a blank name the OK button does not accept.
    w2.cmdOk->click();
    QVERIFY(!w2.bSelected);
  }

  void driveList() {
    frmLoadFile w;
    const QString list = w.ShowDriveList();
    // The root is listed although UnidadesTeste names just the scratch folder, so this list does
    // not come from it.
    QVERIFY(list.contains("/ - "));
    QVERIFY(list.endsWith("<BR>"));
  }
};

QX_TEST_MAIN(TestLoadFile)
#include "tst_loadfile.moc"
