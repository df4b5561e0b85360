// The desktop stand-ins: process start with an argument list and a time limit, the help lookup,
// the image lists and the free icon set, the button bar, the keyboard layout.
#include <QDir>
#include <QDirIterator>
#include <QSet>
#include <QFile>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>

#include "QxTest.h"
#include "platform/desktop/ButtonBar.h"
#include "platform/desktop/Help.h"
#include "platform/desktop/IconTheme.h"
#include "platform/desktop/ImageList.h"
#include "platform/desktop/KeyEvents.h"
#include "platform/desktop/Language.h"
#include "platform/desktop/Process.h"
#include "platform/desktop/ScaledPictures.h"
#include "platform/desktop/SettingsStore.h"
#include "platform/desktop/Zip.h"
#include <QProcess>
#include <QStandardPaths>

using namespace qx::desktop;

class TestDesktop : public QObject {
  Q_OBJECT
private slots:
  void processArgumentsReachTheProgramUnchanged() {
    // A quote or a blank inside an argument stays inside it: nothing goes through a shell.
    const QStringList args = {"a b", "\"/TO:x@y\"", "$(echo no)", "/SUBJECT:it's"};
    const ProcessResult r = RunAndWait("/usr/bin/printf", QStringList{"%s\\n"} + args, 10000);
    QVERIFY(r.started);
    QVERIFY(r.finished);
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(QString::fromUtf8(r.output), args.join('\n') + '\n');
  }

  void processExitStatusAndMissingProgram() {
    const ProcessResult fail = RunAndWait("/bin/sh", {"-c", "echo falhou; exit 3"}, 10000);
    QVERIFY(fail.finished);
    QCOMPARE(fail.exitCode, 3);
    QCOMPARE(QString::fromUtf8(fail.output).trimmed(), QString("falhou"));

    const ProcessResult missing = RunAndWait(qxtest::scratchPath("nao-existe"), {}, 10000);
    QVERIFY(!missing.started);
    QVERIFY(!missing.finished);
    QVERIFY(!missing.errorText.isEmpty());
  }

  void processHangingIsEndedAtTheLimit() {
    QElapsedTimer t;
    t.start();
    const ProcessResult r = RunAndWait("/bin/sleep", {"30"}, 300);
    QVERIFY(r.started);
    QVERIFY(r.timedOut);
    QVERIFY(!r.finished);
    QVERIFY(t.elapsed() < 10000);
  }

  void zipArchiveWrittenWholeOrNotAtAll() {
    const QString dir = qxtest::scratchPath("zip");
    QDir().mkpath(dir);
    const QString pdf = dir + "/Mapa.pdf", txt = dir + "/Notas de venda.txt", arquivo = dir + "/Mapa.zip";
    for (const QString& f : {pdf, txt}) {
      QFile out(f);
      QVERIFY(out.open(QIODevice::WriteOnly));
      out.write(QByteArray(200000, 'x') + f.toUtf8());
    }
    QStringList itens;
    int ultimo = -1;
    const ZipResult r = CreateZip(arquivo, {pdf, txt}, [&](const QString& item, int percent) {
      if (itens.isEmpty() || itens.last() != item) itens << item;
      QVERIFY(percent >= ultimo);
      ultimo = percent;
    });
    QVERIFY2(r.ok(), qPrintable(r.errorText));
    QCOMPARE(itens, QStringList({"Mapa.pdf", "Notas de venda.txt"}));
    QCOMPARE(ultimo, 100);
    QProcess unzip;  // read back by Python's zipfile, which also checks every entry
    unzip.start("python3", {"-c", "import sys, zipfile; z = zipfile.ZipFile(sys.argv[1]); assert z.testzip() is None; "
                                  "print('|'.join(z.namelist()))", arquivo});
    unzip.waitForFinished(30000);
    QCOMPARE(QString::fromUtf8(unzip.readAllStandardOutput()).trimmed(), QString("Mapa.pdf|Notas de venda.txt"));

    // names with what the readers refuse (a control character, a colon) go in cleaned, each file
    // whole under a name of its own
    const QString estranho = dir + "/Mapa\x01 de\tvendas.pdf", outro = dir + "/Mapa_ de_vendas.pdf", doisPontos = dir + "/Hora 10:30.txt";
    for (const QString& f : {estranho, outro, doisPontos}) {
      QFile out(f);
      QVERIFY(out.open(QIODevice::WriteOnly));
      out.write(f.toUtf8());
    }
    const QString limpo = dir + "/Limpo.zip";
    const ZipResult nomes = CreateZip(limpo, {estranho, outro, doisPontos});
    QVERIFY2(nomes.ok(), qPrintable(nomes.errorText));
    QProcess leitor;
    leitor.start("python3", {"-c", "import sys, zipfile; z = zipfile.ZipFile(sys.argv[1]); assert z.testzip() is None; "
                                   "print('|'.join(n + '=' + z.read(n).decode().rsplit('/', 1)[1] for n in z.namelist()))", limpo});
    leitor.waitForFinished(30000);
    QCOMPARE(QString::fromUtf8(leitor.readAllStandardOutput()).trimmed(),
             QString("Mapa_ de_vendas.pdf=Mapa\x01 de\tvendas.pdf|Mapa_ de_vendas (2).pdf=Mapa_ de_vendas.pdf|Hora 10_30.txt=Hora 10:30.txt"));

    // a file that cannot be read: an error, and the archive already there stays as it was
    const QByteArray antes = [&] { QFile f(arquivo); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    const ZipResult falha = CreateZip(arquivo, {pdf, dir + "/nao-existe.pdf"});
    QVERIFY(!falha.ok());
    QVERIFY(falha.errorText.contains("nao-existe.pdf"));
    QFile depois(arquivo);
    QVERIFY(depois.open(QIODevice::ReadOnly));
    QCOMPARE(depois.readAll(), antes);
    QCOMPARE(QDir(dir).entryList(QDir::Files | QDir::Hidden).size(), 7);
  }

  void helpLookup() {
    const QString dir = qxtest::scratchPath("help");
    QDir().mkpath(dir + "/QXHelpSQL");
    const QString chm = dir + "/QXHelpSQL.chm";
    // Nothing installed.
    QVERIFY(ResolveHelp(chm, 10023).isEmpty());
    QVERIFY(ResolveHelp("", 1).isEmpty());
    // A folder of pages: the context's page, else the index.
    QFile index(dir + "/QXHelpSQL/index.html");
    QVERIFY(index.open(QIODevice::WriteOnly));
    index.close();
    QCOMPARE(ResolveHelp(chm, 10023).toLocalFile(), dir + "/QXHelpSQL/index.html");
    QFile page(dir + "/QXHelpSQL/10023.html");
    QVERIFY(page.open(QIODevice::WriteOnly));
    page.close();
    QCOMPARE(ResolveHelp(chm, 10023).toLocalFile(), dir + "/QXHelpSQL/10023.html");
    QCOMPARE(ResolveHelp(QString(chm).replace('/', '\\'), 10023).toLocalFile(), dir + "/QXHelpSQL/10023.html");
    // The help file itself when there is no folder.
    QFile other(dir + "/QXGeralHelp.chm");
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.close();
    QCOMPARE(ResolveHelp(dir + "/QXGeralHelp.chm", 5).toLocalFile(), dir + "/QXGeralHelp.chm");
  }

  void imageListKeysIgnoreCase() {
    ImageList list;
    int changes = 0;
    list.changed = [&] { ++changes; };
    QVERIFY(list.Add("GRAVAR", StandardIcon("GRAVAR")));
    QVERIFY(!list.Add("gravar", QIcon()));
    QVERIFY(list.Exists("Gravar"));
    QVERIFY(!list.Item("gravar").isNull());
    QVERIFY(list.Item("NADA").isNull());
    QVERIFY(list.Remove("GRAVAR"));
    QVERIFY(!list.Remove("GRAVAR"));
    QCOMPARE(changes, 2);
  }

  void everySystemKeyHasAPicture() {
    // The keys of the program-wide image lists, the message box and the main toolbar.
    const QStringList keys = {
        "REABRIR", "MUDAGRELHA", "GOPEN", "GCLOSE", "GRUPOS", "LAYOUT", "PREVIEWGR", "COLUNAS", "REFRESCAR",
        "PRINT", "PREVIEW", "IMPRIMIR", "PREVER", "PROCURAR", "PROPRIEDADES", "SAIR", "SELECCIONAR", "HELP",
        "ORDENAR", "AGRUPAR", "LISTAR", "NOVO", "ANULAR", "ELIMINAR", "FICHA", "FILTRAR", "MOVETOP", "GRAVAR",
        "MOVEBOTTOM", "MOVEPREV", "MOVENEXT", "ALTERAESTADO", "CARTAO", "OPGRELHA", "CLIENTE", "FORNECEDOR",
        "PEDIDOS", "EXCEL", "EXECUTA", "DEVOLUCAO", "CLEARPROC", "SEGUINTE", "ANTERIOR", "MENOS", "MAIS",
        "ATALHO", "ATAOK", "DOC", "DOC+", "ABOUT", "DATA", "SAFT", "LANCAR", "IMPWEB",
        "FECHAR", "VERCFG", "LSTCFG", "ABRIR", "GERAL", "ANEXO", "GRUPO", "VERLST", "OUTROS", "NAODOC",
        "SIMDOC", "VERGRAF", "VERCMD", "INFORMAR", "EXCLAMAR", "QUESTIONAR", "PARAR", "OK", "NO", "EXIT",
        "SQL", "USER", "BD", "PROP", "CFG", "JOB", "NEW"};
    for (const QString& key : keys) {
      const QIcon icon = StandardIcon(key);
      QVERIFY2(!icon.isNull() && !icon.pixmap(32, 32).isNull(), qPrintable(key));
    }
    QVERIFY(StandardIcon("SEM-IMAGEM").isNull());
    QCOMPARE(StandardImageList({"GRAVAR", "SEM-IMAGEM", "SAIR"}).Keys(), QStringList({"GRAVAR", "SAIR"}));
  }

  // A theme picture is drawn from the theme's file of the size it is shown at (the smallest file
  // at least as large, scaled down, else the largest), in every mode, whatever sizes were shown
  // before.
  void themePicturesAtTheSizeShown() {
    const QIcon icon = ThemeIcon("network-server");
    QCOMPARE(icon.availableSizes(),
             QList<QSize>({QSize(16, 16), QSize(22, 22), QSize(24, 24), QSize(32, 32), QSize(48, 48), QSize(512, 512)}));
    auto file = [](int size) {
      const QString dir = QString("/usr/share/icons/Adwaita/%1x%1/places/").arg(size);
      return QImage(dir + "network-server.png").convertToFormat(QImage::Format_ARGB32_Premultiplied);
    };
    const struct {
      int shown, fileSize;
    } cases[] = {{48, 48}, {16, 16}, {20, 22}, {128, 512}, {600, 512}, {24, 24}};
    for (const auto& c : cases) {
      const QImage expected = file(c.fileSize).scaled(QSize(c.shown, c.shown).boundedTo(QSize(512, 512)), Qt::IgnoreAspectRatio,
                                                      Qt::SmoothTransformation);
      const QImage shown = icon.pixmap(c.shown, c.shown).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
      QCOMPARE(shown.size(), expected.size());
      QVERIFY2(shown == expected, qPrintable(QString::number(c.shown)));
      QCOMPARE(icon.actualSize(QSize(c.shown, c.shown)), expected.size());
    }
    // greyed when disabled, at the same size; painted as the pixmap of its size
    const QImage normal = icon.pixmap(32, 32).toImage(), disabled = icon.pixmap(32, 32, QIcon::Disabled).toImage();
    QCOMPARE(disabled.size(), QSize(32, 32));
    QVERIFY(disabled != normal);
    QImage painted(32, 32, QImage::Format_ARGB32_Premultiplied);
    painted.fill(Qt::transparent);
    QPainter p(&painted);
    icon.paint(&p, painted.rect());
    p.end();
    QCOMPARE(painted, file(32));
  }

  // The theme's index file gives, for every picture, the files that reading the theme's folders
  // gives.
  void themeIndexFileAnswersAsTheFolders() {
    const QString root = "/usr/share/icons/Adwaita";
    if (!QFile::exists(root + "/icon-theme.cache")) QSKIP("the installed theme has no index file");
    IconThemeFolder theme(root);
    QVERIFY(theme.UsesIndexFile());
    // every name the theme's folders hold, and one they lack
    QSet<QString> names = {"nao-existe"};
    for (QDirIterator it(root, {"*.png"}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
      names.insert(it.nextFileInfo().fileName().chopped(4));
    QVERIFY(names.size() > 500);
    for (const QString& name : names) QCOMPARE(theme.Files(name), theme.FilesFromFolders(name));
    QCOMPARE(theme.Files("drive-multidisk"),
             ThemePictureFiles({{512, root + "/512x512/devices/drive-multidisk.png"}}));
    QVERIFY(theme.Files("nao-existe").isEmpty());
  }

  // An index file older than a folder it stands for (a picture added since) or damaged is not used:
  // the folders are read instead.
  void themeIndexFileStaleOrDamaged() {
    const QString tool = QStandardPaths::findExecutable("gtk-update-icon-cache");
    if (tool.isEmpty()) QSKIP("gtk-update-icon-cache is not installed");
    const QString root = qxtest::scratchPath("tema");
    QDir(root).removeRecursively();
    auto picture = [&](const QString& file) {
      QDir().mkpath(QFileInfo(root + "/" + file).path());
      QImage image(8, 8, QImage::Format_ARGB32);
      image.fill(Qt::red);
      QVERIFY(image.save(root + "/" + file));
    };
    picture("24x24/legacy/a.png");
    picture("24x24/places/a.png");  // a later context at the same size: not the one taken
    picture("512x512/places/a.png");
    QCOMPARE(QProcess::execute(tool, {"--force", "--ignore-theme-index", "--quiet", root}), 0);
    const QString cache = root + "/icon-theme.cache";
    auto setTime = [&](const QDateTime& t) {
      QFile f(cache);
      QVERIFY(f.open(QIODevice::ReadWrite));
      QVERIFY(f.setFileTime(t, QFileDevice::FileModificationTime));
    };
    const ThemePictureFiles a = {{24, root + "/24x24/legacy/a.png"}, {512, root + "/512x512/places/a.png"}};
    {
      setTime(QDateTime::currentDateTime().addSecs(60));
      IconThemeFolder theme(root);
      QVERIFY(theme.UsesIndexFile());
      QCOMPARE(theme.Files("a"), a);
      QVERIFY(theme.Files("b").isEmpty());
    }
    picture("48x48/legacy/b.png");
    setTime(QDateTime::currentDateTime().addSecs(-60));
    {
      IconThemeFolder theme(root);
      QVERIFY(!theme.UsesIndexFile());
      QCOMPARE(theme.Files("a"), a);
      QCOMPARE(theme.Files("b"), ThemePictureFiles({{48, root + "/48x48/legacy/b.png"}}));
    }
    // damaged: cut short, or its numbers pointing past its end
    QFile f(cache);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray whole = f.readAll();
    f.close();
    QByteArray wild = whole;
    for (int i = 12; i + 4 <= wild.size() && i < 64; i += 4) wild.replace(i, 4, "\xff\xff\xff\x7f");
    for (const QByteArray& damaged : {whole.left(whole.size() / 2), wild}) {
      QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
      f.write(damaged);
      f.close();
      setTime(QDateTime::currentDateTime().addSecs(60));
      IconThemeFolder theme(root);
      QCOMPARE(theme.Files("a"), a);
      QCOMPARE(theme.Files("b"), ThemePictureFiles({{48, root + "/48x48/legacy/b.png"}}));
    }
  }

  // A picture shown at a fraction of its file's size comes from a scaled copy kept in the user's
  // cache folder: the same pixels as scaling the file, whether the copy was just made, read back,
  // damaged, or the file changed since; no copy can be kept when the folder cannot be written.
  void scaledPicturesKeptInTheCacheFolder() {
    const QString dir = qxtest::scratchPath("copias");
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    const QByteArray before = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", (dir + "/cache").toLocal8Bit());
    const QString file = dir + "/grande.png";
    auto write = [&](QColor colour) {
      QImage image(256, 128, QImage::Format_ARGB32);
      image.fill(Qt::transparent);
      QPainter p(&image);
      p.setRenderHint(QPainter::Antialiasing);
      p.setBrush(colour);
      p.drawEllipse(QRect(10, 5, 230, 110));
      p.end();
      QVERIFY(image.save(file));
    };
    auto expected = [&](QSize bound) {
      return QImage(file).convertToFormat(QImage::Format_ARGB32_Premultiplied).scaled(bound.width(), bound.width() / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    };
    write(QColor(20, 120, 200, 160));
    const QSize bound(32, 32);
    QCOMPARE(ScaledPicture(file, bound), expected(bound));  // made and kept
    const QStringList copies = QDir(ScaledPictureFolder()).entryList(QDir::Files);
    QCOMPARE(copies.size(), 1);
    QCOMPARE(ScaledPicture(file, bound), expected(bound));  // read back
    QCOMPARE(ScaledPicture(file, QSize(64, 64)), expected(QSize(64, 64)));
    // a damaged copy is made again
    QFile copy(ScaledPictureFolder() + "/" + copies.first());
    QVERIFY(copy.resize(copy.size() - 7));
    QCOMPARE(ScaledPicture(file, bound), expected(bound));
    // the file replaced: its new picture, not the old copy
    write(QColor(200, 40, 40, 90));
    QFile(file).setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime);
    QCOMPARE(ScaledPicture(file, bound), expected(bound));
    // nowhere to keep copies, or no file
    qputenv("XDG_CACHE_HOME", "/proc/sem-cache");
    QCOMPARE(ScaledPicture(file, QSize(16, 16)), expected(QSize(16, 16)));
    QVERIFY(ScaledPicture(dir + "/nao-existe.png", bound).isNull());
    qputenv("XDG_CACHE_HOME", before);
  }

  void buttonBarGroupsItemsAndPictures() {
    ButtonBar bar;
    QSignalSpy items(&bar, &ButtonBar::ItemClick);
    QSignalSpy groups(&bar, &ButtonBar::GroupClick);
    bar.AddGroup("GRELHA", "Lista ");
    bar.AddGroup("ACCOES", "Operações");
    bar.AddItem("GRELHA", "DATA", "Período Consulta");
    bar.AddItem("GRELHA", "GRUPO", "Criar Grupos");
    bar.AddItem("ACCOES", "EMAIL", "New Button");
    bar.AddItem("ACCOES", "DOCUMENTO", "Alterar Dados Documento", {}, "ALTERAR");
    QCOMPARE(bar.CurrentGroup(), QString("GRELHA"));
    QVERIFY(bar.ItemPicture("GRELHA", "DATA").isNull());
    bar.LargeIcons().Add("DATA", StandardIcon("DATA"));
    QVERIFY(!bar.ItemPicture("GRELHA", "DATA").isNull());
    QVERIFY(bar.ItemPicture("GRELHA", "GRUPO").isNull());
    // an item given a picture key shows that key's picture, not its own key's
    bar.LargeIcons().Add("DOCUMENTO", StandardIcon("DATA"));
    QVERIFY(bar.ItemPicture("ACCOES", "DOCUMENTO").isNull());
    bar.LargeIcons().Add("ALTERAR", StandardIcon("EMAIL"));
    QVERIFY(!bar.ItemPicture("ACCOES", "DOCUMENTO").isNull());

    bar.SetItemCaption("GRELHA", "DATA", "Período");
    QCOMPARE(bar.ItemCaption("grelha", "data"), QString("Período"));
    QVERIFY(bar.RemoveItem("GRELHA", "GRUPO"));
    QCOMPARE(bar.ItemKeys("GRELHA"), QStringList{"DATA"});
    bar.ClickGroup("ACCOES");
    QCOMPARE(bar.CurrentGroup(), QString("ACCOES"));
    bar.ClickItem("ACCOES", "EMAIL");
    QCOMPARE(groups.size(), 1);
    QCOMPARE(items.size(), 1);
    QCOMPARE(items.at(0).at(1).toString(), QString("EMAIL"));
    QVERIFY(bar.RemoveGroup("ACCOES"));
    QCOMPARE(bar.CurrentGroup(), QString("GRELHA"));
  }

  // No locale in the environment means Portuguese (Portugal); a locale chosen stays. Qt's own texts
  // come in Portuguese from the installed translations.
  void portugueseThroughout() {
    QCOMPARE(qx::desktop::ProgramLocale(QLocale::c()).name(), QString("pt_PT"));
    QCOMPARE(qx::desktop::ProgramLocale(QLocale("en_GB")).name(), QString("en_GB"));
    QCOMPARE(qx::desktop::ProgramLocale(QLocale("pt_BR")).name(), QString("pt_BR"));
    QCOMPARE(qx::desktop::ProgramLocale(QLocale::c()).monthName(12), QString("dezembro"));
    // the environment before start-up: none named, C or POSIX become Portuguese; a choice stays
    using qx::desktop::DefaultLocaleFor;
    for (const char* nenhum : {"", "C", "POSIX", "C.UTF-8", "C.utf8"}) {
      QCOMPARE(DefaultLocaleFor("", nenhum), QByteArray("pt_PT.UTF-8"));
      QCOMPARE(DefaultLocaleFor(nenhum, ""), QByteArray("pt_PT.UTF-8"));
    }
    QCOMPARE(DefaultLocaleFor("", "en_GB.UTF-8"), QByteArray());
    QCOMPARE(DefaultLocaleFor("de_DE.UTF-8", "C"), QByteArray());
    QCOMPARE(DefaultLocaleFor("C", "pt_BR.UTF-8"), QByteArray("pt_PT.UTF-8"));  // LC_ALL=C rules over LANG

    const QStringList instalados = qx::desktop::SetUpLanguage();
    QVERIFY2(!instalados.isEmpty(), "Qt's translations are missing: scripts/deps.sh installs them");
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Portugal));
    QMessageBox caixa;
    caixa.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    QCOMPARE(caixa.button(QMessageBox::Yes)->text(), QString("&Sim"));
    QCOMPARE(caixa.button(QMessageBox::No)->text(), QString::fromUtf8("&Não"));
    QCOMPARE(caixa.button(QMessageBox::Cancel)->text(), QString("Cancelar"));
    QCOMPARE(QCoreApplication::translate("QFileDialog", "&Open"), QString("&Abrir"));
    // what the catalogues lack (the file dialog's kind of a folder) is Portuguese too
    QCOMPARE(QCoreApplication::translate("QAbstractFileIconProvider", "Folder", "All other platforms"), QString("Pasta"));
  }

  // Written files go to QX_PROGRAM_DIR, else to the user's data folder, made when missing; never
  // beside the executable, where the shipped files are.
  void programFolder() {
    const QByteArray dado = qgetenv("QX_PROGRAM_DIR");
    QVERIFY(!dado.isEmpty());
    QCOMPARE(qx::desktop::ProgramFolder(), QDir::cleanPath(QString::fromLocal8Bit(dado)));
    qunsetenv("QX_PROGRAM_DIR");
    const QString pasta = qx::desktop::ProgramFolder();
    qputenv("QX_PROGRAM_DIR", dado);
    QCOMPARE(pasta, QDir::cleanPath(qEnvironmentVariable("XDG_DATA_HOME") + "/SQLQX2003"));
    QVERIFY(QFileInfo(pasta).isDir());
    QVERIFY(pasta != qx::desktop::InstalledFolder());
    QCOMPARE(qx::desktop::InstalledFolder(), QDir::cleanPath(QCoreApplication::applicationDirPath()));
  }

  void keyboardLayout() {
    struct Row { QChar ch; int code; };
    const Row rows[] = {{'a', 'A'}, {'A', 0x100 | 'A'}, {'5', '5'}, {'%', 0x100 | '5'}, {' ', VK_SPACE},
                        {'\t', VK_TAB}, {'\r', VK_RETURN}, {'\n', 0x100 | VK_RETURN}, {';', 186}, {':', 0x100 | 186},
                        {QChar(0x00E7), 0}};
    for (const Row& r : rows) QCOMPARE(VkKeyScan(r.ch), r.code);
    QCOMPARE(MapVirtualKey(VK_TAB, 0), 0x0F);
    QCOMPARE(MapVirtualKey(VK_TAB, 2), 9);
    QCOMPARE(MapVirtualKey(VK_F1, 0), 0x3B);
    QCOMPARE(MapVirtualKey(VK_F1, 2), 0);
    QCOMPARE(MapVirtualKey(VK_DOWN, 2), 0);
    QCOMPARE(MapVirtualKey('A', 2), int('A'));
    QCOMPARE(MapVirtualKey(0x141, 2), 0);  // a key code with its shift state is no virtual key
  }
};

QX_TEST_MAIN(TestDesktop)
#include "tst_desktop.moc"
