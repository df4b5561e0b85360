// Command blocks on the embedded server: the block runner, its progress events and its choice to
// stop, the row commands REPEAT, GETENC and NUMERA, the date commands PLANO and SEQDT, and the whole
// run order of a listing without a parameter screen.
#include "BaseDados.h"
#include "QxTest.h"
#include "common/Principal.h"
#include "listings/sql/Cls2004ListaParSql.h"
#include "listings/sql/cls2004ListaFazSQL.h"
#include "platform/desktop/DialogHost.h"

#include <QSignalSpy>

using basedados::linhas;

// Feeds listing texts holding #[ ... ]# blocks to cls2004ListaFazSQL and checks what comes out:
// the rows left on the server, the text handed back, the statements sent, the progress signals and
// the error dialogs. Most tests go through correr, which runs only the block step;
// ordemSemEcraDeParametros chains the filter, configuration, block and strip steps in that order.
// init gives each test, and each data row of a test, its own database and an empty statement log.
// A test that expects errors creates its ScriptedDialogHost before the run, since that object
// holds the scripted answer and the errors shown.
class TstComandos : public QObject {
  Q_OBJECT

  std::unique_ptr<qx::db::Connection> cn;
  // Filled by the WillExecute hook, so it holds the statements a test sends through cn for its own
  // tables as well as those of the processor.
  QStringList executadas;
  // Goes up by one in each init and is never reset, so no two tests or data rows share a database
  // name; basesAnuais rebuilds the current name from it.
  int numeroBase = 0;

  // Runs the blocks of `sql` on a new processor; the text as ProcessarComandos leaves it.
  QString correr(cls2004ListaFazSQL& f, const QString& sql) {
    // ProcessarComandos changes its text in place, so it works on a copy and the caller's constant
    // stays as written.
    QString t = sql;
    f.ProcessarComandos(t, *cn);
    return t;
  }

private slots:
  // The user code set here becomes part of the temporary names: with ANA, [[F]1]] turns into
  // Z_TEMP_ANA_1, the name the tests expect. Repor comes first so that nothing a previous test put
  // in Principal, such as the application number in basesAnuais, carries over.
  void init() {
    Principal::Repor();
    Principal::UtilizadorActual.setCODIGO(QStringLiteral("ANA"));
    cn = basedados::nova(QStringLiteral("Empresa%1").arg(++numeroBase));
    executadas.clear();
    // Hooked only after nova has opened the connection, so creating the database leaves no trace
    // in the log. dropTablesDeProcessadorNovo needs the log to start empty.
    cn->WillExecute = [this](const QString& sql) { executadas << sql; };
  }
  void cleanup() { cn.reset(); }

  // The runner drops the one character before ]#. With "\r\n]#" that is the line feed, and the
  // statement is sent with its "\r" still at the end, which is why the other blocks here break the
  // line before closing.
  void blocoPerdeOCaracterAntesDoFecho() {
    qx::desktop::ScriptedDialogHost dialogos;
    cls2004ListaFazSQL f;
    correr(f, "#[CREATE TABLE [[F]1]] (A int)\r\n]#");
    QVERIFY(executadas.contains("CREATE TABLE Z_TEMP_ANA_1 (A int)\r"));
    QVERIFY(!f.Erros());

    // written on one line, the block loses its last letter and fails
    dialogos.answerError(false);
    // The character lost is the closing parenthesis, so "VALUES (1)" reaches the server as "VALUES
    // (1". The error dialog shows the statement as sent, with the names already replaced.
    correr(f, "#[INSERT INTO [[F]1]] VALUES (1)]#");
    QVERIFY(f.Erros());
    QCOMPARE(dialogos.errors.size(), 1);
    QCOMPARE(dialogos.errors.at(0).message, QStringLiteral("INSERT INTO Z_TEMP_ANA_1 VALUES (1"));
    QVERIFY(dialogos.errors.at(0).offerTerminate);
    QVERIFY(dialogos.errors.at(0).number != 0);
  }

  // A block commented out stays out, whatever apostrophe stands in a comment before it, and inside
  // comments that nest.
  void blocoComentadoNaoCorre() {
    qx::desktop::ScriptedDialogHost dialogos;
    basedados::executar(*cn, {"CREATE TABLE Clientes (Id int)", "INSERT INTO Clientes VALUES (1)"});
    cls2004ListaFazSQL f;
    const QString sql = "-- don't\r\n/* #[DELETE FROM Clientes\r\n]# */\r\n"
                        "/* a /* b */ #[DELETE FROM Clientes\r\n]# */\r\n"
                        "#[INSERT INTO Clientes SELECT 2 -- it's\r\n]#\r\nSELECT Id FROM Clientes";
    const QString depois = correr(f, sql);
    QVERIFY(!f.Erros());
    QCOMPARE(linhas(*cn, "SELECT Id FROM Clientes ORDER BY Id"), QStringList({"1", "2"}));
    // Only the text after the last block remains; the line breaks between the earlier comments go
    // with them.
    QCOMPARE(f.RetiraComandosSQL(depois), QStringLiteral("\r\nSELECT Id FROM Clientes"));
  }

  // A failing DROP TABLE or DROP VIEW neither opens a dialog nor sets Erros, in lower case or
  // after a leading space. The two blocks also touch, "]##[", and are still told apart.
  void dropQueFalhaNaoAparece() {
    qx::desktop::ScriptedDialogHost dialogos;
    cls2004ListaFazSQL f;
    correr(f, "#[drop table Nenhuma\n]##[ DROP VIEW Nenhuma\n]#");
    QVERIFY(!f.Erros());
    QVERIFY(dialogos.errors.isEmpty());
  }

  void falhaComOuSemTerminar_data() {
    QTest::addColumn<bool>("terminar");
    QTest::newRow("TERMINAR") << true;
    QTest::newRow("OK") << false;
  }
  // The second of three blocks fails. With TERMINAR the run stops there, after two steps, and the
  // table stays empty; with OK the third block still inserts its 2.
  void falhaComOuSemTerminar() {
    QFETCH(bool, terminar);
    qx::desktop::ScriptedDialogHost dialogos;
    dialogos.answerError(terminar);
    cls2004ListaFazSQL f;
    QSignalSpy abre(&f, &cls2004ListaFazSQL::OnOpenBarra), avanca(&f, &cls2004ListaFazSQL::OnGoBarra),
        fecha(&f, &cls2004ListaFazSQL::OnCloseBarra);
    const QString sql = "#[CREATE TABLE [[F]1]] (A int)\n]#\n#[INSERT INTO Nenhuma VALUES (1)\n]#\n"
                        "#[INSERT INTO [[F]1]] VALUES (2)\n]#\nSELECT A FROM [[F]1]]";
    const QString depois = correr(f, sql);
    QVERIFY(f.Erros());
    // The names are replaced in the whole text, even in blocks that were not reached, and the
    // blocks themselves stay in it until RetiraComandosSQL takes them out.
    QCOMPARE(depois, QString(sql).replace("[[F]1]]", "Z_TEMP_ANA_1"));
    QCOMPARE(abre.count(), 1);
    QCOMPARE(abre.at(0).at(0).toInt(), 3);
    QCOMPARE(avanca.count(), terminar ? 2 : 3);
    // The bar is closed once on both paths, so stopping early does not leave it open.
    QCOMPARE(fecha.count(), 1);
    QCOMPARE(linhas(*cn, "SELECT A FROM Z_TEMP_ANA_1"), terminar ? QStringList{} : QStringList{"2"});
  }

  // Lower-case "repeat" is not taken as the row command. The sign is offerTerminate: plain SQL
  // failures offer to stop, while the row command's own errors do not. PLANO differs, as
  // formaErrada_data has it recognised in lower case.
  void repeatEmMinusculasESQL() {
    qx::desktop::ScriptedDialogHost dialogos;
    cls2004ListaFazSQL f;
    correr(f, "#[repeat Z_X END SELECT 1\n]#");
    QVERIFY(f.Erros());
    QCOMPARE(dialogos.errors.size(), 1);
    QVERIFY(dialogos.errors.at(0).offerTerminate);
  }

  // The progress announces the blocks with the comments still in; a block inside a comment never runs.
  void progressoContaBlocosComentados() {
    cls2004ListaFazSQL f;
    QSignalSpy abre(&f, &cls2004ListaFazSQL::OnOpenBarra), avanca(&f, &cls2004ListaFazSQL::OnGoBarra);
    correr(f, "#[CREATE TABLE [[F]1]] (A int)\n]# /* #[DROP TABLE [[F]1]]\n]# */ #[INSERT INTO [[F]1]] VALUES (1)\n]#");
    QCOMPARE(abre.at(0).at(0).toInt(), 3);
    // Three blocks are announced but only two steps follow, so the bar may close short of its
    // total. The row read back shows that the commented DROP did not run.
    QCOMPARE(avanca.count(), 2);
    QCOMPARE(avanca.at(0).at(0).toInt(), 1);
    QCOMPARE(linhas(*cn, "SELECT A FROM Z_TEMP_ANA_1"), QStringList{"1"});
  }

  // A listing run without a parameter screen, as the catalogue's test and the designer run it.
  void ordemSemEcraDeParametros() {
    cn->Execute("CREATE TABLE Artigos (Ref nvarchar(10), Qt int)");
    cn->Execute("INSERT INTO Artigos VALUES ('A', 3)");
    cn->Execute("INSERT INTO Artigos VALUES ('B', 7)");
    const QString sql = "/* artigos acima do mínimo */\n"
                        "#[SELECT Ref, Qt INTO [[F]1]] FROM Artigos WHERE [!N!Qt:>=:Minimo{5}]\n]#\n"
                        "SELECT Ref, Qt, '{Minimo}' AS M FROM [[F]1]] WHERE [$$] OR 1 = 1";
    cls2004ListaFazSQL f;
    f.setUso(false);
    // The list starts empty, so Minimo takes the default in its braces, 5: article B with 7 passes
    // the >= test and A with 3 does not.
    f.ListaParametros = std::make_shared<Cls2004ListaParSql>();
    QString t = f.ProcessarSQLFiltro(sql);
    f.SubstituirConfiguracoes(t);
    f.ProcessarComandos(t, *cn);
    const QString final = f.RetiraComandosSQL(t);
    // {Minimo} outside the filter takes the same value as inside it. With no conditions given,
    // [$$] becomes " 1 = 0 ", which would return no rows but for the "OR 1 = 1" in the listing.
    QCOMPARE(final, QStringLiteral("\nSELECT Ref, Qt, '5' AS M FROM Z_TEMP_ANA_1 WHERE  1 = 0  OR 1 = 1"));
    QCOMPARE(linhas(*cn, final), QStringList{"B|7|5"});

    // DropTables sends both a DROP TABLE and a DROP VIEW for the name. One of them has to fail, as
    // a name cannot be both, and that failure is not an error of the run.
    f.DropTables(*cn);
    QVERIFY(!basedados::existeTabela(*cn, "Z_TEMP_ANA_1"));
    QVERIFY(executadas.contains("DROP TABLE Z_TEMP_ANA_1"));
    QVERIFY(executadas.contains("DROP VIEW Z_TEMP_ANA_1"));

    // A second run of the same processor first drops what the first one left.
    t = f.ProcessarSQLFiltro(sql);
    // SubstituirConfiguracoes is skipped this time and the 5 still appears, so the parameter's
    // value does not depend on that call.
    f.ProcessarComandos(t, *cn);
    QVERIFY(!f.Erros());
    QCOMPARE(linhas(*cn, f.RetiraComandosSQL(t)), QStringList{"B|7|5"});
  }

  // The yearly databases of the company, for the applications that keep one database a year.
  void basesAnuais() {
    // Only rows of company 3 count, and the name is trimmed: year 2025 less 0 gives BD2025 and
    // less 1 gives BD2024. Less 2 is 2023, which belongs to company 4, so that mark stays in the
    // text.
    basedados::executar(*cn, {"CREATE TABLE AnosInfo (AnoEmpCtb int, LigacaoCTB nvarchar(30), IdEmpCtb int)",
                              "INSERT INTO AnosInfo VALUES (2025, ' BD2025 ', 3)", "INSERT INTO AnosInfo VALUES (2024, 'BD2024', 3)",
                              "INSERT INTO AnosInfo VALUES (2023, 'Outra', 4)", "INSERT INTO AnosInfo VALUES (2026, 'Futura', 3)"});
    // SubstituirConfiguracoes is not given a connection; it reaches AnosInfo through this string,
    // so the string must name the database this test has just filled.
    Principal::StrLigacaoBD = basedados::ligacao(QStringLiteral("Empresa%1").arg(numeroBase));
    Principal::AnoTrabalho.setAno("2025");
    Principal::Aplicacao.setEmpresaID(3);
    const QString texto = "#BDANO-0#..T, #BDANO-1#..T, #BDANO-2#..T";
    cls2004ListaFazSQL f;
    QString t = texto;
    QCOMPARE(f.SubstituirConfiguracoes(t), texto);  // not in this application
    Principal::Aplicacao.setAppID(4);
    QCOMPARE(f.SubstituirConfiguracoes(t), QStringLiteral("BD2025..T, BD2024..T, #BDANO-2#..T"));

    qx::desktop::ScriptedDialogHost dialogos;
    // Same processor, now with a database that does not exist: the lookup is made again, its
    // failure is shown once, and the text comes back unchanged.
    Principal::StrLigacaoBD = basedados::ligacao(QStringLiteral("Nenhuma"));
    t = texto;
    QCOMPARE(f.SubstituirConfiguracoes(t), texto);
    QCOMPARE(dialogos.errors.size(), 1);
    QCOMPARE(dialogos.errors.at(0).message, QStringLiteral("FALHA NA PESQUISA DAS BASE DE DADOS ANUAIS"));
    QVERIFY(!dialogos.errors.at(0).offerTerminate);
  }

  void dropTablesDeProcessadorNovo() {
    cls2004ListaFazSQL f;
    f.DropTables(*cn);
    QVERIFY(executadas.isEmpty());
  }

  // Each row is inserted as many times as its last column says, with that column numbered from 1:
  // 3 gives three rows and 0 gives none. Text is trimmed and its apostrophe becomes ´, so it
  // cannot end the quoted value in the INSERT.
  void repeat() {
    qx::desktop::ScriptedDialogHost dialogos;
    basedados::executar(*cn, {"CREATE TABLE Pedidos (Chave nvarchar(20), Numero int, Vezes int)",
                              "INSERT INTO Pedidos VALUES ('  O''Neil ', 7, 3)", "INSERT INTO Pedidos VALUES ('B', 8, 0)",
                              "CREATE TABLE Etiquetas (Chave nvarchar(20), Numero int, Vezes int)"});
    cls2004ListaFazSQL f;
    correr(f, "#[REPEAT Etiquetas END\r\nSELECT Chave, Numero, Vezes FROM Pedidos\r\n]#");
    QVERIFY(!f.Erros());
    QVERIFY(dialogos.errors.isEmpty());
    QCOMPARE(linhas(*cn, "SELECT Chave, Numero, Vezes FROM Etiquetas ORDER BY Vezes"),
             (QStringList{"O´Neil|7|1", "O´Neil|7|2", "O´Neil|7|3"}));
    QVERIFY(executadas.contains("INSERT INTO Etiquetas ( Chave, Numero, Vezes )  VALUES ( 'O´Neil', 7, 2 ) "));
  }

  void comandosDeLinhasComFalha_data() {
    QTest::addColumn<QString>("bloco");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("REPEAT sem END") << "REPEAT Etiquetas SELECT 1" << "Comando de Repetição Inválido";
    QTest::newRow("REPEAT que falha") << "REPEAT Nenhuma END SELECT 'a', 1, 1" << "Falha ao processar repetição.";
    // AGENDA has the letters END inside it. The message is the one for a failed run, not for a
    // malformed command; the table does not exist.
    QTest::newRow("END dentro do nome") << "REPEAT AGENDA END SELECT 'a', 1, 1" << "Falha ao processar repetição.";
    QTest::newRow("NUMERA que falha") << "NUMERA Nenhuma 2 END SELECT 1, 2, 3, 4" << "Falha ao processar numeração.";
    QTest::newRow("GETENC que falha") << "GETENC T END SELECT * FROM Nenhuma"
                                      << "Descritivo Encomenda/Comando SQL: SELECT * FROM Nenhuma";
  }
  // The row commands keep their own messages, and the run knows a block failed.
  void comandosDeLinhasComFalha() {
    QFETCH(QString, bloco);
    QFETCH(QString, mensagem);
    qx::desktop::ScriptedDialogHost dialogos;
    cls2004ListaFazSQL f;
    // The second block creates a table to show that the run goes on after a failed row command,
    // which offers no choice to stop.
    correr(f, "#[" + bloco + "\n]##[CREATE TABLE Depois (A int)\n]#");
    QVERIFY(f.Erros());
    QCOMPARE(dialogos.errors.size(), 1);
    QCOMPARE(dialogos.errors.at(0).message, mensagem);
    QVERIFY(!dialogos.errors.at(0).offerTerminate);
    QVERIFY(basedados::existeTabela(*cn, "Depois"));
  }

  // A row with zeros in IdLinha and IdProduto continues the description of the row before it, so
  // the query must come in line order: "Mesa", "x" and "y" join under 10 with line breaks. The
  // last group, 11, has no row after it and must still be written.
  void getenc() {
    basedados::executar(*cn, {"CREATE TABLE Linhas (Ordem int, IdLinha int, IdProduto int, Descritivo nvarchar(50))",
                              "INSERT INTO Linhas VALUES (1, 10, 5, 'Mesa')", "INSERT INTO Linhas VALUES (2, 0, 0, 'x')",
                              "INSERT INTO Linhas VALUES (4, 0, 0, 'y')",
                              "INSERT INTO Linhas VALUES (5, 11, 6, 'Cadeira d''Ouro')",
                              "CREATE TABLE Descritivos (IdLinha int, Descritivo nvarchar(1000))"});
    cls2004ListaFazSQL f;
    correr(f, "#[GETENC Descritivos END SELECT IdLinha, IdProduto, Descritivo FROM Linhas ORDER BY Ordem\n]#");
    QVERIFY(!f.Erros());
    QCOMPARE(linhas(*cn, "SELECT IdLinha, Descritivo FROM Descritivos ORDER BY IdLinha"),
             (QStringList{"10|Mesa\r\nx\r\ny", "11|Cadeira d´Ouro"}));
  }

  void numera_data() {
    QTest::addColumn<QString>("porPagina");
    QTest::addColumn<QStringList>("esperado");
    // Values are group, id, page and position. Group 7 has three rows, so its second page is
    // filled up with a row without an id; group 8 has one row and gets one filler. Numbering
    // starts again at page 1 with each group.
    QTest::newRow("duas por página") << " 2" << QStringList{"7|1|1|1", "7|2|1|2", "7|3|2|1", "7|NULL|2|2",
                                                           "8|4|1|1", "8|NULL|1|2"};
    // Without a number each row takes a page of its own at position 1, the pages start at 2 and no
    // filler rows are added.
    QTest::newRow("sem número") << "" << QStringList{"7|1|2|1", "7|2|3|1", "7|3|4|1", "8|4|2|1"};
  }
  void numera() {
    QFETCH(QString, porPagina);
    QFETCH(QStringList, esperado);
    basedados::executar(*cn, {"CREATE TABLE Folhas (Grupo int, Id int, Pagina int, Posicao int)",
                              "INSERT INTO Folhas VALUES (7, 1, NULL, NULL)", "INSERT INTO Folhas VALUES (7, 2, NULL, NULL)",
                              "INSERT INTO Folhas VALUES (7, 3, NULL, NULL)", "INSERT INTO Folhas VALUES (8, 4, NULL, NULL)"});
    cls2004ListaFazSQL f;
    correr(f, "#[NUMERA Folhas" + porPagina + " END SELECT Grupo, Id, Pagina, Posicao FROM Folhas ORDER BY Grupo, Id\n]#");
    QVERIFY(!f.Erros());
    QCOMPARE(linhas(*cn, "SELECT Grupo, Id, Pagina, Posicao FROM Folhas ORDER BY Grupo, Pagina, Posicao"), esperado);
  }

  // Days in a row are joined, "1 a 3 mar", and a gap starts a new piece, so the 5th and the 9th
  // stand alone. The year is written only on the January date that follows December. The
  // reservation with room 0 has no row in Mapa and shows up nowhere.
  void plano() {
    basedados::executar(*cn, {"CREATE TABLE Reservas (IdQuarto int, Dia datetime)", "CREATE TABLE Mapa (Id int, Datas nvarchar(200))",
                              "INSERT INTO Mapa VALUES (1, NULL)", "INSERT INTO Mapa VALUES (2, NULL)"});
    for (const char* d : {"2025-03-01", "2025-03-02", "2025-03-03", "2025-03-05", "2025-03-09"})
      cn->Execute(QStringLiteral("INSERT INTO Reservas VALUES (1, '%1')").arg(d));
    for (const char* d : {"2025-12-30", "2026-01-02"}) cn->Execute(QStringLiteral("INSERT INTO Reservas VALUES (2, '%1')").arg(d));
    cn->Execute("INSERT INTO Reservas VALUES (0, '2020-01-01')");
    cls2004ListaFazSQL f;
    correr(f, "#[PLANO Mapa Id Datas\r\nReservas IdQuarto Dia\r\n]#");
    QVERIFY(!f.Erros());
    QCOMPARE(linhas(*cn, "SELECT Id, Datas FROM Mapa ORDER BY Id"),
             (QStringList{"1|1 a 3 mar, 05 mar, 09 mar", "2|30 dez, 02 jan 2026"}));
  }

  // A malformed PLANO or SEQDT says what it expects instead of doing nothing in silence.
  void formaErrada_data() {
    QTest::addColumn<QString>("bloco");
    QTest::addColumn<QString>("inicio");
    // PLANO needs exactly six words after its name, as in the plano test, so one fewer and one
    // more are both refused. SEQDT needs four.
    QTest::newRow("PLANO com cinco palavras") << "PLANO Mapa Id Datas Reservas IdQuarto" << "Comando PLANO Inválido";
    QTest::newRow("PLANO com sete palavras") << "plano Mapa Id Datas Reservas IdQuarto Dia X" << "Comando PLANO Inválido";
    QTest::newRow("SEQDT com três palavras") << "SEQDT Origem n 15" << "Comando SEQDT Inválido";
  }
  void formaErrada() {
    QFETCH(QString, bloco);
    QFETCH(QString, inicio);
    qx::desktop::ScriptedDialogHost dialogos;
    cls2004ListaFazSQL f;
    correr(f, "#[" + bloco + "\n]#");
    QVERIFY(f.Erros());
    QCOMPARE(dialogos.errors.size(), 1);
    QVERIFY(dialogos.errors.at(0).message.startsWith(inicio));
    QVERIFY(dialogos.errors.at(0).message.contains("]#"));
    QVERIFY(!dialogos.errors.at(0).offerTerminate);
    // The number is 0 because the form is refused by the processor itself; a statement refused by
    // the server carries a number other than 0, as in blocoPerdeOCaracterAntesDoFecho.
    QCOMPARE(dialogos.errors.at(0).number, 0L);
  }

  void seqdt_data() {
    QTest::addColumn<QString>("intervalo");
    QTest::addColumn<QString>("passo");
    QTest::addColumn<QStringList>("esperado");
    // Marks of the same ID join while the gap is within the step, limit included: 10:00 to 10:10
    // is exactly 600 seconds and makes one shift, while 10:40 is 30 minutes later and opens
    // another. The mark at 10:45 is near enough but belongs to ID 2.
    QTest::newRow("segundos") << "s" << "600"
                              << QStringList{"2025-03-01 10:00:00|2025-03-01 10:10:00|1|1|1", "2025-03-01 10:40:00|2025-03-01 10:40:00|1|1|1",
                                             "2025-03-01 10:45:00|2025-03-01 10:45:00|1|1|2"};
    // The grouping is the same as with seconds, since 10 minutes fit in 15 and 30 do not, but both
    // dates are written as empty text.
    QTest::newRow("minutos sem texto") << "n" << "15" << QStringList{"||1|1|1", "||1|1|1", "||1|1|2"};
    // By days the three marks of ID 1 fall into one shift, and the dates are written without the
    // time.
    QTest::newRow("dias") << "D" << "1" << QStringList{"2025-03-01|2025-03-01|1|1|1", "2025-03-01|2025-03-01|1|1|2"};
  }
  void seqdt() {
    QFETCH(QString, intervalo);
    QFETCH(QString, passo);
    QFETCH(QStringList, esperado);
    // The 10:10 mark is inserted before the 10:00 one, so the expected shift is right only if the
    // command puts the marks in order itself.
    basedados::executar(*cn, {"CREATE TABLE Marcas (ID int, Tipo int, Ref int, DtHrDia datetime)",
                              "CREATE TABLE Turnos (DtBegin nvarchar(20), DtEnd nvarchar(20), Ref int, Tipo int, Id int)",
                              "INSERT INTO Marcas VALUES (1, 1, 1, '2025-03-01 10:10:00')",
                              "INSERT INTO Marcas VALUES (1, 1, 1, '2025-03-01 10:00:00')",
                              "INSERT INTO Marcas VALUES (1, 1, 1, '2025-03-01 10:40:00')",
                              "INSERT INTO Marcas VALUES (2, 1, 1, '2025-03-01 10:45:00')"});
    cls2004ListaFazSQL f;
    // The words are split by a line break and by two spaces here, and still count as four.
    correr(f, "#[SEQDT Marcas\r\n" + intervalo + " " + passo + "  Turnos\n]#");
    QVERIFY(!f.Erros());
    QCOMPARE(linhas(*cn, "SELECT DtBegin, DtEnd, Ref, Tipo, Id FROM Turnos ORDER BY Id, DtBegin"), esperado);
  }

  // A mark with no date cannot be placed in a shift: the block fails with its own message and
  // Erros is set, instead of the mark being passed over.
  void seqdtComDataVazia() {
    qx::desktop::ScriptedDialogHost dialogos;
    basedados::executar(*cn, {"CREATE TABLE Marcas (ID int, Tipo int, Ref int, DtHrDia datetime)",
                              "CREATE TABLE Turnos (DtBegin nvarchar(20), DtEnd nvarchar(20), Ref int, Tipo int, Id int)",
                              "INSERT INTO Marcas VALUES (1, 1, 1, NULL)"});
    cls2004ListaFazSQL f;
    correr(f, "#[SEQDT Marcas S 1 Turnos\n]#");
    QVERIFY(f.Erros());
    QCOMPARE(dialogos.errors.size(), 1);
    QCOMPARE(dialogos.errors.at(0).message, QStringLiteral("Falha ao processar SEQ.DATAS."));
  }
};

// The .moc file has to be included below because the Q_OBJECT class is defined in a .cpp file, and
// its generated code needs to see the class.
QX_TEST_MAIN(TstComandos)
#include "tst_comandos.moc"
