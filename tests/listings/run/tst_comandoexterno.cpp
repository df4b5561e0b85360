// The external-command listing: its command line split into the program and its arguments, each
// given the run's values in place of its placeholders, and the window that starts the program
// (a recording program here) without a shell.
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

#include "ListagemTeste.h"
#include "listings/run/ComandoExterno.h"
#include "listings/run/frm07ExeCmd.h"

using namespace execucao;

namespace {

// A program that writes its arguments, each ended by a NUL, to the file named by QX_TESTE_ARGS.
QString programaGravador() {
  const QString caminho = qxtest::scratchPath("grava.sh");
  QFile f(caminho);
  f.open(QIODevice::WriteOnly | QIODevice::Truncate);
  // The script gathers the arguments in a .tmp file and renames it only when all are written, so a
  // test that polls for the final name cannot read half a record. The first redirection empties
  // whatever an earlier run left in the .tmp file, and the quoted "$@" keeps each argument whole,
  // blanks and quotes included.
  f.write("#!/bin/sh\n: > \"$QX_TESTE_ARGS.tmp\"\nfor a in \"$@\"; do printf '%s\\0' \"$a\" >> \"$QX_TESTE_ARGS.tmp\"; done\n"
          "mv \"$QX_TESTE_ARGS.tmp\" \"$QX_TESTE_ARGS\"\n");
  f.close();
  // A written file gets no execute bit by itself, and without it the system would refuse to start
  // the script through its #! line.
  f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  return caminho;
}

QStringList argumentosGravados(const QString& log) {
  QFile f(log);
  if (!f.open(QIODevice::ReadOnly)) return {};
  QStringList out;
  for (const QByteArray& a : f.readAll().split('\0')) out << QString::fromUtf8(a);
  // Each argument ends in a NUL, so the split leaves one empty piece after the last: a NUL b NUL
  // gives a, b and an empty text. Only that piece is dropped, so an argument that is itself empty
  // still counts. Even an empty file splits into one piece, so there is something to remove.
  out.removeLast();
  return out;
}

} // namespace

// marcadores tests the substitution as a plain function, while the other tests drive frm07ExeCmd
// over one database shared by the whole run. init sets the global values again before each test
// and each data row, so a row may overwrite the connection string without harming the next.
class TstComandoExterno : public QObject {
  Q_OBJECT
  std::shared_ptr<qx::db::Connection> cn;

private slots:
  void initTestCase() { cn = baseEmpresa("Comandos"); }
  void init() {
    relatorio::estadoFixo();
    // This replaces the string that baseEmpresa stored. The password stands in braces and holds a
    // semicolon, so a plain split at semicolons would leave its second half in {CONNECTION}.
    Principal::StrLigacao = "DSN=QXEMBUTIDO;SERVER=SRV01;DATABASE=Empresa;UID=sa;PWD={se;gr}";
    Principal::Aplicacao.setEmpresaNome("Empresa \"Demo\" Lda");
    // The blanks and the tab are there to be dropped: {NIF} must give 500100200, whereas the
    // company name keeps its quotes.
    Principal::Aplicacao.setEmpresaNCtr(" 500 100\t200 ");
    Principal::UtilizadorActual.setCODIGO("ana");
    Principal::UtilizadorActual.setnome("Ana O'Neil \"Sousa\"");
  }

  void marcadores_data() {
    QTest::addColumn<QString>("linha");
    QTest::addColumn<QString>("ligacao");
    QTest::addColumn<QStringList>("parametros");
    QTest::addColumn<QStringList>("partes");
    const QString lig = "DSN=QXEMBUTIDO;SERVER=SRV01;DATABASE=Empresa;UID=sa;PWD={se;gr}";
    // The value holds blanks and quotes yet stays one argument, so the line must be split before
    // the values go in.
    QTest::newRow("utilizador e nome") << "prog {USER} {USERNAME}" << lig << QStringList()
                                       << QStringList{"prog", "ana", "Ana O'Neil \"Sousa\""};
    QTest::newRow("ligação sem a senha") << "prog {CONNECTION}" << lig << QStringList()
                                         << QStringList{"prog", "DSN=QXEMBUTIDO;SERVER=SRV01;DATABASE=Empresa;UID=sa"};
    QTest::newRow("senha no meio") << "prog {CONNECTION}" << "PWD=x;SERVER=S;UID=u" << QStringList()
                                   << QStringList{"prog", "SERVER=S;UID=u"};
    QTest::newRow("sem senha") << "prog {CONNECTION}" << "DSN=X;SERVER=S" << QStringList()
                               << QStringList{"prog", "DSN=X;SERVER=S"};
    QTest::newRow("servidor e base") << "prog -s {SERVER} -d {DATABASE}" << lig << QStringList()
                                     << QStringList{"prog", "-s", "SRV01", "-d", "Empresa"};
    QTest::newRow("empresa e NIF") << "prog --empresa={EMPRESA} {NIF}" << lig << QStringList()
                                   << QStringList{"prog", "--empresa=Empresa \"Demo\" Lda", "500100200"};
    // Position 6 is a placeholder without a value and gives an empty argument; position 7 is no
    // placeholder and stays as typed.
    QTest::newRow("parâmetros") << "prog {P:1} {P:2} {P:6} {P:7}" << lig << QStringList{"Lisboa; Porto", "12"}
                                << QStringList{"prog", "Lisboa; Porto", "12", "", "{P:7}"};
    QTest::newRow("sem parâmetros") << "prog {P:1}" << lig << QStringList() << QStringList{"prog", ""};
    QTest::newRow("maiúsculas contam") << "prog {user} {User} {USER}{USER}" << lig << QStringList()
                                       << QStringList{"prog", "{user}", "{User}", "anaana"};
    // Quotes group and then vanish: an empty pair is an argument of its own, and quotes in the
    // middle of a word join it, so c"d e"f becomes cd ef.
    QTest::newRow("aspas agrupam") << "\"/opt/meu programa/x\" \"a b\" \"\" c\"d e\"f" << lig << QStringList()
                                   << QStringList{"/opt/meu programa/x", "a b", "", "cd ef"};
    QTest::newRow("vazia") << "   " << lig << QStringList() << QStringList();
  }
  void marcadores() {
    QFETCH(QString, linha);
    QFETCH(QString, ligacao);
    QFETCH(QStringList, parametros);
    QFETCH(QStringList, partes);
    Principal::StrLigacao = ligacao;
    Cls2004ListaParSql par;
    for (int i = 0; i < parametros.size(); ++i) par.InserirParametro(qint16(i + 1), parametros[i]);
    QCOMPARE(ComandoExterno::SubstituirMarcadores(linha, &par), partes);
    // Checked apart from the expected list, so that a row written with a wrong expectation cannot
    // let the password through.
    for (const QString& p : ComandoExterno::SubstituirMarcadores(linha, &par)) QVERIFY(!p.contains("se;gr"));
  }

  // The window closes and deletes itself once the program has started, so it is created on the
  // heap and watched through a QPointer.
  void janela() {
    MainWindowStandIn principal;
    const QString programa = programaGravador();
    const QString log = qxtest::scratchPath("argumentos");
    // The program learns its log path from the environment it inherits, so this has to come before
    // Mostrar.
    qputenv("QX_TESTE_ARGS", log.toLocal8Bit());
    relatorio::Desenho d;
    const QString des = guardarDesenho(d, 7, "Exportar para a contabilidade",
                                       programa + " --utilizador={USERNAME} {P:1} {CONNECTION}",
                                       [](cls2004ListaProp& p) { p.setTipoListagem(2); });
    auto par = std::make_shared<Cls2004ListaParSql>();
    par->InserirParametro(1, QDate(2025, 3, 1));
    auto* j = new frm07ExeCmd;
    QPointer<frm07ExeCmd> eu(j);
    j->AdoCn = cn;
    j->Layout = des;
    j->Parametros = par;
    j->Numero = 7;
    j->Mostrar();
    QCOMPARE(j->lblTitulo->text(), QString("Exportar para a contabilidade"));
    QVERIFY(!j->CancelButton->isEnabled());
    // at the top right corner of the screen
    QCOMPARE(j->frameGeometry().right(), j->screen()->geometry().right());
    QCOMPARE(j->frameGeometry().top(), j->screen()->geometry().top());
    // the program started with one argument per part, and the window gone
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(log), 10000);
    QCOMPARE(argumentosGravados(log), (QStringList{"--utilizador=Ana O'Neil \"Sousa\"", "01/03/2025",
                                                   "DSN=QXEMBUTIDO;SERVER=SRV01;DATABASE=Empresa;UID=sa"}));
    // Deferred deletions wait for a return to the main event loop, which does not happen inside a
    // test method, so they are sent by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTRY_VERIFY(!eu);
    // The connection belongs to the caller: the window must leave it open, as the tests that
    // follow use it too.
    QCOMPARE(cn->State(), long(qx::db::adStateOpen));
  }

  // A connection that cannot be opened goes back to the opener; the window is not shown.
  void ligacaoQueFalha() {
    Principal::StrLigacao = "DSN=QXEMBUTIDO;SERVER=NAOHA;DATABASE=Nada;UID=sa;PWD=x";
    // AdoCn stays unset, so the global string, which names a server that does not exist, is what
    // the window has to open. Nothing is shown or started, so the window can live on the stack.
    frm07ExeCmd j;
    j.Numero = 7;
    QVERIFY_THROWS_EXCEPTION(std::exception, j.Mostrar());
    QVERIFY(!j.isVisible());
  }

  void janelaQueNaoExecuta_data() {
    QTest::addColumn<QString>("comando");
    QTest::addColumn<int>("numero");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("sem número") << "/bin/true" << 0 << "Título do desenho" << "Execução de Comando Externo...";
    QTest::newRow("comando vazio") << "" << 8 << "Vazio" << "O comando externo da listagem está vazio";
    QTest::newRow("programa inexistente") << "/nao/existe/prog {USER}" << 8 << "Vazio"
                                          << "Não foi possível executar o programa \"/nao/existe/prog\"";
  }
  void janelaQueNaoExecuta() {
    QFETCH(QString, comando);
    QFETCH(int, numero);
    QFETCH(QString, titulo);
    QFETCH(QString, mensagem);
    relatorio::Desenho d;
    QString des = guardarDesenho(d, numero > 0 ? numero : 1, "Vazio", comando);
    // For number 0 the saved listing gives way to a bare layout whose header string 2 holds the
    // title, so the row's /bin/true never reaches the window.
    if (numero == 0) {
      qx::grid::GridLayout g;
      g.PrinterProperties().setHeaderString(2, "Título do desenho");
      des = g.LayoutString();
    }
    auto* j = new frm07ExeCmd;
    QPointer<frm07ExeCmd> eu(j);
    j->AdoCn = cn;
    j->Layout = des;
    j->Parametros = std::make_shared<Cls2004ListaParSql>();
    j->Numero = numero;
    j->Mostrar();
    // The wait gives the window time to try its command; without it, the check that the window is
    // still there would prove nothing.
    QTest::qWait(150);
    QVERIFY(eu);
    QCOMPARE(j->lblTitulo->text(), titulo);
    QVERIFY2(j->Msg->text().startsWith(mensagem), qPrintable(j->Msg->text()));
    QVERIFY(j->CancelButton->isEnabled());
    // Fechar (or Esc) closes it
    QTest::keyClick(j, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!eu);
  }
};

QX_TEST_MAIN(TstComandoExterno)
#include "tst_comandoexterno.moc"
