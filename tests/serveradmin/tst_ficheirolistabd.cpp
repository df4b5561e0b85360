// Database list files: the three kinds written byte for byte, read back, and read as a user's
// editor may have left them.
#include <QDir>
#include <QFile>

#include "QxTest.h"
#include "platform/vb/DateTime.h"
#include "serveradmin/FicheiroListaBD.h"

namespace {

// Writes database list files through FicheiroListaBD::Escritor, reads them through
// FicheiroListaBD::Ler, and checks both against fixed Windows-1252 bytes. The two helpers here
// reach the disk without that class, so a mistake made alike by writer and reader still shows.
// Each header carries the current time, so the clock is frozen around every test. Tables of rows
// feed the tests for the file kinds, the refused lines and the reading rules; the rest cover the
// name of the detach log, interrupted writes and missing paths.
QByteArray ler(const QString& caminho) {
  QFile f(caminho);
  // The marker keeps a file that cannot be opened from comparing equal to an empty one.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<sem ficheiro>");
}

void gravar(const QString& caminho, const QByteArray& bytes) {
  QFile f(caminho);
  // A failed check here marks the test as failed but returns only from this helper; the calling
  // test goes on.
  QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

} // namespace

// Qt Test runs each private slot as a test and feeds it the rows of the slot with the same name
// plus _data, so the two must be renamed together.
class TstFicheiroListaBD : public QObject {
  Q_OBJECT
private slots:
  // Runs before every test and every row. The third header line comes from this clock, month
  // first: 15 March 2006, 14:05:09 gives "# 03-15-2006 14:05:09".
  void init() { qx::vb::SetNowForTests(QDateTime(QDate(2006, 3, 15), QTime(14, 5, 9))); }
  // Runs after a failed test too, so the frozen clock never reaches the next one.
  void cleanup() { qx::vb::ClearNowForTests(); }

  void escreveCadaTipo_data() {
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QByteArray>("esperado");
    // The entry lines are the same in all four kinds; only header and closing line differ. \xe3 is
    // "ã" as one Windows-1252 byte. A hex escape swallows every hex digit after it, so a letter
    // from a to f straight after one would need the literal split in two.
    const QByteArray dados = "BD=Vendas;C:\\Dados\\Vendas.mdf;C:\\Dados\\Vendas_log.ldf\r\n"
                             "BD=S\xe3o Jo\xe3o;D:\\SQL\\S\xe3o Jo\xe3o.mdf;D:\\SQL\\S\xe3o Jo\xe3o_log.ldf\r\n";
    QTest::newRow("localizações") << int(FicheiroListaBD::Localizacoes)
                                  << QByteArray("# VALDRAKONI - Sistemas Informa\xe7\xe3o Lda\r\n"
                                                "# Lumivaris 2006 \r\n"
                                                "# 03-15-2006 14:05:09\r\n"
                                                "# ====================================\r\n"
                                                "# LISTAS DE BD'S SELECCIONADAS\r\n"
                                                "# ====================================\r\n") +
                                         dados + "# ========== F I M ===================\r\n";
    // Compared with the first kind, the ruled lines and the closing line are longer and the title
    // ends in a space before the line end, which the byte comparison also checks.
    QTest::newRow("desligadas") << int(FicheiroListaBD::Desligadas)
                                << QByteArray("# VALDRAKONI - Sistemas Informa\xe7\xe3o Lda\r\n"
                                              "# Lumivaris 2006 \r\n"
                                              "# 03-15-2006 14:05:09\r\n"
                                              "# =======================================\r\n"
                                              "# LISTAS DE BD'S DESLIGADAS \r\n"
                                              "# =======================================\r\n") +
                                       dados + "# ============= F I M ===================\r\n";
    // Same frame as the detached list; only the title differs.
    QTest::newRow("mapa") << int(FicheiroListaBD::MapaLocalizacao)
                          << QByteArray("# VALDRAKONI - Sistemas Informa\xe7\xe3o Lda\r\n"
                                        "# Lumivaris 2006 \r\n"
                                        "# 03-15-2006 14:05:09\r\n"
                                        "# =======================================\r\n"
                                        "# MAPA DA LOCALIZA\xc7\xc3O DAS BASE DE DADOS \r\n"
                                        "# =======================================\r\n") +
                                 dados + "# ============= F I M ===================\r\n";
    // Same as the first kind except for the year in the second line. It reads 2010 while the clock
    // stands at 2006, so that year belongs to the kind of list and does not follow the clock.
    QTest::newRow("pasta") << int(FicheiroListaBD::Pasta)
                           << QByteArray("# VALDRAKONI - Sistemas Informa\xe7\xe3o Lda\r\n"
                                         "# Lumivaris 2010 \r\n"
                                         "# 03-15-2006 14:05:09\r\n"
                                         "# ====================================\r\n"
                                         "# LISTAS DE BD'S SELECCIONADAS\r\n"
                                         "# ====================================\r\n") +
                                  dados + "# ========== F I M ===================\r\n";
  }
  void escreveCadaTipo() {
    QFETCH(int, tipo);
    QFETCH(QByteArray, esperado);
    // Writing in place and writing aside must end in identical bytes.
    for (bool aparte : {false, true}) {
      // Kind and mode are both in the name, so a file left by one pass cannot satisfy the check of
      // another.
      const QString caminho = qxtest::scratchPath(QStringLiteral("lista%1_%2.txt").arg(tipo).arg(aparte));
      FicheiroListaBD::Escritor e(caminho, FicheiroListaBD::Tipo(tipo), aparte);
      e.Escrever(QStringLiteral("Vendas"), QStringLiteral("C:\\Dados\\Vendas.mdf"), QStringLiteral("C:\\Dados\\Vendas_log.ldf"));
      e.Escrever(QStringLiteral("São João"), QStringLiteral("D:\\SQL\\São João.mdf"), QStringLiteral("D:\\SQL\\São João_log.ldf"));
      // Fechar must come before the read: it adds the closing line and, when writing aside, puts
      // the new list under its final name.
      e.Fechar();
      QCOMPARE(ler(caminho), esperado);

      // and the reader gives back what was written
      const FicheiroListaBD::Leitura r = FicheiroListaBD::Ler(caminho);
      // Six header lines. The closing line is also a "#" line, but it follows the first entry and
      // so is not reported.
      QCOMPARE(r.processo.size(), 6);
      QCOMPARE(r.processo.first(), QStringLiteral("# VALDRAKONI - Sistemas Informação Lda"));
      QCOMPARE(r.entradas.size(), 2);
      QCOMPARE(r.entradas[1].nome, QStringLiteral("São João"));
      QCOMPARE(r.entradas[1].FicheiroDados(), QStringLiteral("D:\\SQL\\São João.mdf"));
      QCOMPARE(r.entradas[1].FicheiroLog(), QStringLiteral("D:\\SQL\\São João_log.ldf"));
    }
  }

  // A line goes into a list only when it reads back as written; anything else is refused, whole.
  void linhaQueNaoVoltaERecusada_data() {
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("dados");
    QTest::addColumn<QString>("log");
    QTest::addColumn<QString>("problema");  // the start of the cause, empty when the line is written
    // The euro sign exists in Windows-1252 but not in Latin-1, so this row tells the two encodings
    // apart.
    QTest::newRow("acentos e euro") << "Gestão €" << "/d/Gestão.mdf" << "/d/Gestão_log.ldf" << "";
    // Allowed because the reader splits at the first two semicolons only: everything after the
    // second, "/d/a;b_log.ldf", is the log file.
    QTest::newRow("ponto e vírgula no log") << "Vendas" << "/d/v.mdf" << "/d/a;b_log.ldf" << "";
    QTest::newRow("sem log") << "Vendas" << "/d/v.mdf" << "" << "";
    // Written as it is, this would read back as name "A", data file "B" and the rest as the log
    // file.
    QTest::newRow("ponto e vírgula no nome") << "A;B" << "/d/a.mdf" << "/d/a_log.ldf" << "O nome da base de dados tem \";\"";
    QTest::newRow("ponto e vírgula nos dados") << "A" << "/d/a;1.mdf" << "/d/a_log.ldf" << "O ficheiro de dados tem \";\"";
    QTest::newRow("fora do Windows-1252") << "Ωmega" << "/d/o.mdf" << "/d/o_log.ldf" << "O nome da base de dados tem o carácter \"Ω\"";
    // The cause names the first character that does not fit, here the first of two.
    QTest::newRow("caminho fora do Windows-1252") << "Dados" << "/d/数据.mdf" << "/d/d_log.ldf" << "O ficheiro de dados tem o carácter \"数\"";
    // A lone carriage return ends a line for the reader, so the log path would be cut at "/d/a".
    QTest::newRow("mudança de linha") << "A" << "/d/a.mdf" << "/d/a\r_log.ldf" << "O ficheiro de log tem uma mudança de linha";
  }
  void linhaQueNaoVoltaERecusada() {
    QFETCH(QString, nome);
    QFETCH(QString, dados);
    QFETCH(QString, log);
    QFETCH(QString, problema);
    const QString causa = FicheiroListaBD::ProblemaLinha(nome, dados, log);
    QVERIFY2(problema.isEmpty() ? causa.isEmpty() : causa.startsWith(problema), qPrintable(causa));
    const QString caminho = qxtest::scratchPath(QStringLiteral("volta.txt"));
    {
      // A refused line must leave the writer usable: Fechar still runs after the exception and
      // completes the file with no entry in it.
      FicheiroListaBD::Escritor e(caminho, FicheiroListaBD::Localizacoes);
      bool recusada = false;
      try {
        e.Escrever(nome, dados, log);
      } catch (const std::exception&) {
        recusada = true;
      }
      QCOMPARE(recusada, !problema.isEmpty());
      e.Fechar();
    }
    const FicheiroListaBD::Leitura r = FicheiroListaBD::Ler(caminho);
    if (!problema.isEmpty()) {
      // With no entry before it, the closing line counts as header text, hence seven lines here
      // against six in a list with entries.
      QVERIFY(r.entradas.isEmpty());
      QCOMPARE(r.processo.size(), 7);  // the header and the closing line, nothing between
      return;
    }
    QCOMPARE(r.entradas.size(), 1);
    QCOMPARE(r.entradas[0].nome, nome);
    QCOMPARE(r.entradas[0].FicheiroDados(), dados);
    QCOMPARE(r.entradas[0].FicheiroLog(), log);
  }

  void nomeDoRegistoDeDesligar() {
    // Hour and minute are padded to two digits and the seconds dropped, not rounded: 04:05:59
    // gives 04h05.
    QCOMPARE(QFileInfo(FicheiroListaBD::NomeRegistoDesligar(QDateTime(QDate(2006, 3, 15), QTime(4, 5, 59)))).fileName(),
             QStringLiteral("LOG_ATTACH_2006-03-15_04h05.txt"));
    QCOMPARE(QFileInfo(FicheiroListaBD::NomeRegistoDesligar(QDateTime(QDate(2006, 3, 15), QTime(4, 5)))).absolutePath(),
             QDir(qgetenv("QX_PROGRAM_DIR")).absolutePath());
  }

  // A run that stops half-way: in place the lines written so far stay (a log keeps what was done);
  // aside, the earlier file of that name is left as it was and nothing else is left beside it.
  void escritaInterrompida() {
    const QString pasta = qxtest::scratchPath(QStringLiteral("interrompida"));
    QDir().mkpath(pasta);
    const QString noLugar = pasta + QStringLiteral("/registo.txt");
    {
      // Fechar is left out on purpose: leaving the block destroys the writer as a stopped run
      // would.
      FicheiroListaBD::Escritor e(noLugar, FicheiroListaBD::Desligadas);
      e.Escrever(QStringLiteral("A"), QStringLiteral("/d/a.mdf"), QStringLiteral("/d/a_log.ldf"));
      // Read while the writer is still open, so each line must have reached the file by the time
      // Escrever returns.
      QVERIFY(ler(noLugar).endsWith("BD=A;/d/a.mdf;/d/a_log.ldf\r\n"));
    }
    // The entry is still the last line, so the destructor adds no closing line and a cut-off log
    // can be told from a finished one.
    QVERIFY(ler(noLugar).endsWith("BD=A;/d/a.mdf;/d/a_log.ldf\r\n"));

    const QString aparte = pasta + QStringLiteral("/lista.txt");
    gravar(aparte, "lista anterior\r\n");
    {
      // Without Fechar, the list written aside must be dropped and never replace the earlier one.
      FicheiroListaBD::Escritor e(aparte, FicheiroListaBD::Localizacoes, true);
      e.Escrever(QStringLiteral("A"), QStringLiteral("/d/a.mdf"), QStringLiteral("/d/a_log.ldf"));
    }
    QCOMPARE(ler(aparte), QByteArray("lista anterior\r\n"));
    // Just registo.txt and lista.txt: no working file stays behind.
    QCOMPARE(QDir(pasta).entryList(QDir::Files).size(), 2);
  }

  void pastaInexistenteFalha() {
    // The constructor itself must throw, before any entry is handed over.
    QVERIFY_THROWS_EXCEPTION(std::exception,
                             FicheiroListaBD::Escritor(qxtest::scratchPath(QStringLiteral("nao/existe/x.txt")),
                                                       FicheiroListaBD::Localizacoes, true));
  }

  void leitura_data() {
    QTest::addColumn<QByteArray>("texto");
    QTest::addColumn<QStringList>("processo");
    QTest::addColumn<QStringList>("entradas");  // name|data|log, "-" for no log file
    QTest::newRow("só cabeçalho") << QByteArray("# um\r\n# dois\r\n") << QStringList{"# um", "# dois"} << QStringList{};
    // Once an entry has been read, later "#" lines and blank lines are skipped without a trace.
    QTest::newRow("cabeçalho depois da primeira BD não aparece")
        << QByteArray("# a\r\nBD=X;/d/x.mdf;/d/x.ldf\r\n# b\r\n\r\nBD=Y;/d/y.mdf;/d/y.ldf\r\n")
        << QStringList{"# a"} << QStringList{"X|/d/x.mdf|/d/x.ldf", "Y|/d/y.mdf|/d/y.ldf"};
    QTest::newRow("bd= em minúsculas") << QByteArray("bd=Vendas;/d/v.mdf;/d/v.ldf\r\n") << QStringList{}
                                       << QStringList{"Vendas|/d/v.mdf|/d/v.ldf"};
    // A line with a name and no file is reported among the header lines, in its place. It does not
    // count as the first entry, so "# b" is still reported; "# c" comes after the valid entry C
    // and is not, while the invalid "Outra" is reported even there.
    QTest::newRow("linha inválida e o resto lido")
        << QByteArray("# a\r\nBD=Vendas\r\n# b\r\nBD=C;/d/c.mdf;/d/c.ldf\r\nBD=Outra\r\n# c\r\n")
        << QStringList{"# a", "Linha Inválida>Vendas", "# b", "Linha Inválida>Outra"} << QStringList{"C|/d/c.mdf|/d/c.ldf"};
    QTest::newRow("só o ficheiro de dados") << QByteArray("BD=Vendas;D:\\Dados\\Vendas.mdf\r\n") << QStringList{}
                                            << QStringList{"Vendas|D:\\Dados\\Vendas.mdf|-"};
    // An empty name is kept as an entry, and a last line without a line end is still read.
    QTest::newRow("nome vazio") << QByteArray("BD=;D:\\X.mdf;D:\\X_log.ldf") << QStringList{}
                                << QStringList{"|D:\\X.mdf|D:\\X_log.ldf"};
    // Before the first entry a blank line is kept as an empty string, unlike the blank line
    // between X and Y above.
    QTest::newRow("linha em branco antes da primeira BD")
        << QByteArray("\r\nBD=A;/a;/b\r\n") << QStringList{""} << QStringList{"A|/a|/b"};
    // Repeated names are neither merged nor refused; both entries come back in file order.
    QTest::newRow("nome repetido") << QByteArray("BD=A;/a;/b\r\nBD=A;/c;/d\r\n") << QStringList{}
                                   << QStringList{"A|/a|/b", "A|/c|/d"};
    QTest::newRow("mais de dois ;") << QByteArray("BD=A;/a;/b;c\r\n") << QStringList{} << QStringList{"A|/a|/b;c"};
    // a list edited on another system: every kind of line end ends a line
    QTest::newRow("fins LF") << QByteArray("# a\nBD=A;/a;/b\nBD=B;/c;/d\n") << QStringList{"# a"}
                             << QStringList{"A|/a|/b", "B|/c|/d"};
    QTest::newRow("fins CR") << QByteArray("# a\rBD=A;/a;/b\rBD=B;/c;/d") << QStringList{"# a"}
                             << QStringList{"A|/a|/b", "B|/c|/d"};
    // The pair \r\n must count as one line end; taken as two, it would put an empty string between
    // "# a" and "# b".
    QTest::newRow("fins misturados") << QByteArray("# a\r\n# b\nBD=A;/a;/b\rBD=B;/c;/d\r\n") << QStringList{"# a", "# b"}
                                     << QStringList{"A|/a|/b", "B|/c|/d"};
    QTest::newRow("Windows-1252") << QByteArray("# Informa\xe7\xe3o\r\nBD=Gest\xe3o;/a;/b\r\n")
                                  << QStringList{"# Informação"} << QStringList{"Gestão|/a|/b"};
  }
  void leitura() {
    QFETCH(QByteArray, texto);
    QFETCH(QStringList, processo);
    QFETCH(QStringList, entradas);
    const QString caminho = qxtest::scratchPath(QStringLiteral("leitura.txt"));
    gravar(caminho, texto);
    const FicheiroListaBD::Leitura r = FicheiroListaBD::Ler(caminho);
    QCOMPARE(r.processo, processo);
    QStringList lidas;
    // Each entry is flattened to one string so that a mismatch prints readably; SoDados tells an
    // entry with no log field, shown as "-".
    for (const FicheiroListaBD::Entrada& e : r.entradas)
      lidas << e.nome + QLatin1Char('|') + e.FicheiroDados() + QLatin1Char('|') + (e.SoDados() ? QStringLiteral("-") : e.FicheiroLog());
    QCOMPARE(lidas, entradas);
  }

  void lerFicheiroInexistenteFalha() {
    // A missing file throws, so a caller can tell it from a list with no entries.
    QVERIFY_THROWS_EXCEPTION(std::exception, FicheiroListaBD::Ler(qxtest::scratchPath(QStringLiteral("nada.txt"))));
  }
};

QX_TEST_MAIN(TstFicheiroListaBD)
#include "tst_ficheirolistabd.moc"
