// The report export dialog offscreen over a viewer holding a four-page report: each kind writes the
// report's text (PDF read back by pdftotext, the workbook's sheet XML, RTF, HTML, text with and
// without ";"); the page choices; HTML under any name; the direct mode; the save dialog; and, in a
// temporary folder, the ZIP archive (read back by Python's zipfile) and the mail handed to a
// recording mail client.

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QXmlStreamReader>
#include <zip.h>

#include "ClienteCorreioTeste.h"
#include "QxTest.h"
#include "exportmail/Registo.h"
#include "exportmail/frm07Export.h"
#include "gridviews/frm2004ArPreview.h"
#include "platform/desktop/DialogHost.h"
#include "platform/desktop/SettingsStore.h"
#include "platform/report/ReportViewer.h"
#include "platform/vb/Ansi.h"

using qx::report::Page;
using qx::report::PageItem;

namespace {

// An unopenable file and an empty one both come back as an empty array, so callers that care about
// the difference also check QFile::exists.
QByteArray ler(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Gives an empty string when the archive does not open or has no such entry, so textoDe can ask
// for a workbook part that may be absent.
QString entradaZip(const QString& path, const char* nome) {
  int err = 0;
  zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
  if (!z) return {};
  QByteArray out;
  if (zip_file_t* f = zip_fopen(z, nome, 0)) {
    char buf[4096];
    // zip_fread returns 0 at the end and a negative number on error, and both end the loop, so a
    // failed read gives the text gathered so far.
    zip_int64_t n;
    while ((n = zip_fread(f, buf, sizeof buf)) > 0) out.append(buf, int(n));
    zip_fclose(f);
  }
  zip_close(z);
  return QString::fromUtf8(out);
}

// The texts of a file as its own reader sees them.
QString textoDe(const QString& tipo, const QString& path) {
  // The comparisons are case-sensitive and expect capitals. "pdf" would fall through to the last
  // return and be read as plain ANSI text, so callers pass the kind in upper case.
  if (tipo == "PDF") {
    QProcess p;
    // -layout keeps texts printed on one line together, and "-" sends the result to standard
    // output. If the program yields nothing, the text is empty and emOrdem fails on the first
    // token.
    p.start("pdftotext", {"-layout", path, "-"});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
  }
  if (tipo == "EXCEL") {
    // texts kept in the table of shared strings, or in the cells of the sheet themselves
    QString out;
    // Both parts are read and their texts joined, shared strings first. A part that is absent
    // gives the reader an empty document, which ends in an error at once and adds nothing.
    for (const char* parte : {"xl/sharedStrings.xml", "xl/worksheets/sheet1.xml"}) {
      QXmlStreamReader x(entradaZip(path, parte));
      while (!x.atEnd())
        if (x.readNext() == QXmlStreamReader::StartElement && x.name() == QLatin1String("t")) out += x.readElementText() + "\n";
    }
    return out;
  }
  // HTML is decoded as UTF-8, while RTF and both text kinds reach the last return and are decoded
  // from the ANSI code page.
  if (tipo == "HTML") return QString::fromUtf8(ler(path));
  return qx::vb::FromAnsi(ler(path));
}

// The tokens appear in the text in this order.
bool emOrdem(const QString& texto, const QStringList& tokens) {
  // Each search starts where the previous match ended. In "Cliente 1 Valor 1" the first token
  // matches at 0 and moves the start to 9, and "Valor 1" is then found at 10. An empty token list
  // is true for any text.
  qsizetype at = 0;
  for (const QString& t : tokens) {
    const qsizetype i = texto.indexOf(t, at);
    if (i < 0) return false;
    at = i + t.size();
  }
  return true;
}

// Builds the tokens for emOrdem in print order: pages {2, 3} give "Cliente 2", "Valor 2", "Cliente
// 3", "Valor 3".
QStringList clientes(const QList<int>& paginas) {
  QStringList out;
  for (int p : paginas) out << QStringLiteral("Cliente %1").arg(p) << QStringLiteral("Valor %1").arg(p);
  return out;
}

// The numbers of the pages whose texts a text export holds.
QList<int> paginasNoTexto(const QString& path) {
  QList<int> out;
  // "Cliente " is eight characters long, so mid(8, 1) takes the digit after it: "Cliente 3;Valor
  // 3" gives 3. One digit is read, so page numbers must stay below 10. Lines indented with spaces,
  // as TXT2 writes them, do not match.
  for (const QString& l : qx::vb::FromAnsi(ler(path)).split("\r\n"))
    if (l.startsWith("Cliente ")) out << l.mid(8, 1).toInt();
  return out;
}

// The entries of an archive, through Python's zipfile (which also checks every entry's CRC).
QStringList entradasArquivo(const QString& path) {
  QProcess p;
  // A damaged entry makes the assertion fail and Python exit with a non-zero code. The error text
  // then comes back as the single element of the list, so the caller's QCOMPARE fails and prints
  // it.
  p.start("python3", {"-c",
                      "import sys, zipfile\n"
                      "z = zipfile.ZipFile(sys.argv[1])\n"
                      "assert z.testzip() is None\n"
                      "print('\\n'.join(z.namelist()))",
                      path});
  p.waitForFinished(30000);
  if (p.exitCode() != 0) return {QStringLiteral("ERRO: ") + QString::fromUtf8(p.readAllStandardError())};
  // print ends with a newline, and skipping empty parts keeps that from becoming an extra entry.
  return QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

} // namespace

// The tests share one viewer, filled once in initTestCase and handed to each dialog by pointer.
// They count on exactly four pages, so a test that changed the viewer would upset those that run
// after it.
class TestFrm07Export : public QObject {
  Q_OBJECT

  qx::report::ReportViewer m_viewer;

  // The fields are set before show(), and the tests read the title and the proposed file straight
  // after it. With the defaults no file is proposed and the current page is 2 of 4.
  std::unique_ptr<frm07Export> abrir(const QString& tipo, const QString& nome = {}, int pagActual = 2) {
    auto d = std::make_unique<frm07Export>();
    d->Folhas = &m_viewer;
    d->TipoExport = tipo;
    d->NomeFicheiro = nome;
    d->PagActual = pagActual;
    d->show();
    return d;
  }

  // Empties the folder before making it again, so a file left by an earlier run or an earlier data
  // row cannot satisfy a check.
  QString pasta(const QString& nome) {
    const QString p = qxtest::scratchPath(nome);
    QDir(p).removeRecursively();
    QDir().mkpath(p);
    return p;
  }

private slots:
  void initTestCase() {
    // four pages, each with a customer and a value on one line of print
    for (int n = 1; n <= 4; ++n) {
      Page page(11906, 16838);
      // The two texts share a top edge and do not overlap: the first spans 1440 to 5040 and the
      // second starts at 5760. That puts them on one line of print, which the ";" and plain text
      // checks depend on.
      for (int c = 0; c < 2; ++c) {
        PageItem t;
        t.kind = PageItem::Text;
        t.rect = QRectF(1440 + c * 4320, 1440, 3600, 300);
        t.lines = {(c == 0 ? QStringLiteral("Cliente %1") : QStringLiteral("Valor %1")).arg(n)};
        page.add(t);
      }
      m_viewer.Pages().Add(page);
    }
    // Called once, after the four pages are in, and before any dialog is opened on the viewer.
    m_viewer.pagesChanged();
  }

  // The kind "pdf" is in lower case on purpose of coverage: the dialog must give it the same title
  // and export as the capital form. "Mapa.HTM" likewise tries an extension in capitals.
  void cadaTipoEscreveOTextoDoMapa_data() {
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QString>("nome");
    QTest::newRow("pdf") << "pdf" << "EXPORTAR FICHEIRO PDF (*.PDF)" << "Mapa.pdf";
    QTest::newRow("excel") << "EXCEL" << "EXPORTAR FICHEIRO DE EXCEL (*.xlsx)" << "Mapa.xlsx";
    QTest::newRow("rtf") << "RTF" << "EXPORTAR FICHEIRO DE WORD (*.rtf)" << "Mapa.rtf";
    QTest::newRow("html") << "HTML" << "EXPORTAR FICHEIRO HTML (*.htm)" << "Mapa.HTM";
    QTest::newRow("texto ;") << "TXT" << "EXPORTAR FICHEIRO DE TEXTO (;) (*.txt)" << "Mapa.txt";
    QTest::newRow("texto plano") << "TXT2" << "EXPORTAR FICHEIRO PLANO DE TEXTO (*.txt)" << "Mapa.txt";
  }
  void cadaTipoEscreveOTextoDoMapa() {
    QFETCH(QString, tipo);
    QFETCH(QString, titulo);
    QFETCH(QString, nome);
    // Declared before the dialog, so it outlives it. It supplies the scripted file answers and
    // collects the messages and errors that the checks read afterwards.
    qx::desktop::ScriptedDialogHost host;
    const QString path = pasta("tipos") + "/" + nome;
    auto d = abrir(tipo);
    QCOMPARE(d->lblTitulo->text(), titulo);
    QVERIFY(!d->Botao[0]->isEnabled());  // no name proposed, no file yet
    // The answer must be queued before BtFile_Click, which asks for the file name and uses it
    // during the call.
    host.answerFile(path);
    d->BtFile_Click();
    QVERIFY(d->Botao[0]->isEnabled());
    QCOMPARE(d->lblFile->text(), path);
    d->Botao_Click(0);
    QVERIFY(d->isHidden());
    QVERIFY(host.errors.isEmpty());
    const QString texto = textoDe(tipo.toUpper(), path);
    QVERIFY2(emOrdem(texto, clientes({1, 2, 3, 4})), qPrintable(texto));
    // With "TXT" the two texts of a page are joined by ";" and nothing else, and the line ends in
    // CRLF.
    if (tipo == "TXT") QVERIFY(texto.contains("Cliente 3;Valor 3\r\n"));
    // With "TXT2" the line starts with at least one space and the gap between the texts is filled
    // with spaces. The leading CRLF in the pattern shows that page 3 begins on a new line.
    if (tipo == "TXT2") QVERIFY(QRegularExpression("\r\n +Cliente 3 +Valor 3\r\n").match(texto).hasMatch());
  }

  // opcao is the index into OptPag: 0 takes every page, 1 the range de to ate, 2 the current page.
  // The range 0 to 99 comes down to pages 1 to 4, while 3 to 2 is empty and is not swapped. A
  // current page of 0 or 5 lies outside the report and also gives nothing.
  void paginasEscolhidas_data() {
    QTest::addColumn<int>("opcao");
    QTest::addColumn<int>("de");
    QTest::addColumn<int>("ate");
    QTest::addColumn<int>("actual");
    QTest::addColumn<QList<int>>("paginas");
    QTest::newRow("todas") << 0 << 1 << 4 << 2 << QList<int>{1, 2, 3, 4};
    QTest::newRow("actual") << 2 << 1 << 4 << 3 << QList<int>{3};
    QTest::newRow("0 a 99") << 1 << 0 << 99 << 2 << QList<int>{1, 2, 3, 4};
    QTest::newRow("2 a 3") << 1 << 2 << 3 << 2 << QList<int>{2, 3};
    QTest::newRow("3 a 2") << 1 << 3 << 2 << 2 << QList<int>{};
    QTest::newRow("actual 0") << 2 << 1 << 4 << 0 << QList<int>{};
    QTest::newRow("actual 5") << 2 << 1 << 4 << 5 << QList<int>{};
  }
  void paginasEscolhidas() {
    QFETCH(int, opcao);
    QFETCH(int, de);
    QFETCH(int, ate);
    QFETCH(int, actual);
    QFETCH(QList<int>, paginas);
    qx::desktop::ScriptedDialogHost host;
    const QString path = pasta("paginas") + "/Mapa.txt";
    auto d = abrir("TXT", {}, actual);
    // The range boxes open at the first and last page of the viewer, whatever the current page is.
    QCOMPARE(d->PagInf->value(), 1);
    QCOMPARE(d->PagSup->value(), 4);
    host.answerFile(path);
    d->BtFile_Click();
    // Clicked as a user would, because choosing the range option is what enables the page boxes.
    d->OptPag[opcao]->click();
    QCOMPARE(d->PagInf->isEnabled(), opcao == 1);
    d->PagInf->setValue(de);
    d->PagSup->setValue(ate);
    d->Botao_Click(0);
    // An empty expected list stands for a refused export, which must leave the dialog usable; any
    // other list must be written and close it.
    if (paginas.isEmpty()) {
      // nothing to write: said so, nothing written, the dialog stays open to choose again
      QCOMPARE(host.messages.size(), 1);
      QCOMPARE(host.messages[0].message, QStringLiteral("Não existem páginas para exportar."));
      QCOMPARE(host.messages[0].kind, 2);
      QVERIFY(!QFile::exists(path));
      QVERIFY(d->isVisible());
      QVERIFY(d->Botao[0]->isEnabled() && d->Botao[1]->isEnabled());
    } else {
      QVERIFY(host.messages.isEmpty());
      QCOMPARE(paginasNoTexto(path), paginas);
      QVERIFY(d->isHidden());
    }
  }

  void htmlNoCaminhoExacto() {
    qx::desktop::ScriptedDialogHost host;
    const QString dir = pasta("html");
    // Three names for one kind: a short extension, a mixed-case one and none at all. Each needs a
    // new dialog, as a successful export hides the one that made it.
    for (const QString& nome : {QStringLiteral("mapa.htm"), QStringLiteral("Outro.Html"), QStringLiteral("semextensao")}) {
      auto d = abrir("HTML");
      host.answerFile(dir + "/" + nome);
      d->BtFile_Click();
      d->Botao_Click(0);
      QVERIFY2(host.errors.isEmpty(), qPrintable(nome));
      QVERIFY2(emOrdem(textoDe("HTML", dir + "/" + nome), clientes({1, 2, 3, 4})), qPrintable(nome));
    }
    // The full listing shows that no extension was added or changed and that no side file was
    // left. Sorting by name is case-sensitive, so "Outro.Html" comes before "mapa.htm".
    QCOMPARE(QDir(dir).entryList(QDir::Files, QDir::Name), QStringList({"Outro.Html", "mapa.htm", "semextensao"}));

    // a proposed name (no save dialog, so no file title) lands where the archive looks for it
    qx::desktop::ScriptedDialogHost host2;
    const QString programa = qx::desktop::ProgramFolder();
    // The program folder is not emptied by pasta(), so an archive from an earlier run is removed
    // here; otherwise it could pass for the new one.
    QFile::remove(programa + "/Relatorio.zip");
    auto d = abrir("HTML", "Relatorio");
    QCOMPARE(d->lblFile->text(), programa + "/Relatorio.html");
    QVERIFY(d->Botao[0]->isEnabled());
    d->ChkZIP->setChecked(true);
    d->Botao_Click(0);
    QVERIFY(host2.errors.isEmpty());
    QVERIFY(d->isHidden());
    QCOMPARE(entradasArquivo(programa + "/Relatorio.zip"), QStringList{"Relatorio.html"});
    // Once the page is in the archive, the loose file is deleted.
    QVERIFY(!QFile::exists(programa + "/Relatorio.html"));
  }

  void modoDirecto() {
    qx::desktop::ScriptedDialogHost host;
    teste::ClienteCorreio cliente;
    const QString ficheiro = qx::desktop::ProgramFolder() + "/Envio.pdf";
    QFile::remove(ficheiro);
    // Built by hand because abrir() shows the dialog before Directo, MailAdress and DocID could be
    // set.
    auto d = std::make_unique<frm07Export>();
    d->Folhas = &m_viewer;
    d->Directo = true;
    d->MailAdress = QStringLiteral("cliente@exemplo.pt");
    d->NomeFicheiro = QStringLiteral("Envio");
    d->DocID = 7;
    d->PagActual = 1;
    d->TipoExport = QStringLiteral("pdf");
    d->show();
    QCOMPARE(d->lblTitulo->text(), QStringLiteral("EXPORTAR FICHEIRO PDF (*.PDF)"));
    QCOMPARE(d->lblFile->text(), ficheiro);
    // The address given beforehand is already in the list as a "Para: " entry, and the mail box is
    // ticked without a click.
    QCOMPARE(d->ListAdress->count(), 1);
    QCOMPARE(d->ListAdress->item(0)->text(), QStringLiteral("Para: cliente@exemplo.pt"));
    QVERIFY(d->chkMail->isChecked());
    QVERIFY(d->frMail->isEnabled() && d->btAdress->isEnabled());
    QVERIFY(d->OptVer[0]->isVisible() && d->OptVer[1]->isVisible());
    QVERIFY(d->Botao[0]->isEnabled());
    // focusWidget() gives the window's own focus child even when the window is not active, so the
    // check also works offscreen.
    QCOMPARE(d->focusWidget(), d->Botao[0]);

    d->Botao_Click(0);
    QVERIFY(d->isHidden());
    QVERIFY(emOrdem(textoDe("PDF", ficheiro), clientes({1, 2, 3, 4})));
    // The whole argument list is compared, order included. The subject starts with a space and
    // carries the bare file name, while the attachment has the full path.
    QCOMPARE(cliente.argumentos(),
             QStringList({"--utf8", "--subject", " ENVIAR Envio.pdf", "--body", "Documento em anexo", "--attach", ficheiro,
                          "mailto:cliente@exemplo.pt"}));
    QVERIFY(host.messages.isEmpty());
  }

  // nome is the name on disk and noArquivo the entry expected in the archive. The control
  // character and the tab each become "_", while the ordinary space stays.
  void compressaoEMail_data() {
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("noArquivo");
    QTest::newRow("nome simples") << "Mapa" << "Mapa.pdf";
    // a name the archive's readers refuse goes in cleaned, and the mail still carries the archive
    QTest::newRow("caracter de controlo") << "Mapa\x01 de\tvendas" << "Mapa_ de_vendas.pdf";
  }
  void compressaoEMail() {
    QFETCH(QString, nome);
    QFETCH(QString, noArquivo);
    qx::desktop::ScriptedDialogHost host;
    teste::ClienteCorreio cliente;
    const QString dir = pasta("zip");
    // Both files on disk keep the name exactly as given, control characters included; only the
    // entry inside the archive is cleaned.
    const QString mapa = dir + "/" + nome + ".pdf", arquivo = dir + "/" + nome + ".zip";
    {
      // The inner block closes the file before the export runs. Its content is no ZIP at all, so
      // the export has to replace it rather than open it and add to it.
      QFile antigo(arquivo);  // an older archive of that name, not even a good one
      QVERIFY(antigo.open(QIODevice::WriteOnly));
      antigo.write("lixo de uma exportação anterior");
    }
    auto d = abrir("PDF");
    d->ChkZIP->setChecked(true);
    d->chkMail->click();
    host.answerFile(mapa);
    d->BtFile_Click();
    d->Botao_Click(0);
    QVERIFY(d->isHidden());
    QCOMPARE(entradasArquivo(arquivo), QStringList{noArquivo});
    QVERIFY(!QFile::exists(mapa));
    // With compression on, the mail takes the archive, not the report, whose loose copy is gone by
    // then.
    QCOMPARE(cliente.valor("--attach"), arquivo);
    QCOMPARE(cliente.valor("--subject"), " ENVIAR " + nome + ".zip");
    QCOMPARE(cliente.valor("--body"), QStringLiteral("Documento em anexo"));
    QVERIFY(host.messages.isEmpty() && host.errors.isEmpty());
  }

  void compressaoFalhadaEnviaOFicheiro() {
    qx::desktop::ScriptedDialogHost host;
    teste::ClienteCorreio cliente;
    // pasta() clears the folder recursively, so the blocking Mapa.zip folder of an earlier run
    // does not get in the way.
    const QString dir = pasta("zip-falha");
    const QString mapa = dir + "/Mapa.txt";
    // the archive's name is taken by a folder that cannot be removed
    QVERIFY(QDir().mkpath(dir + "/Mapa.zip/ocupado"));
    auto d = abrir("TXT");
    d->ChkZIP->setChecked(true);
    d->chkMail->click();
    host.answerFile(mapa);
    d->BtFile_Click();
    d->Botao_Click(0);
    QVERIFY(d->isHidden());
    QVERIFY(host.errors.isEmpty() && host.messages.isEmpty());  // a failed compression says nothing
    // Without an archive the loose file must survive, since it is now the one attached, and the
    // subject names it with its own extension.
    QCOMPARE(paginasNoTexto(mapa), QList<int>({1, 2, 3, 4}));
    QCOMPARE(cliente.valor("--attach"), mapa);
    QCOMPARE(cliente.valor("--subject"), QStringLiteral(" ENVIAR Mapa.txt"));
  }

  void mailFalhadoMostraOTextoEAcaba() {
    qx::desktop::ScriptedDialogHost host;
    teste::ClienteCorreio cliente;
    // Set before the export, because the mail client is run from inside Botao_Click(0).
    cliente.responder(4, QStringLiteral("xdg-email: no method available for opening 'mailto:'"));
    const QString mapa = pasta("mail-falha") + "/Mapa.rtf";
    auto d = abrir("RTF");
    d->chkMail->click();
    host.answerFile(mapa);
    d->BtFile_Click();
    d->Botao_Click(0);
    QCOMPARE(host.messages.size(), 1);
    // the system's words; xdg-email's own text went to the error log
    QVERIFY2(host.messages[0].message.startsWith(QStringLiteral("(M-002/5)ENVIO MAIL:Nenhum programa de correio respondeu.")),
             qPrintable(host.messages[0].message));
    QCOMPARE(host.messages[0].kind, 1);
    QVERIFY(d->isHidden());  // the export itself was done
    QVERIFY(QFile::exists(mapa));
  }

  // One dialog goes through a chosen file, a cancelled choice, a failed write and a plain close,
  // so the order of the steps matters: each check relies on the state left by the one before.
  void ficheiroCanceladoEFalhas() {
    qx::desktop::ScriptedDialogHost host;
    const QString dir = pasta("cancelar");
    auto d = abrir("EXCEL", "Vendas");
    QCOMPARE(d->lblFile->text(), qx::desktop::ProgramFolder() + "/Vendas.xlsx");
    host.answerFile(dir + "/Mapa.xlsx");
    d->BtFile_Click();
    QVERIFY(d->Botao[0]->isEnabled());
    QCOMPARE(host.files.last().title, QStringLiteral("Export to Excel"));
    // The save dialog opens on the full path of the proposed name, not on the name alone.
    QCOMPARE(host.files.last().fileName, qx::desktop::ProgramFolder() + "/Vendas.xlsx");
    QVERIFY(host.files.last().overwritePrompt);
    host.cancelFile();
    d->BtFile_Click();
    // Cancelling drops the file chosen a moment ago and does not fall back to the proposed name,
    // so there is nothing to export to.
    QVERIFY(!d->Botao[0]->isEnabled());

    // a file that cannot be written: the error window, the dialog open with its buttons
    host.answerFile(dir + "/nao/existe/Mapa.xlsx");
    d->BtFile_Click();
    d->Botao_Click(0);
    QCOMPARE(host.errors.size(), 1);
    QCOMPARE(host.errors[0].message, QStringLiteral("FALHA AO EXPORTAR FICHEIRO"));
    QVERIFY(d->isVisible());
    QVERIFY(d->Botao[0]->isEnabled() && d->Botao[1]->isEnabled());

    d->BtGetFiles_Click();
    QCOMPARE(host.messages.last().message, QStringLiteral("Rotina não implementada nesta aplicação!"));
    d->Botao_Click(1);
    QVERIFY(d->isHidden());

    // a kind outside the six: no extension, no save dialog, and nothing written
    const int dialogos = host.files.size();
    auto outro = abrir("DOC", "Vendas");
    QCOMPARE(outro->lblTitulo->text(), QStringLiteral("EXPORTAR SEM DEFINIÇÃO"));
    QCOMPARE(outro->lblFile->text(), qx::desktop::ProgramFolder() + "/Vendas");
    QVERIFY(!outro->OptVer[0]->isVisible());
    QVERIFY(outro->Botao[0]->isEnabled());
    outro->Botao_Click(0);
    QVERIFY(!QFile::exists(qx::desktop::ProgramFolder() + "/Vendas"));
    // A second dialog is opened for this step; the assignment destroys the first one.
    outro = abrir("DOC", "Vendas");
    outro->BtFile_Click();
    QCOMPARE(host.files.size(), dialogos);
    QVERIFY(!outro->Botao[0]->isEnabled());
  }

  void oVisualizadorAbreAExportacao() {
    qx::desktop::ScriptedDialogHost host;
    frm2004ArPreview visualizador;
    visualizador.Ficheiro = QStringLiteral("Vendas");
    visualizador.MailAdress = QStringLiteral("ana@exemplo.pt");
    visualizador.show();
    // Registration has to come before AbrirExportacao, and ExportacaoRegistada confirms that it
    // took effect.
    exportmail::RegistarJanelas();
    QVERIFY(frm2004ArPreview::ExportacaoRegistada());
    frm07Export* aberta = nullptr;
    QString titulo, ficheiro;
    // Queued first because AbrirExportacao blocks in the dialog's modal loop; the timer fires
    // inside that loop and inspects the open dialog. If no export dialog is active, aberta stays
    // null and the check after the call fails.
    QTimer::singleShot(0, this, [&] {
      aberta = qobject_cast<frm07Export*>(QApplication::activeModalWidget());
      if (!aberta) return;
      // The texts are copied out while the dialog is open. After AbrirExportacao returns, aberta
      // is only tested for null and never followed.
      titulo = aberta->lblTitulo->text();
      ficheiro = aberta->lblFile->text();
      QCOMPARE(aberta->Folhas, visualizador.arv);
      QCOMPARE(aberta->MailAdress, QStringLiteral("ana@exemplo.pt"));
      QVERIFY(!aberta->Directo);
      // Closes the dialog, which lets AbrirExportacao return.
      aberta->Botao_Click(1);
    });
    visualizador.AbrirExportacao(QStringLiteral("RTF"), false);
    QVERIFY(aberta);
    QCOMPARE(titulo, QStringLiteral("EXPORTAR FICHEIRO DE WORD (*.rtf)"));
    QCOMPARE(ficheiro, qx::desktop::ProgramFolder() + "/Vendas.rtf");
    QVERIFY(host.messages.isEmpty());
  }
};

QX_TEST_MAIN(TestFrm07Export)
#include "tst_frm07export.moc"
