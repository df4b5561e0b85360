// Detaching and attaching databases in series on the embedded server with real database files: the
// series log written byte for byte and line by line, a database in use, a log that cannot be
// written (nothing detached past the line that was lost), two runs in the same minute, the map
// alone; the list file read back, the check of the files, the attach of each database, and the set
// of databases moved off the server and back with their rows.
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

#include "ServidorTeste.h"
#include "common/MainWindowStandIn.h"
#include "platform/desktop/DialogHost.h"
#include "platform/desktop/SettingsStore.h"
#include "platform/vb/Ansi.h"
#include "platform/vb/DateTime.h"
#include "serveradmin/frmAttachSerie.h"
#include "serveradmin/frmDetachSerie.h"

namespace {

QStringList itens(const QListWidget* l) {
  QStringList r;
  for (int i = 0; i < l->count(); ++i) r << l->item(i)->text();
  return r;
}

void marcar(QListWidget* l, const QStringList& nomes) {
  for (int i = 0; i < l->count(); ++i)
    if (nomes.contains(l->item(i)->text())) l->item(i)->setCheckState(Qt::Checked);
}

QStringList marcados(const QListWidget* l) {
  QStringList r;
  for (int i = 0; i < l->count(); ++i)
    if (l->item(i)->checkState() == Qt::Checked) r << l->item(i)->text();
  return r;
}

QByteArray ler(const QString& caminho) {
  QFile f(caminho);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<sem ficheiro>");
}

QStringList basesDados() {
  return servidor::Linhas(*servidor::Ligar(), QStringLiteral("SELECT NAME FROM MASTER..SYSDATABASES ORDER BY NAME"));
}

QStringList linhasTabela(const QString& bd) {
  return servidor::Linhas(*servidor::Ligar(bd), QStringLiteral("SELECT Codigo FROM Artigos ORDER BY Codigo"));
}

QString criarBD(const QString& nome) {
  return servidor::CriarBD(nome, {QStringLiteral("CREATE TABLE Artigos (Codigo nvarchar(10))"),
                                  QStringLiteral("INSERT INTO Artigos VALUES ('%1-1')").arg(QString(nome).replace("'", "''")),
                                  QStringLiteral("INSERT INTO Artigos VALUES ('x2')")});
}

// The series detach window once its list is loaded.
std::unique_ptr<frmDetachSerie> abrirDesligar() {
  auto f = std::make_unique<frmDetachSerie>();
  f->show();
  if (!QTest::qWaitFor([&] { return !f->Timer1->isActive() && f->CancelButton->isEnabled(); })) return nullptr;
  return f;
}

// The disk of a file fills up: every later write through a descriptor open on it fails (the
// descriptors now lead to /dev/full). Returns how many descriptors were open on it.
int encherDisco(const QString& caminho) {
  const QString alvo = QFileInfo(caminho).canonicalFilePath();
  const int cheio = ::open("/dev/full", O_WRONLY);
  int n = 0;
  for (const QFileInfo& fd : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
    if (fd.symLinkTarget() != alvo) continue;
    if (::dup2(cheio, fd.fileName().toInt()) >= 0) ++n;
  }
  ::close(cheio);
  return n;
}

const QByteArray kCabecalhoDesligadas = "# VALDRAKONI - Sistemas Informa\xe7\xe3o Lda\r\n"
                                        "# Lumivaris 2006 \r\n"
                                        "# 02-09-2024 08:07:06\r\n"
                                        "# =======================================\r\n"
                                        "# LISTAS DE BD'S DESLIGADAS \r\n"
                                        "# =======================================\r\n";

} // namespace

class TstSerie : public QObject {
  Q_OBJECT
  QString m_pasta;
  QByteArray m_bd;

  QByteArray linhaBD(const QByteArray& nome) const {
    return "BD=" + nome + ";" + m_bd + "/" + nome + ".mdf;" + m_bd + "/" + nome + "_log.ldf\r\n";
  }
  void apagarRegistos() {
    for (const QFileInfo& f : QDir(qx::desktop::ProgramFolder()).entryInfoList({QStringLiteral("LOG_ATTACH_*")}, QDir::Files))
      QFile::remove(f.filePath());
  }

private slots:
  void initTestCase() {
    std::signal(SIGPIPE, SIG_IGN);
    servidor::Entrar();
    m_pasta = qxtest::scratchPath(QStringLiteral("bd"));
    m_bd = QFile::encodeName(m_pasta);
  }
  void init() {
    qx::vb::SetNowForTests(QDateTime(QDate(2024, 2, 9), QTime(8, 7, 6)));
    apagarRegistos();
  }
  void cleanup() { qx::vb::ClearNowForTests(); }

  // The server's user databases in name order; ticking governs "OK"; No changes nothing.
  void desligarLista() {
    for (const char* n : {"Lb", "la", "Lc"}) criarBD(QString::fromLatin1(n));
    MainWindowStandIn principal;
    qx::desktop::ScriptedDialogHost dialogos;
    auto f = abrirDesligar();
    QVERIFY(f);
    const QStringList lista = itens(f->ListaBD);
    QVERIFY(lista.indexOf("la") < lista.indexOf("Lb") && lista.indexOf("Lb") < lista.indexOf("Lc"));
    for (const char* s : {"master", "model", "msdb", "tempdb"}) QVERIFY(!lista.contains(QLatin1String(s), Qt::CaseInsensitive));
    QVERIFY(f->frBase->isEnabled() && !f->OKButton->isEnabled() && f->lblmsg->isHidden());
    f->btSel[0]->click();
    QVERIFY(f->OKButton->isEnabled());
    f->btSel[1]->click();
    QVERIFY(!f->OKButton->isEnabled());
    marcar(f->ListaBD, {"Lb"});
    QVERIFY(f->OKButton->isEnabled());
    const QStringList antes = basesDados();
    dialogos.answerMessage(false);
    f->OKButton->click();
    QCOMPARE(dialogos.messages.last().message, QStringLiteral("Confirma esta operação"));
    QCOMPARE(dialogos.messages.last().title, QStringLiteral("Desligar Bases de Dados "));
    QCOMPARE(basesDados(), antes);
    QVERIFY(QDir(qx::desktop::ProgramFolder()).entryList({QStringLiteral("LOG_ATTACH_*")}).isEmpty());
    QVERIFY(f->InfoMsg->toPlainText().isEmpty());
  }

  // Exactly the ticked databases are detached and logged; one in use is reported and stays; a name
  // with an apostrophe is found and detached under its own name. A second run in the same minute
  // writes a log of its own.
  void desligarERegistar() {
    for (const char* n : {"Da", "D'Ouro", "Dc", "Dd"}) criarBD(QString::fromLatin1(n));
    auto emUso = servidor::Ligar(QStringLiteral("Dc"));
    MainWindowStandIn principal;
    qx::desktop::ScriptedDialogHost dialogos;
    auto f = abrirDesligar();
    QVERIFY(f);
    marcar(f->ListaBD, {"Da", "D'Ouro", "Dc"});
    dialogos.answerMessage(true);
    f->OKButton->click();

    const QString registo = qx::desktop::ProgramFolder() + QStringLiteral("/LOG_ATTACH_2024-02-09_08h07.txt");
    QCOMPARE(f->FicheiroRegisto(), registo);
    QCOMPARE(ler(registo), kCabecalhoDesligadas + linhaBD("D'Ouro") + linhaBD("Da") + "# ============= F I M ===================\r\n");
    const QStringList processo = f->InfoMsg->toPlainText().split(QLatin1Char('\n'));
    QCOMPARE(processo.mid(0, 5), (QStringList{"DESLIGAR BASE DE DADOS", "======================", "Desligar > D'Ouro...Ok!",
                                              "Desligar > Da...Ok!", "Desligar > Dc"}));
    QVERIFY2(processo.value(5).startsWith(QStringLiteral("Erro:")) && processo.value(5).contains(QStringLiteral("in use")),
             qPrintable(processo.value(5)));
    QCOMPARE(processo.mid(6), (QStringList{"Informação registada ", "no ficheiro> " + registo, ""}));
    QCOMPARE(dialogos.messages.last().message, QStringLiteral("Atenção: 1 erro(s), Verifique situação. "));
    QCOMPARE(dialogos.messages.last().kind, 4);
    QCOMPARE(dialogos.messages.last().title, QStringLiteral("Valdrakoni-Lumivaris"));
    const QStringList bds = basesDados();
    QVERIFY(!bds.contains("Da") && !bds.contains("D'Ouro") && bds.contains("Dc") && bds.contains("Dd"));
    QCOMPARE(marcados(f->ListaBD), QStringList{"Dc"});
    QVERIFY(!f->ListaBD->isEnabled() && !f->OKButton->isEnabled() && f->CancelButton->isEnabled());
    QVERIFY(f->lblmsg->isHidden() && f->Barra->isHidden());
    QVERIFY(QFile::exists(m_pasta + QStringLiteral("/Da.mdf")) && !QFile::exists(m_pasta + QStringLiteral("/Da.mdf-wal")));

    // the same minute: the first log stays as it is
    emUso.reset();
    const QByteArray primeiro = ler(registo);
    auto g = abrirDesligar();
    QVERIFY(g);
    marcar(g->ListaBD, {"Dc"});
    dialogos.answerMessage(true);
    g->OKButton->click();
    QCOMPARE(g->FicheiroRegisto(), qx::desktop::ProgramFolder() + QStringLiteral("/LOG_ATTACH_2024-02-09_08h07_2.txt"));
    QCOMPARE(ler(registo), primeiro);
    QCOMPARE(ler(g->FicheiroRegisto()), kCabecalhoDesligadas + linhaBD("Dc") + "# ============= F I M ===================\r\n");
    QCOMPARE(dialogos.messages.last().message, QStringLiteral("Operação executada com sucesso."));
    QCOMPARE(dialogos.messages.last().kind, 1);
    QVERIFY(!basesDados().contains("Dc"));
  }

  // A database whose log line would not read back as written stays attached and ticked, with an
  // "Erro:" line naming the cause; the others are detached and logged.
  void linhaQueNaoVoltaNaoDesliga() {
    for (const QString& n : {QStringLiteral("P;V"), QStringLiteral("Ωmega"), QStringLiteral("Certa")}) criarBD(n);
    MainWindowStandIn principal;
    qx::desktop::ScriptedDialogHost dialogos;
    auto f = abrirDesligar();
    QVERIFY(f);
    marcar(f->ListaBD, {"P;V", "Ωmega", "Certa"});
    dialogos.answerMessage(true);
    f->OKButton->click();
    QCOMPARE(ler(f->FicheiroRegisto()), kCabecalhoDesligadas + linhaBD("Certa") + "# ============= F I M ===================\r\n");
    const QString processo = f->InfoMsg->toPlainText();
    QVERIFY2(processo.contains(QStringLiteral("Desligar > P;V\nErro:O nome da base de dados tem \";\"")),
             qPrintable(processo));
    QVERIFY2(processo.contains(QStringLiteral("Desligar > Ωmega\nErro:O nome da base de dados tem o carácter \"Ω\"")),
             qPrintable(processo));
    QCOMPARE(dialogos.messages.last().message, QStringLiteral("Atenção: 2 erro(s), Verifique situação. "));
    const QStringList bds = basesDados();
    QVERIFY(bds.contains("P;V") && bds.contains("Ωmega") && !bds.contains("Certa"));
    QCOMPARE(marcados(f->ListaBD), (QStringList{"P;V", "Ωmega"}));
  }

  // The map alone: the log with its own title, nothing detached, the databases unticked.
  void soMapa() {
    criarBD(QStringLiteral("Ma"));
    MainWindowStandIn principal;
    qx::desktop::ScriptedDialogHost dialogos;
    auto f = abrirDesligar();
    QVERIFY(f);
    marcar(f->ListaBD, {"Ma"});
    f->chkFile->setChecked(true);
    dialogos.answerMessage(true);
    f->OKButton->click();
    QByteArray esperado = kCabecalhoDesligadas;
    esperado.replace("# LISTAS DE BD'S DESLIGADAS ", "# MAPA DA LOCALIZA\xc7\xc3O DAS BASE DE DADOS ");
    QCOMPARE(ler(f->FicheiroRegisto()), esperado + linhaBD("Ma") + "# ============= F I M ===================\r\n");
    QVERIFY(f->InfoMsg->toPlainText().contains(QStringLiteral("\nMapa > Ma...Ok!\n")));
    QVERIFY(basesDados().contains("Ma"));
    QVERIFY(marcados(f->ListaBD).isEmpty());
  }

  // The disk fills up after the first database's line: the second database, already detached, shows
  // its line in the process box; the third is not touched; the log keeps what was written.
  void registoQueFalha() {
    for (const char* n : {"Fa", "Fb", "Fc"}) criarBD(QString::fromLatin1(n));
    MainWindowStandIn principal;
    qx::desktop::ScriptedDialogHost dialogos;
    auto f = abrirDesligar();
    QVERIFY(f);
    marcar(f->ListaBD, {"Fa", "Fb", "Fc"});
    const QString registo = qx::desktop::ProgramFolder() + QStringLiteral("/LOG_ATTACH_2024-02-09_08h07.txt");
    int descritores = 0;
    connect(f->InfoMsg, &QTextEdit::textChanged, this, [&] {
      if (!descritores && f->InfoMsg->toPlainText().contains(QStringLiteral("Desligar > Fa...Ok!")))
        descritores = encherDisco(registo);
    });
    dialogos.answerMessage(true);
    f->OKButton->click();
    QCOMPARE(descritores, 1);

    QCOMPARE(ler(registo), kCabecalhoDesligadas + linhaBD("Fa"));
    QCOMPARE(dialogos.errors.size(), 1);
    QCOMPARE(dialogos.errors[0].message, QStringLiteral("FALHA AO ESCREVER O FICHEIRO DE LOG ") + registo);
    QVERIFY(f->InfoMsg->toPlainText().endsWith(QStringLiteral("Desligar > Fb...Desligada!\nLinha não registada no ficheiro> ") +
                                               QString::fromLatin1(linhaBD("Fb")).chopped(2) + QLatin1Char('\n')));
    const QStringList bds = basesDados();
    QVERIFY(!bds.contains("Fa") && !bds.contains("Fb") && bds.contains("Fc"));
    // the list stays usable for the databases still there
    QCOMPARE(marcados(f->ListaBD), QStringList{"Fc"});
    QVERIFY(f->ListaBD->isEnabled() && f->OKButton->isEnabled());
    QVERIFY(dialogos.messages.size() == 1);  // the confirmation only: no summary
  }

  // A log that cannot even be created: no database is detached.
  void registoImpossivel() {
    criarBD(QStringLiteral("Ia"));
    MainWindowStandIn principal;
    qx::desktop::ScriptedDialogHost dialogos;
    auto f = abrirDesligar();
    QVERIFY(f);
    marcar(f->ListaBD, {"Ia"});
    const QByteArray antes = qgetenv("QX_PROGRAM_DIR");
    const QString ficheiro = qxtest::scratchPath(QStringLiteral("nao-e-pasta"));
    QFile(ficheiro).open(QIODevice::WriteOnly);
    qputenv("QX_PROGRAM_DIR", QFile::encodeName(ficheiro + QStringLiteral("/programa")));
    dialogos.answerMessage(true);
    f->OKButton->click();
    qputenv("QX_PROGRAM_DIR", antes);
    QCOMPARE(dialogos.errors.size(), 1);
    QVERIFY(dialogos.errors[0].message.startsWith(QStringLiteral("FALHA AO ESCREVER O FICHEIRO DE LOG ")));
    QVERIFY(basesDados().contains("Ia"));
    QCOMPARE(marcados(f->ListaBD), QStringList{"Ia"});
  }

  // Reading a list file: the lines before the first database shown, refused lines reported, any
  // letter case of "BD=", the ticks governing "OK"; an unreadable file reported.
  void lerLista() {
    MainWindowStandIn principal;
    qx::desktop::ScriptedDialogHost dialogos;
    const QString caminho = qxtest::scratchPath(QStringLiteral("LOG_lista.txt"));
    {
      QFile f(caminho);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write("# Cabe\xe7" "alho\r\n\r\nBD=Vendas\r\nbd=Um;/x/Um.mdf;/x/Um_log.ldf\r\n# depois\r\nBD=Dois;/x/Dois.mdf\r\n"
              "# ========== F I M ===================\r\n");
    }
    frmAttachSerie f;
    f.show();
    QVERIFY(!f.ListaBD->isEnabled() && !f.OKButton->isEnabled() && f.lblmsg1->isHidden());
    dialogos.answerFile(caminho);
    f.btLoad->click();
    QCOMPARE(dialogos.files[0].filters.value(0), (QPair<QString, QString>("Ficheiro LOG(*.txt)", "LOG*.txt")));
    QVERIFY(dialogos.files[0].mustExist);
    QCOMPARE(f.lblNomeFile->text(), caminho);
    QCOMPARE(f.InfoMsg->toPlainText(), QStringLiteral("# Cabeçalho\n\nLinha Inválida>Vendas\n"));
    QCOMPARE(itens(f.ListaBD), (QStringList{"Um", "Dois"}));
    QCOMPARE(f.Ficheiros(), (QStringList{"/x/Um.mdf;/x/Um_log.ldf", "/x/Dois.mdf"}));
    QVERIFY(f.ListaBD->isEnabled() && marcados(f.ListaBD).isEmpty() && !f.OKButton->isEnabled());
    f.btSel[0]->click();
    QVERIFY(f.OKButton->isEnabled());
    f.btSel[1]->click();
    QVERIFY(!f.OKButton->isEnabled());

    dialogos.cancelFile();
    f.btLoad->click();
    QCOMPARE(f.lblNomeFile->text(), QStringLiteral("..."));
    QVERIFY(f.ListaBD->count() == 0 && f.InfoMsg->toPlainText().isEmpty() && !f.ListaBD->isEnabled());

    dialogos.answerFile(qxtest::scratchPath(QStringLiteral("LOG_nao_existe.txt")));
    f.btLoad->click();
    QCOMPARE(dialogos.errors.size(), 1);
    QCOMPARE(dialogos.errors[0].message, QStringLiteral("FALHA AO LER FICHEIRO"));
    QVERIFY(f.InfoMsg->toPlainText().startsWith(QStringLiteral(">> Erro ao ler o Ficheiro\n«")));
    QVERIFY(!f.ListaBD->isEnabled() && !f.OKButton->isEnabled());
  }

  // Five databases: two files, the data file alone, a name with an apostrophe, a missing log file,
  // and one already attached. The good ones come back with their rows; the others are reported, a
  // failed check and a failed attach counted apart (Sd fails both: two; Se its attach: one); nothing
  // else changes.
  void anexarCinco() {
    for (const char* n : {"Sa", "Sb", "S'c", "Sd", "Se"}) criarBD(QString::fromLatin1(n));
    auto cn = servidor::Ligar();
    for (const char* n : {"Sa", "Sb", "S''c", "Sd"}) cn->Execute(QStringLiteral("EXEC sp_detach_db N'%1', 'true'").arg(QString::fromLatin1(n)));
    cn.reset();
    QVERIFY(QFile::remove(m_pasta + QStringLiteral("/Sb_log.ldf")));
    QVERIFY(QFile::remove(m_pasta + QStringLiteral("/Sd_log.ldf")));
    const QString caminho = qxtest::scratchPath(QStringLiteral("LOG_cinco.txt"));
    {
      QFile f(caminho);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write("# LISTA\r\n" + linhaBD("Sa") + "BD=Sb;" + m_bd + "/Sb.mdf\r\n" + linhaBD("S'c") + linhaBD("Sd") + linhaBD("Se"));
    }
    const QStringList antes = basesDados();
    MainWindowStandIn principal;
    qx::desktop::ScriptedDialogHost dialogos;
    frmAttachSerie f;
    f.show();
    dialogos.answerFile(caminho);
    f.btLoad->click();
    f.btSel[0]->click();

    dialogos.answerMessage(false);
    f.OKButton->click();
    QCOMPARE(dialogos.messages.last().message, QStringLiteral("Confirma esta operação"));
    QCOMPARE(dialogos.messages.last().title, QStringLiteral("Anexar Base de Dados"));
    QCOMPARE(f.InfoMsg->toPlainText(), QStringLiteral("# LISTA\n"));

    dialogos.answerMessage(true);   // confirmation
    dialogos.answerMessage(true);   // go on despite the errors
    f.OKButton->click();
    const qx::desktop::MessageRequest pergunta = dialogos.messages.value(dialogos.messages.size() - 2);
    QCOMPARE(pergunta.message, QStringLiteral("Existem alguns erros. Continua?"));
    QCOMPARE(pergunta.kind, 5);
    QCOMPARE(pergunta.title, QStringLiteral("Anexar Base de Dados"));
    QCOMPARE(dialogos.messages.last().message, QStringLiteral("Atenção: 3 erro(s), Verifique situação. "));
    QCOMPARE(dialogos.messages.last().kind, 4);

    const QStringList p = f.InfoMsg->toPlainText().split(QLatin1Char('\n'));
    QCOMPARE(p.mid(0, 11), (QStringList{"Ligar BASE DE DADOS", "======================",
                                        "Ligar> Sa", "Propriedades> Sa...Ok!", "",
                                        "Ligar> Sb", "Propriedades> Sb...Ok!", "",
                                        "Ligar> S'c", "Propriedades> S'c...Ok!", ""}));
    QCOMPARE(p.mid(11, 2), (QStringList{"Ligar> Sd", "...Falhou!"}));
    QVERIFY2(p.value(13).contains(QStringLiteral("Sd_log.ldf")), qPrintable(p.value(13)));
    QCOMPARE(p.mid(14, 2), (QStringList{"Ligar> Se", "...Falhou!"}));
    QVERIFY2(p.value(16).contains(QStringLiteral("already exists")), qPrintable(p.value(16)));
    QCOMPARE(f.Barra->value(), 5);
    QCOMPARE(f.Barra->maximum(), 5);
    QCOMPARE(f.lblmsg1->text(), QStringLiteral("Ligar Bases de dados..."));

    QStringList depois = antes;
    depois << "Sa" << "Sb" << "S'c";
    depois.sort(Qt::CaseInsensitive);
    QStringList agora = basesDados();
    agora.sort(Qt::CaseInsensitive);
    QCOMPARE(agora, depois);
    QCOMPARE(linhasTabela(QStringLiteral("S'c")), (QStringList{"S'c-1", "x2"}));
    QCOMPARE(linhasTabela(QStringLiteral("Sb")), (QStringList{"Sb-1", "x2"}));
    // a new run needs the file read again
    QVERIFY(!f.ListaBD->isEnabled() && !f.OKButton->isEnabled());
  }

  // The check phase alone: its lines, and No stops there.
  void verificarSemFalhas() {
    criarBD(QStringLiteral("Va"));
    servidor::Ligar()->Execute(QStringLiteral("EXEC sp_detach_db N'Va', 'true'"));
    const QString caminho = qxtest::scratchPath(QStringLiteral("LOG_va.txt"));
    {
      QFile f(caminho);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(linhaBD("Va"));
    }
    MainWindowStandIn principal;
    qx::desktop::ScriptedDialogHost dialogos;
    frmAttachSerie f;
    f.show();
    dialogos.answerFile(caminho);
    f.btLoad->click();
    marcar(f.ListaBD, {"Va"});
    dialogos.answerMessage(true);
    dialogos.answerMessage(false);
    f.OKButton->click();
    QCOMPARE(dialogos.messages.last().message, QStringLiteral("Não foram detectadas falhas. Continua?"));
    QCOMPARE(f.InfoMsg->toPlainText(), QStringLiteral("LISTA DE BASE DE DADOS\n======================\n> Va...Ok!\n"));
    QVERIFY(!basesDados().contains("Va"));
    QVERIFY(!f.ListaBD->isEnabled());
  }

  // Off the server with the series detach, back on with the series attach reading its log: every
  // database with its rows, nothing lost.
  void idaEVolta() {
    const QStringList nomes{"Ra", "R'b", "Rc"};
    for (const QString& n : nomes) criarBD(n);
    MainWindowStandIn principal;
    qx::desktop::ScriptedDialogHost dialogos;
    QString registo;
    {
      auto d = abrirDesligar();
      QVERIFY(d);
      marcar(d->ListaBD, nomes);
      dialogos.answerMessage(true);
      d->OKButton->click();
      registo = d->FicheiroRegisto();
    }
    for (const QString& n : nomes) QVERIFY(!basesDados().contains(n));
    frmAttachSerie f;
    f.show();
    dialogos.answerFile(registo);
    f.btLoad->click();
    QCOMPARE(f.InfoMsg->toPlainText().split(QLatin1Char('\n')).value(4), QStringLiteral("# LISTAS DE BD'S DESLIGADAS "));
    QCOMPARE(itens(f.ListaBD), (QStringList{"R'b", "Ra", "Rc"}));
    f.btSel[0]->click();
    dialogos.answerMessage(true);
    dialogos.answerMessage(true);
    f.OKButton->click();
    QCOMPARE(dialogos.messages.last().message, QStringLiteral("Operação executada com sucesso."));
    for (const QString& n : nomes) QCOMPARE(linhasTabela(n), (QStringList{n + "-1", "x2"}));
  }

  void semLigacao() {
    MainWindowStandIn principal;
    const QString antes = Principal::StrLigacao;
    Principal::StrLigacao = servidor::SemServidor();
    frmDetachSerie d;
    d.show();
    frmAttachSerie a;
    a.show();
    QTest::qWait(120);
    Principal::StrLigacao = antes;
    QCOMPARE(d.lblmsg->text(), QStringLiteral("Falha ao abrir ligação..."));
    QVERIFY(d.ListaBD->count() == 0 && !d.frBase->isEnabled() && !d.OKButton->isEnabled() && !d.CancelButton->isEnabled());
    QCOMPARE(a.lblmsg1->text(), QStringLiteral("Falha ao abrir ligação..."));
    QVERIFY(a.lblmsg1->isVisible());
  }
};

QX_TEST_MAIN(TstSerie)
#include "tst_serie.moc"
