// The e-mail of a report run end to end: the e-mail run of a listing with e-mail tags, its panel
// personalised from the report's data, "Enviar email" through the mail sender to an SMTP server on
// loopback, "Editar email" through a recording mail client, the attachment files in the program
// folder, and a report whose data names an address handed to the export dialog in its direct mode.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include "../../exportmail/ClienteCorreioTeste.h"
#include "ListagemTeste.h"
#include "ServidorSmtp.h"
#include "common/QX2004RotinasBase_Email.h"
#include "exportmail/frm07Export.h"
#include "platform/desktop/DialogHost.h"
#include "platform/desktop/SettingsStore.h"

using namespace execucao;

namespace {

// The listing of a customer's sales: its e-mail texts name the customer's address (a parameter),
// the report's column Nome and the user.
const QString kSQL =
    "/* <#EMAIL#>{Cliente}|copia@exemplo.pt|oculta@exemplo.pt|Vendas de $Nome$ por ![USER]|Vendas {Cliente}|Nome"
    "<#/EMAIL#> <#MSG#>Caro $Nome$,\r\nsegue o mapa.<#/MSG#> */ "
    "SELECT Nome, Email FROM Clientes WHERE [!T!Email:=:Cliente{ana@exemplo.pt}]";

QString pasta() { return qx::desktop::ProgramFolder(); }

// A main window whose child windows live in an area of child windows, as in the console.
struct PrincipalComArea : MainWindowStandIn {
  QMdiArea area{&widget};
  PrincipalComArea() { area.resize(widget.size()); }
  QWidget* MostrarJanelaFilha(QWidget* janela) override {
    QMdiSubWindow* moldura = area.addSubWindow(janela);
    moldura->setAttribute(Qt::WA_DeleteOnClose);
    janela->show();
    moldura->show();
    return moldura;
  }
};

} // namespace

class TstEnvioEmail : public QObject {
  Q_OBJECT
  qxtest::SmtpServer smtp;
  std::shared_ptr<qx::db::Connection> cn;
  QString desenho;
  MainWindowStandIn* principal = nullptr;
  qx::desktop::ScriptedDialogHost* host = nullptr;

  QStringList recebidas() { return smtp.received(); }

  // The window after its e-mail run for the customer typed.
  frm2004ListaPreview* execucaoEmail(frm2004ListaPreview* j, const QString& cliente) {
    if (!j) j = abrir(desenho, 50, cn);
    if (!j->EcraFiltroVisivel()) j->VoltarEcraFiltro();
    j->frFiltro->ptext[1]->setText(cliente);
    if (!aguardarRelatorio(j, [&] { j->Botao_Click(3); })) qWarning("o relatório não carregou");
    return j;
  }

private slots:
  void initTestCase() {
    relatorio::estadoFixo();
    Principal::UtilizadorActual.setnome("Ana Sousa");
    QVERIFY2(smtp.start(), "python3-aiosmtpd is needed for this test");
    // The mail sender where the build puts it, found as the console finds it (beside the program's
    // executable: this test program is built into the console's folder), with its settings.
    QDir().mkpath(pasta());
    QFile::remove(pasta() + "/QXSendM");
    QCOMPARE(QX2004RotinasBase::ProgramaEnvio(), QCoreApplication::applicationDirPath() + "/QXSendM");
    const QString conf = qEnvironmentVariable("XDG_CONFIG_HOME") + "/SQLQX2003/QXSendM.conf";
    QDir().mkpath(QFileInfo(conf).path());
    QFile f(conf);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QString("[SMTP]\nServidor=127.0.0.1\nPorta=%1\nRemetente=envios@valdrakoni.pt\n").arg(smtp.port()).toUtf8());
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);

    cn = baseEmpresa("Email");
    relatorio::Desenho d;
    desenhoSimples(d, {"Nome", "Email"});
    desenho = guardarDesenho(d, 50, "Vendas por cliente", kSQL);
  }
  void cleanupTestCase() { smtp.stop(); }
  void init() {
    principal = new MainWindowStandIn;
    host = new qx::desktop::ScriptedDialogHost;
  }
  void cleanup() {
    fecharJanelas();
    delete host;
    delete principal;
  }

  // The run command of the README builds the sender with the console: the build targets of
  // scripts/run.sh, asked of the build tool, link it.
  void comandoDeArranqueConstroiOEnvio() {
    if (QStringLiteral(QX_GENERATOR) != QLatin1String("Ninja")) QSKIP("the build targets are read from a Ninja build");
    QFile run(QStringLiteral(QX_PROJECT_SOURCE_DIR "/scripts/run.sh"));
    QVERIFY(run.open(QIODevice::ReadOnly));
    QStringList alvos;
    for (const QString& linha : QString::fromUtf8(run.readAll()).split('\n')) {
      const qsizetype i = linha.indexOf(QLatin1String("--target "));
      if (linha.trimmed().startsWith(QLatin1String("cmake --build")) && i >= 0)
        alvos = linha.mid(i + 9).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    }
    QVERIFY2(alvos.contains("sqlqx2003"), qPrintable(alvos.join(' ')));
    QProcess ninja;
    ninja.start(QStringLiteral(QX_MAKE_PROGRAM), QStringList{"-C", QX_PROJECT_BINARY_DIR, "-t", "commands"} + alvos);
    QVERIFY(ninja.waitForFinished(60000));
    QCOMPARE(ninja.exitCode(), 0);
    const QString envio = QDir(QX_PROJECT_BINARY_DIR).relativeFilePath(QX2004RotinasBase::ProgramaEnvio());
    QVERIFY2(QString::fromUtf8(ninja.readAllStandardOutput()).contains("-o " + envio + " "), qPrintable(envio));
  }

  void enviarPeloServidor() {
    auto* j = execucaoEmail(nullptr, "ana@exemplo.pt");
    // the e-mail mode and the panel of the e-mail run, personalised from the report's data
    QVERIFY(j->frEmail->isVisible() && j->FrSombra->isVisible());
    QVERIFY(j->Visualizador->Botao("EMAIL")->isVisible());
    QCOMPARE(j->txtrMail[0]->text(), QString("ana@exemplo.pt"));
    QCOMPARE(j->txtrMail[1]->text(), QString("copia@exemplo.pt"));
    QCOMPARE(j->txtrMail[2]->text(), QString("oculta@exemplo.pt"));
    QCOMPARE(j->txtrMail[3]->text(), QString("Vendas de Ana Lda por Ana Sousa"));
    QCOMPARE(j->MsgEmail->toPlainText(), QString("Caro Ana Lda,\nsegue o mapa."));
    // what the user edits is what is sent
    j->txtrMail[3]->setText("Vendas de Ana Lda (revisto)");
    const int antes = recebidas().size();
    host->answerMessage(true);
    j->btSendMail_Click(0);
    QCOMPARE(host->messages.last().message, QString("Confirma o envio deste email?"));
    QCOMPARE(host->messages.last().kind, 3);
    QVERIFY2(host->errors.isEmpty(), host->errors.isEmpty() ? "" : qPrintable(host->errors.first().description));
    QTRY_COMPARE_WITH_TIMEOUT(recebidas().size(), antes + 1, 15000);
    const QString m = recebidas().last();
    QVERIFY2(m.contains("Subject: Vendas de Ana Lda (revisto)"), qPrintable(m));
    QVERIFY(m.contains("To: ana@exemplo.pt"));
    QVERIFY(m.contains("Cc: copia@exemplo.pt"));
    QVERIFY(m.contains("X-RcptTo: ana@exemplo.pt, copia@exemplo.pt, oculta@exemplo.pt"));
    QVERIFY(m.contains("Caro Ana Lda,"));
    QVERIFY(m.contains("segue o mapa."));
    QVERIFY(m.contains("filename=\"Vendas ana@exemplo.pt.pdf\""));
    // both files stay in the program folder; the message in UTF-8 with CR LF; the panel closes
    QFile pdf(pasta() + "/Vendas ana@exemplo.pt.pdf");
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    QVERIFY(pdf.readAll().startsWith("%PDF"));
    QVERIFY(textoPdf(pdf.fileName()).contains("Ana Lda"));
    QFile texto(pasta() + "/Vendas ana@exemplo.pt.txt");
    QVERIFY(texto.open(QIODevice::ReadOnly));
    QCOMPARE(texto.readAll(), QByteArray("Caro Ana Lda,\r\nsegue o mapa."));
    QVERIFY(!j->frEmail->isVisible() && !j->FrSombra->isVisible());
    // the viewer toolbar's EMAIL brings the panel back
    j->Visualizador->Botao("EMAIL")->trigger();
    QVERIFY(j->frEmail->isVisible());
    j->btExitEmail->click();
    QVERIFY(!j->frEmail->isVisible());
  }

  // "Enviar email" answered in a real confirmation box, the window a child of the main window: the
  // panel, and the button that had the focus, are gone when the main window is active again; the
  // next key reaches the run window (F12: back to the filter screen).
  void teclasDepoisDoEnvio() {
    PrincipalComArea comArea;
    comArea.widget.show();
    auto* j = execucaoEmail(nullptr, "ana@exemplo.pt");
    QVERIFY(qobject_cast<QMdiSubWindow*>(j->parentWidget()));
    comArea.widget.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&comArea.widget));
    j->btSendMail[0]->setFocus();
    host->onMessage = [](const qx::desktop::MessageRequest&) {
      QTimer::singleShot(50, [] {
        if (QWidget* caixa = QApplication::activeModalWidget()) caixa->close();
      });
      QMessageBox::question(nullptr, QStringLiteral("Envio"), QStringLiteral("Confirma o envio deste email?"));
      return true;
    };
    const int antes = recebidas().size();
    j->btSendMail[0]->click();
    QTRY_COMPARE_WITH_TIMEOUT(recebidas().size(), antes + 1, 15000);
    QVERIFY(j->frEmail->isHidden());
    comArea.widget.activateWindow();  // the window manager gives the activation back after the box
    QVERIFY(QTest::qWaitForWindowActive(&comArea.widget));
    QTest::keyClick(comArea.widget.windowHandle(), Qt::Key_F12);
    QVERIFY(j->EcraFiltroVisivel());
    fechar(j);
  }

  // Each run's texts are the tags' with that run's values: back to the filter screen, another
  // customer, and the mail goes to that customer.
  void segundaExecucao() {
    auto* j = execucaoEmail(nullptr, "ana@exemplo.pt");
    QCOMPARE(j->txtrMail[0]->text(), QString("ana@exemplo.pt"));
    execucaoEmail(j, "rui@exemplo.pt");
    QCOMPARE(j->txtrMail[0]->text(), QString("rui@exemplo.pt"));
    QCOMPARE(j->txtrMail[3]->text(), QString("Vendas de Rui SA por Ana Sousa"));
    QCOMPARE(j->MsgEmail->toPlainText(), QString("Caro Rui SA,\nsegue o mapa."));
    QCOMPARE(j->Envio.EnvioAnexo, QString("Vendas rui@exemplo.pt"));
    // the tags' own texts are untouched
    QCOMPARE(j->EnvioLido().EnvioPara, QString("{Cliente}"));
  }

  void naoEnviar() {
    auto* j = execucaoEmail(nullptr, "ana@exemplo.pt");
    QFile::remove(pasta() + "/Vendas ana@exemplo.pt.pdf");
    QFile::remove(pasta() + "/Vendas ana@exemplo.pt.txt");
    const int antes = recebidas().size();
    host->answerMessage(false);
    j->btSendMail_Click(0);
    QVERIFY(j->frEmail->isVisible());
    QVERIFY(QFileInfo::exists(pasta() + "/Vendas ana@exemplo.pt.pdf"));
    QVERIFY(QFileInfo::exists(pasta() + "/Vendas ana@exemplo.pt.txt"));
    QTest::qWait(200);
    QCOMPARE(recebidas().size(), antes);
  }

  void editarNoClienteDeCorreio() {
    teste::ClienteCorreio cliente;
    auto* j = execucaoEmail(nullptr, "ana@exemplo.pt");
    j->txtrMail[1]->clear();
    j->btSendMail_Click(1);
    QVERIFY(cliente.chamado());
    QCOMPARE(cliente.valor("--subject"), QString("Vendas de Ana Lda por Ana Sousa"));
    QCOMPARE(cliente.valor("--body"), QString("Caro Ana Lda,\nsegue o mapa."));
    QCOMPARE(cliente.valor("--attach"), pasta() + "/Vendas ana@exemplo.pt.pdf");
    QCOMPARE(cliente.valor("--bcc"), QString("oculta@exemplo.pt"));
    QVERIFY(!cliente.argumentos().contains("--cc"));
    QVERIFY(cliente.argumentos().last().startsWith("mailto:ana"));
    QVERIFY(!j->frEmail->isVisible());
    // a client that fails says so, as information
    cliente.responder(3, "sem cliente de correio");
    j->AlternarPainelEmail();
    j->btSendMail_Click(1);
    QVERIFY(!host->messages.isEmpty());
    QCOMPARE(host->messages.last().kind, 1);
  }

  // A PDF or a message file that cannot be written stops the send: no older file goes instead.
  void ficheirosQueNaoSeGravam_data() {
    QTest::addColumn<QString>("bloqueado");
    QTest::addColumn<QString>("erro");
    QTest::newRow("pdf") << "Vendas ana@exemplo.pt.pdf" << "ExportPDF:";
    QTest::newRow("mensagem") << "Vendas ana@exemplo.pt.txt" << "FALHA AO GRAVAR MENSAGEM DE EMAIL";
  }
  void ficheirosQueNaoSeGravam() {
    QFETCH(QString, bloqueado);
    QFETCH(QString, erro);
    auto* j = execucaoEmail(nullptr, "ana@exemplo.pt");
    QFile::remove(pasta() + "/" + bloqueado);
    QVERIFY(QDir().mkpath(pasta() + "/" + bloqueado));  // a folder in the file's place
    const int antes = recebidas().size();
    host->answerMessage(true);
    j->btSendMail_Click(0);
    QDir(pasta() + "/" + bloqueado).removeRecursively();
    QCOMPARE(host->errors.size(), 1);
    QVERIFY2(host->errors[0].message.startsWith(erro), qPrintable(host->errors[0].message));
    QVERIFY(host->messages.isEmpty());  // no question: nothing was sent
    QVERIFY(j->frEmail->isVisible());
    QTest::qWait(200);
    QCOMPARE(recebidas().size(), antes);
  }

  // Visualizar personalises the texts without the panel; the viewer's EMAIL shows them.
  void visualizarPersonalizaSemPainel() {
    auto* j = abrir(desenho, 50, cn);
    QVERIFY(aguardarRelatorio(j, [&] { j->Botao_Click(0); }));
    QVERIFY(!j->frEmail->isVisible());
    QCOMPARE(j->txtrMail[3]->text(), QString("Vendas de Ana Lda por Ana Sousa"));
    j->Visualizador->Botao("EMAIL")->trigger();
    QVERIFY(j->frEmail->isVisible());
  }

  // A report whose first record names an address goes to the export dialog in its direct mode, its
  // file a plain name in the program folder; the e-mail texts are not personalised by that run.
  void enderecoNosDados() {
    relatorio::Desenho d;
    desenhoSimples(d, {"Nome"});
    const QString des = guardarDesenho(
        d, 51, "Factura",
        "/* <#EMAIL#>x@y.pt|||$Nome$|f|Nome<#/EMAIL#> */ SELECT Nome, Email AS EmailDestino, '../' + Ficheiro AS "
        "FicheiroDestino, 'Factura de ' + Nome AS EmailAssunto, 'Em anexo' AS EmailNotas FROM Clientes "
        "WHERE [!T!Codigo:=:Cliente{C2}]");
    auto* j = abrir(des, 51, cn);
    bool directo = false;
    QString endereco, nome, ficheiro, assunto, notas;
    naProximaModal<frm07Export>([&](frm07Export* e) {
      directo = e->Directo;
      endereco = e->MailAdress;
      nome = e->NomeFicheiro;
      ficheiro = e->FicheiroExportacao();
      assunto = e->EmailAssunto;
      notas = e->EmailNotas;
    });
    QVERIFY(aguardarRelatorio(j, [&] { j->Botao_Click(0); }));
    QTRY_VERIFY(!endereco.isEmpty());
    QVERIFY(directo);
    QCOMPARE(endereco, QString("rui@exemplo.pt"));
    QCOMPARE(assunto, QString("Factura de Rui SA"));
    QCOMPARE(notas, QString("Em anexo"));
    QCOMPARE(nome, pasta() + "/.._Factura Rui.pdf");
    QCOMPARE(QFileInfo(ficheiro).absolutePath(), QDir(pasta()).absolutePath());
    QCOMPARE(j->Envio.EnvioAssunto, QString("$Nome$"));
    // a second run whose data names no address hands nothing over
    endereco.clear();
    j->VoltarEcraFiltro();
    j->frFiltro->ptext[1]->setText("C9");
    QVERIFY(aguardarRelatorio(j, [&] { j->Botao_Click(0); }));
    QTest::qWait(100);
    QVERIFY(endereco.isEmpty());
    QVERIFY(j->MailAdress.isEmpty());
    QVERIFY(!j->UsoMail);
  }
};

QX_TEST_MAIN(TstEnvioEmail)
#include "tst_envioemail.moc"
