// The message box and the error window with its log, through the scripted host and as real windows.
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include "QxTest.h"
#include "common/MainWindowStandIn.h"
#include "common/Principal.h"
#include "common/QX2004RotinasBase_Mensagens.h"
#include "common/frm2004Info.h"
#include "common/frm2004Msg.h"
#include "platform/vb/DateTime.h"
#include "platform/desktop/DialogHost.h"
#include "platform/desktop/Help.h"
#include "platform/desktop/SettingsStore.h"
#include "platform/vb/Err.h"

using namespace QX2004RotinasBase;

namespace {

// Converts at 15 twips to the pixel. Adding 7 before the integer division rounds a non-negative
// length to the nearest pixel: 22 twips give 29 / 15 = 1, while 23 give 30 / 15 = 2.
int px(int twips) { return (twips + 7) / 15; }

// A message box built as MostrarMensagem builds it, shown modeless so the test can act on it.
struct Caixa {
  frm2004Info w;
  // The values are set before show(), so the window opens with them in place. A time of -1 leaves
  // that button without a countdown, and a help number of 0 leaves the box without its help
  // button. The window is a member and goes away with the Caixa at the end of the scope.
  Caixa(long tipo, const QString& mensagem, long help = 0, short tempoNao = -1, short tempoSim = -1) {
    w.setTempoSim(tempoSim);
    w.setTempoNao(tempoNao);
    w.EcraTipo = tipo;
    w.Mensagem = mensagem;
    w.sethelpID(help);
    w.setCaption(TituloEmpresa);
    w.show();
    // A warning and not a QVERIFY: that macro returns from the function it stands in, which here
    // would leave the constructor and let the test run on.
    if (!QTest::qWaitForWindowExposed(&w)) qWarning("the message window was never shown");
  }
};

// Runs f on the modal window that the next event loop shows.
template <class W, class F>
void whenShown(F f) {
  // whenShown has to be called before the function that opens the modal window, because that one
  // blocks until the window closes. The zero timer fires inside the nested event loop, with the
  // window already up. The lambda copies f because whenShown has returned by then. f must close
  // the window, or the blocked call does not come back.
  QTimer::singleShot(0, [f] {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (auto* w = qobject_cast<W*>(top); w && w->isVisible()) {
        f(w);
        return;
      }
    }
  });
}

// Opened without QIODevice::Text, so CR LF pairs reach the checks as they are on disk. A log that
// cannot be opened gives the same empty array as an empty one.
QByteArray lerLog() {
  QFile f(FicheiroLogErros());
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestMensagens : public QObject {
  Q_OBJECT
private slots:
  // Qt Test runs this before each test function and each data row. It puts back what a test may
  // leave changed: the countdown interval, Err, the log, the once-per-run notice about an
  // unwritable log, the clock and the Principal globals. If the old log stayed, the byte-for-byte
  // check would also see earlier records.
  void init() {
    frm2004Info::IntervaloContagem = 1000;
    qx::vb::Err().Clear();
    QFile::remove(FicheiroLogErros());
    ReporAvisoLogErros();
    qx::vb::ClearNowForTests();
    Principal::Repor();
  }

  // Kinds 3 and 5 show the same two buttons and differ in the one that has the focus, and so in
  // what Enter answers.
  void kindsShowTheirButtons_data() {
    QTest::addColumn<int>("tipo");
    QTest::addColumn<bool>("sim");
    QTest::addColumn<QString>("nao");
    QTest::addColumn<QString>("foco");
    QTest::newRow("informar") << 1 << false << "OK" << "BtNao";
    QTest::newRow("exclamar") << 2 << false << "OK" << "BtNao";
    QTest::newRow("questionar") << 3 << true << "&Não" << "btSim";
    QTest::newRow("parar") << 4 << false << "OK" << "BtNao";
    QTest::newRow("questionar-nao") << 5 << true << "&Não" << "BtNao";
  }
  void kindsShowTheirButtons() {
    QFETCH(int, tipo);
    QFETCH(bool, sim);
    QFETCH(QString, nao);
    QFETCH(QString, foco);
    Caixa c(tipo, "Mensagem");
    QCOMPARE(c.w.windowTitle(), TituloEmpresa);
    QCOMPARE(!c.w.btSim->isHidden(), sim);
    if (sim) QCOMPARE(c.w.btSim->text(), QString("&Sim"));
    QCOMPARE(c.w.BtNao->text(), nao);
    QVERIFY(c.w.BtHelp->isHidden());
    QVERIFY(c.w.Imghelp->isHidden());
    // Focus arrives through events after the window is exposed, hence the retry. With no focused
    // widget yet the name is an empty string, which simply fails this attempt.
    QTRY_COMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), foco);
  }

  // accao is a button name, one of the words Esc, Enter and close, or a single character to type.
  // Rows with fecha false check that S and N do nothing in a box that asks no question.
  void answersByButtonKeyAndClose_data() {
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("accao");
    QTest::addColumn<bool>("fecha");
    QTest::addColumn<bool>("resposta");
    QTest::newRow("sim") << 3 << "btSim" << true << true;
    QTest::newRow("nao") << 3 << "BtNao" << true << false;
    QTest::newRow("ok") << 1 << "BtNao" << true << false;
    QTest::newRow("tecla S") << 3 << "S" << true << true;
    QTest::newRow("tecla s") << 5 << "s" << true << true;
    QTest::newRow("tecla n") << 5 << "n" << true << false;
    QTest::newRow("S num aviso") << 1 << "S" << false << false;
    QTest::newRow("N num aviso") << 2 << "N" << false << false;
    QTest::newRow("Esc") << 3 << "Esc" << true << false;
    QTest::newRow("Enter no Sim") << 3 << "Enter" << true << true;
    QTest::newRow("Enter no Nao") << 5 << "Enter" << true << false;
    QTest::newRow("fechar") << 3 << "close" << true << false;
  }
  // The answer is read from bContinua, which stays false unless Yes is chosen. Enter goes to the
  // focused button, so it gives true for kind 3 and false for kind 5.
  void answersByButtonKeyAndClose() {
    QFETCH(int, tipo);
    QFETCH(QString, accao);
    QFETCH(bool, fecha);
    QFETCH(bool, resposta);
    Caixa c(tipo, "Continuar?");
    QWidget* focus = nullptr;
    // The key events below are sent to the focused widget, so the test cannot go on until there is
    // one.
    QTRY_VERIFY((focus = QApplication::focusWidget()) != nullptr);
    if (accao == "btSim") c.w.btSim->click();
    else if (accao == "BtNao") c.w.BtNao->click();
    else if (accao == "Esc") QTest::keyClick(focus, Qt::Key_Escape);
    else if (accao == "Enter") QTest::keyClick(focus, Qt::Key_Return);
    else if (accao == "close") c.w.close();
    else QTest::keyClick(focus, accao.at(0).toLatin1());
    QCOMPARE(c.w.isVisible(), !fecha);
    QCOMPARE(c.w.bContinua, resposta);
  }

  // legendas may stop before the last caption, because the test goes on ticking until the box
  // closes. An empty list stands for a Yes button that is hidden: its countdown still runs and
  // still answers true.
  void countdownCaptionsAndAnswer_data() {
    QTest::addColumn<int>("tipo");
    QTest::addColumn<int>("tempoNao");
    QTest::addColumn<int>("tempoSim");
    QTest::addColumn<QStringList>("legendas");  // of the button that counts, in order
    QTest::addColumn<bool>("resposta");
    QTest::newRow("sim em 3") << 3 << -1 << 3 << QStringList{"&Sim(3)", "&Sim(2)", "&Sim(1)"} << true;
    QTest::newRow("ok em 3") << 1 << 3 << -1 << QStringList{"OK(3)", "OK(2)", "OK(1)", "OK(0)"} << false;
    QTest::newRow("ambos: so o nao") << 3 << 2 << 2 << QStringList{"&Não(2)", "&Não(1)"} << false;
    QTest::newRow("sim escondido") << 2 << -1 << 2 << QStringList{} << true;
  }
  void countdownCaptionsAndAnswer() {
    QFETCH(int, tipo);
    QFETCH(int, tempoNao);
    QFETCH(int, tempoSim);
    QFETCH(QStringList, legendas);
    QFETCH(bool, resposta);
    // The steps are driven by hand, one tick at a time: a busy machine must not skip a caption.
    frm2004Info::IntervaloContagem = 24 * 3600 * 1000;
    // The box is built after the interval was raised to a day, so its timers cannot fire by
    // themselves during the test.
    Caixa c(tipo, "Aguarde", 0, short(tempoNao), short(tempoSim));
    // A No time of 1 or more takes precedence: with 2 and 2 the No button counts and the Yes timer
    // stays off.
    QPushButton* b = tempoNao >= 1 ? c.w.BtNao : c.w.btSim;
    QTimer* relogio = tempoNao >= 1 ? c.w.TimerNao : c.w.TimerSim;
    if (tipo == 3 && tempoNao >= 1) {
      QCOMPARE(c.w.btSim->text(), QString("&Sim"));  // the Yes countdown does not run
      QVERIFY(!c.w.TimerSim->isActive());
    }
    if (legendas.isEmpty()) QVERIFY(c.w.btSim->isHidden());
    QTRY_VERIFY(c.w.isVisible());
    QVERIFY(relogio->isActive());
    // Invoking timeout by name makes the timer emit its signal at once. It goes through the
    // meta-object because timeout is a private signal that outside code cannot emit. For "sim em
    // 3" the captions 3, 2 and 1 are each compared before their tick. The last tick may close the
    // box, hence the isVisible test.
    for (const QString& l : legendas) {
      QCOMPARE(b->text(), l);
      if (c.w.isVisible()) QMetaObject::invokeMethod(relogio, "timeout");
    }
    while (c.w.isVisible() && relogio->isActive()) QMetaObject::invokeMethod(relogio, "timeout");
    QTRY_VERIFY_WITH_TIMEOUT(!c.w.isVisible(), 3000);
    QCOMPARE(c.w.bContinua, resposta);
  }

  // The host catches the help requests, while the boxes themselves are real windows. It outlives
  // the three scopes, so its count runs on: 1 after the key, 2 after the click, and still 2 when A
  // is pressed in a box without help.
  void helpButtonAndKey() {
    qx::desktop::ScriptedDialogHost host;
    qx::desktop::SetCurrentHelpFile("/ajuda/QXHelpSQL.chm");
    {
      Caixa c(1, "Com ajuda", 7);
      QVERIFY(!c.w.BtHelp->isHidden());
      QVERIFY(!c.w.Imghelp->isHidden());
      QCOMPARE(c.w.BtHelp->x(), px(1290));  // next to OK, where the hidden Yes button stands
      QTRY_VERIFY(QApplication::focusWidget() == c.w.BtHelp);
      QTest::keyClick(QApplication::focusWidget(), 'a');
      QCOMPARE(host.helps.size(), 1);
      QCOMPARE(host.helps.at(0).context, 7L);
      QCOMPARE(host.helps.at(0).file, QString("/ajuda/QXHelpSQL.chm"));
      QVERIFY(c.w.isVisible());  // the box stays open
    }
    {
      Caixa c(3, "Com ajuda", 9);
      // With a question the Yes button is visible in its place, so the help button moves to the
      // left edge.
      QCOMPARE(c.w.BtHelp->x(), 0);
      c.w.BtHelp->click();
      QCOMPARE(host.helps.size(), 2);
    }
    {
      Caixa c(1, "Sem ajuda");
      QTRY_VERIFY(QApplication::focusWidget() != nullptr);
      QTest::keyClick(QApplication::focusWidget(), 'A');
      QCOMPARE(host.helps.size(), 2);
      QVERIFY(c.w.isVisible());
    }
  }

  // The label has a smallest size of 3765 by 495 twips (251 by 33 pixels), wraps at 6645 (443
  // pixels) and grows in height up to 3225 (215 pixels). The blocks take these limits in turn.
  void messageSize() {
    {
      Caixa c(1, "Palavra");
      QCOMPARE(c.w.LblMsg->width(), px(3765));
      QCOMPARE(c.w.LblMsg->height(), px(495));
    }
    QFont f;
    {
      // The font is read from a real label, so the expected sizes follow whatever font this
      // machine gives it.
      Caixa probe(1, "x");
      f = probe.w.LblMsg->font();
    }
    const QFontMetrics fm(f);
    const int linha = fm.height() * 15;
    auto larguraTw = [&](const QString& s) { return fm.horizontalAdvance(s) * 15; };
    QString longa;
    while (larguraTw(longa) <= 6645) longa += "palavra ";  // a little wider than the wrap width
    // Less than twice the wrap width keeps longa at two lines. With "fim" that makes the 3 lines
    // expected for CR LF and for CR, and the 4 for a lone LF.
    QVERIFY(larguraTw(longa) < 2 * 6645);
    struct Row { QString texto; int linhas; };
    const Row rows[] = {
        {longa + "\nfim", 4},     // a lone LF counts one line more
        {longa + "\r\nfim", 3},
        {longa + "\rfim", 3},
    };
    for (const Row& r : rows) {
      Caixa c(1, r.texto);
      QCOMPARE(c.w.LblMsg->width(), px(6645));
      // One pixel, 15 twips, lies between lines. With a font 16 pixels high, three lines take 3 *
      // 240 + 2 * 15 = 750 twips, or 50 pixels.
      QCOMPARE(c.w.LblMsg->height(), px(r.linhas * linha + 15 * (r.linhas - 1)));
    }
    QString enorme;
    // Sixty short lines pass the greatest height but not the smallest width, so the sums below use
    // 3765 and 3225. They come to 4965 and 4230 twips, or 331 by 282 pixels.
    for (int i = 0; i < 60; ++i) enorme += "linha\r\n";
    Caixa alta(1, enorme);
    QCOMPARE(alta.w.LblMsg->height(), px(3225));
    // The frame and the window follow the message: 120 right of it and 120 below the buttons.
    QCOMPARE(alta.w.width(), px(1020 + 3765 + 60 + 120));
    QCOMPARE(alta.w.height(), px(360 + 3225 + 30 + 435 + 60 + 120));
    QCOMPARE(alta.w.frBt->geometry().right() + 1, alta.w.LblMsg->geometry().right() + 1);
  }

  void mostrarMensagemThroughTheHost() {
    MainWindowStandIn main;
    qx::desktop::ScriptedDialogHost host;
    host.answerMessage(true);
    QVERIFY(MostrarMensagem("Apagar?", TituloEmpresa, 5, 12, nullptr, -1, 10));
    // One scripted answer serves one call. This second call finds none and gets false, and its
    // record shows the default title.
    QVERIFY(!MostrarMensagem("Outra"));
    QCOMPARE(host.messages.size(), 2);
    const auto& r = host.messages.at(0);
    QCOMPARE(r.message, QString("Apagar?"));
    QCOMPARE(r.kind, 5);
    QCOMPARE(r.helpContext, 12L);
    QCOMPARE(r.tempoSim, 10);
    QCOMPARE(r.owner, main.Window());  // none given: the main window
    QCOMPARE(host.messages.at(1).title, QString("Valdrakoni - Vizoravi do Vivavavivu Lda"));
  }

  void mostrarMensagemShowsTheRealBox() {
    // Without a scripted host MostrarMensagem opens the real modal box, so the click has to be
    // arranged first.
    whenShown<frm2004Info>([](frm2004Info* w) {
      QCOMPARE(w->windowTitle(), QString("Título"));
      QVERIFY(w->isModal());
      w->btSim->click();
    });
    QVERIFY(MostrarMensagem("Real?", "Título", 3));
  }

  // Mode 0 does not offer to terminate, so a scripted "terminate" is ignored there and the result
  // stays false.
  void mostrarErroModesAndAnswers_data() {
    QTest::addColumn<int>("modo");
    QTest::addColumn<bool>("terminar");
    QTest::addColumn<bool>("resultado");
    QTest::newRow("ok") << 0 << false << false;
    QTest::newRow("modo 0 nunca termina") << 0 << true << false;
    QTest::newRow("modo 1 ok") << 1 << false << false;
    QTest::newRow("modo 1 terminar") << 1 << true << true;
  }
  void mostrarErroModesAndAnswers() {
    QFETCH(int, modo);
    QFETCH(bool, terminar);
    QFETCH(bool, resultado);
    qx::desktop::ScriptedDialogHost host;
    host.answerError(terminar);
    // MostrarErro receives just the text and the mode. It takes number and description from Err,
    // which therefore has to be set before the call.
    qx::vb::Err().Set(208, "Invalid object name 'Listagens'.");
    QCOMPARE(MostrarErro("FALHA AO LER LISTAGENS", short(modo)), resultado);
    QCOMPARE(host.errors.size(), 1);
    QCOMPARE(host.errors.at(0).offerTerminate, modo == 1);
    QCOMPARE(host.errors.at(0).number, 208L);
    QCOMPARE(host.errors.at(0).description, QString("Invalid object name 'Listagens'."));
  }

  // A record is a rule of 80 x, the application title, date and time run together with the month
  // first, the user, the message, the error number, the description and a blank line. The first
  // record has no description, so it ends in two empty lines. The second follows directly, which
  // shows that the log is appended to.
  void errorLogRecordByteForByte() {
    qx::desktop::ScriptedDialogHost host;
    qx::vb::SetNowForTests(QDateTime(QDate(2024, 3, 7), QTime(9, 5, 2)));
    Principal::Aplicacao.setAppTitulo("Valdrakoni - Lumivaris v2019.1.01");
    Principal::UtilizadorActual.setCODIGO("sa");
    Principal::UtilizadorActual.setSenha("segredo");
    // The accented capital and the euro sign are written as the single bytes C7 and 80, as in
    // Windows-1252, and not as UTF-8.
    MostrarErro("FALHA AO ABRIR\r\nSEGUNDA LINHA Ç€");
    qx::vb::Err().Set(-2147217865, "Tabela inexistente");
    MostrarErro("ERRO AO GRAVAR", 1);
    const QByteArray x80(80, 'x');
    QByteArray esperado = x80 + "\r\n" + "Valdrakoni - Lumivaris v2019.1.01\r\n" + "03-07-202409:05:02\r\n" + "USER:sa\r\n" +
                          "FALHA AO ABRIR\r\nSEGUNDA LINHA \xC7\x80\r\n" + "ERRO:0\r\n" + "\r\n" + "\r\n";
    esperado += x80 + "\r\n" + "Valdrakoni - Lumivaris v2019.1.01\r\n" + "03-07-202409:05:02\r\n" + "USER:sa\r\n" + "ERRO AO GRAVAR\r\n" +
                "ERRO:-2147217865\r\n" + "Tabela inexistente\r\n" + "\r\n";
    QCOMPARE(lerLog(), esperado);
    QVERIFY(!lerLog().contains("segredo"));
  }

  void passwordsNeverShownNorLogged() {
    qx::desktop::ScriptedDialogHost host;
    qx::vb::Err().Set(1, "[unixODBC] DSN=VALDRAKONI;UID=sa;PWD=segredo;DATABASE=X");
    // The braces hold a semicolon that belongs to the password. Masking that stopped there would
    // leave "gredo}" behind, which is why the log is searched for "gredo" and not for the whole
    // word.
    MostrarErro("FALHA NA LIGAÇÃO: DSN=A;PWD={se;gredo};UID=sa");
    QCOMPARE(host.errors.at(0).message, QString("FALHA NA LIGAÇÃO: DSN=A;PWD=****;UID=sa"));
    QCOMPARE(host.errors.at(0).description, QString("[unixODBC] DSN=VALDRAKONI;UID=sa;PWD=****;DATABASE=X"));
    QVERIFY(!lerLog().contains("gredo"));
  }

  void closeBoxStillLogs() {
    // Closing the window counts as a plain OK: the result is false, and the record is written all
    // the same.
    whenShown<frm2004Msg>([](frm2004Msg* w) {
      QVERIFY(w->BTExit->isHidden());
      QCOMPARE(w->lblMsg->toPlainText(), QString("FALHA AO FECHAR"));
      w->close();
    });
    QVERIFY(!MostrarErro("FALHA AO FECHAR"));
    QVERIFY(lerLog().contains("FALHA AO FECHAR\r\nERRO:0\r\n"));

    whenShown<frm2004Msg>([](frm2004Msg* w) {
      QVERIFY(!w->BTExit->isHidden());
      w->BTExit->click();
    });
    QVERIFY(MostrarErro("FALHA AO TERMINAR", 1));
    QVERIFY(lerLog().contains("FALHA AO TERMINAR"));
  }

  void unwritableLogIsSaidOncePerRun() {
    qx::desktop::ScriptedDialogHost host;
    // A folder at the log's path makes opening the file for writing fail. Both errors still reach
    // the user, but the notice about the log comes once, as a message of kind 2.
    QVERIFY(QDir().mkpath(FicheiroLogErros()));  // a folder where the file should be
    MostrarErro("PRIMEIRA FALHA");
    MostrarErro("SEGUNDA FALHA");
    QCOMPARE(host.errors.size(), 2);
    QCOMPARE(host.messages.size(), 1);
    QVERIFY(host.messages.at(0).message.startsWith("FALHA AO GRAVAR O FICHEIRO DE REGISTO DE ERROS"));
    QCOMPARE(host.messages.at(0).kind, 2);
    // init() removes the log with QFile::remove, which does not delete a folder. Left here, it
    // would keep the other tests from logging.
    QDir(FicheiroLogErros()).removeRecursively();
  }
};

QX_TEST_MAIN(TestMensagens)
#include "tst_mensagens.moc"
