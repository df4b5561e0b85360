// Configuration placeholders, word references, temporary-table names, comments and the final
// statement. No server is needed: the text work does not reach it (dropping tables on a closed
// connection fails quietly, as every drop of the processor may).
#include "QxTest.h"
#include "common/Principal.h"
#include "listings/sql/Cls2004ListaParSql.h"
#include "listings/sql/cls2004ListaFazSQL.h"
#include "platform/db/Connection.h"
#include "platform/desktop/DialogHost.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/RuntimeError.h"

#include <memory>

// Feeds short texts to cls2004ListaFazSQL and compares what comes back: placeholders filled in,
// table references turned into names, comments removed, the last statement cut out and date ranges
// worded. Most tests are tables, where a slot ending in _data supplies rows and the slot of the
// same name runs once for each. The user and the settings are global state in Principal, so a test
// sets them before it calls the processor, and init puts them back before every row.
class TstMarcas : public QObject {
  Q_OBJECT

  static QString substituir(const QString& texto, std::shared_ptr<Cls2004ListaParSql> p = {}) {
    // The processor both changes its argument and returns the text, and the two must agree. A
    // mismatch ends the program through qFatal, because QCOMPARE cannot be used in a function that
    // returns a value. An empty p means no parameter list at all, which is not the same as an
    // empty list.
    cls2004ListaFazSQL f;
    f.ListaParametros = std::move(p);
    QString t = texto;
    const QString r = f.SubstituirConfiguracoes(t);
    if (r != t) qFatal("SubstituirConfiguracoes must write its result back");
    return r;
  }

private slots:
  void init() {
    Principal::Repor();
    Principal::UtilizadorActual.setCODIGO(QStringLiteral("ANA"));
  }

  void configuracoes_data() {
    QTest::addColumn<QString>("ano");
    QTest::addColumn<QString>("mes");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("anos") << "2025" << "3" << "#ANO# #ANO-1# #ANO-9#" << "2025 2024 2016";
    // An empty year stays empty in #ANO# but counts as 0 in a subtraction, hence -1.
    QTest::newRow("ano vazio") << "" << "3" << "[#ANO#] #ANO-1#" << "[] -1";
    QTest::newRow("março sem zero") << "2025" << "3" << "#MES# #MES-1#" << "3 2";
    // The month is plain arithmetic and does not wrap: 1 - 3 gives -2, and the year stays 2025.
    QTest::newRow("janeiro não recua o ano") << "2025" << "1" << "#MES-1# #MES-3# #ANO#" << "0 -2 2025";
    QTest::newRow("outra caixa fica") << "2025" << "3" << "#ano# #Ano#" << "#ano# #Ano#";
    // Text settings that were not set become nothing, while the numbers of decimals become 0.
    QTest::newRow("posições e preços vazios") << "2025" << "3"
                                              << "[#ProdutoST1#][#ClienteST5#][#FornecedorST2#][#Pvp4#] #DecFV# #DecPVP#"
                                              << "[][][][] 0 0";
    QTest::newRow("utilizador") << "2025" << "3" << "'#USR#'" << "'ANA'";
    // The text holds ANO-1# but without a # directly before it, so it must not be taken for
    // #ANO-1#.
    QTest::newRow("BDANO fica nesta aplicação") << "2025" << "3" << "#BDANO-1#..T" << "#BDANO-1#..T";
  }
  void configuracoes() {
    QFETCH(QString, ano);
    QFETCH(QString, mes);
    QFETCH(QString, texto);
    QFETCH(QString, esperado);
    Principal::ConfigListagens.setAnoActual(ano);
    Principal::ConfigListagens.setMesActual(mes);
    QCOMPARE(substituir(texto), esperado);
  }

  void valoresDaConfiguracao() {
    Principal::ConfigListagens.setProdutoSt(1, "P1");
    Principal::ConfigListagens.setClienteSt(2, "C2");
    Principal::ConfigListagens.setPvp3("PVP3");
    Principal::ConfigListagens.setDecimaisVendas(3);
    // No supplier value is set here: #FornecedorST2# gives C2, the same setting that #ClienteST2#
    // reads.
    QCOMPARE(substituir("#ProdutoST1# #ClienteST2# #FornecedorST2# #Pvp3# #DecFV#"), QStringLiteral("P1 C2 C2 PVP3 3"));
  }

  // The login name cannot end the quotes the author put around #USR#; it keeps its blanks.
  void utilizadorComApostrofo() {
    Principal::UtilizadorActual.setCODIGO(QStringLiteral(" o'brien "));
    QCOMPARE(substituir("WHERE U = '#USR#'"), QStringLiteral("WHERE U = ' o´brien '"));
  }

  void palavras_data() {
    QTest::addColumn<bool>("comParametros");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("esperado");
    // References are settled from left to right, so a default also serves the plain references
    // after it. In the next row the plain ones come first and are already empty when Lisboa turns
    // up.
    QTest::newRow("defeito sem parâmetros") << false << "#{{2|Lisboa}}# #{{2}}#" << "Lisboa Lisboa";
    QTest::newRow("simples primeiro") << false << "[#{{2}}#] [#{{2}}#] #{{2|Lisboa}}#" << "[] [] Lisboa";
    QTest::newRow("branco antes do número") << true << "#{{ 1}}# #{{1}}#" << "Porto Porto";
    QTest::newRow("palavra guardada ganha ao defeito") << true << "#{{1|x}}#" << "Porto";
    QTest::newRow("palavra acima das guardadas") << true << "#{{5|x}}#" << "x";
    // A value put in is not searched again. If it were, this word would bring its own reference
    // back without end.
    QTest::newRow("valor com a própria referência") << true << "#{{3}}# e #{{3}}#" << "a#{{3}}#b e a#{{3}}#b";
    QTest::newRow("sem fecho fica") << true << "#{{1}}# #{{2" << "Porto #{{2";
  }
  void palavras() {
    QFETCH(bool, comParametros);
    QFETCH(QString, texto);
    QFETCH(QString, esperado);
    std::shared_ptr<Cls2004ListaParSql> p;
    if (comParametros) {
      p = std::make_shared<Cls2004ListaParSql>();
      // Position 2 is left as a gap and 3 is the highest, so the row that asks for 5 lies past the
      // stored words and falls back on its default.
      p->InserirPalavra(1, "Porto");
      p->InserirPalavra(3, "a#{{3}}#b");
    }
    QCOMPARE(substituir(texto, p), esperado);
  }

  void palavraNaPosicaoZero() {
    // With a list present, a position that is not a number raises an error; below, with no list
    // but a default, the default is returned.
    QVERIFY_THROWS_EXCEPTION(qx::vb::RuntimeError, substituir("#{{x}}#", std::make_shared<Cls2004ListaParSql>()));
    QCOMPARE(substituir("#{{x|d}}#"), QStringLiteral("d"));
  }

  void tabelasTemporarias_data() {
    QTest::addColumn<QString>("utilizador");
    QTest::addColumn<bool>("uso");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("esperado");
    QTest::addColumn<int>("numero");
    QTest::newRow("maiúscula e minúscula") << "ANA" << false << "[[F]1]] [[f]1]]" << "Z_TEMP_ANA_1 Z_TEMP_ANA_1" << 1;
    // The run number takes the place of the user's code. It is 3 because the test uses up two
    // numbers before the processor asks for its own.
    QTest::newRow("sequência") << "ANA" << true << "[[F]1]]" << "Z_TEMP_3_1" << 1;
    QTest::newRow("número com zero") << "ANA" << false << "[[F]01]] [[F]1]]" << "Z_TEMP_ANA_1 Z_TEMP_ANA_1" << 1;
    // The expected number is the highest reference seen, not how many there are: a lone [[F]3]]
    // would give 3.
    QTest::newRow("dois antes de um") << "ANA" << false << "[[F]2]] [[F]1]]" << "Z_TEMP_ANA_2 Z_TEMP_ANA_1" << 2;
    QTest::newRow("contabilidade") << "ANA" << false << "[[Ctb]]..X [[CTB]]..Y [[CTB x" << "..X ..Y [[CTB x" << 0;
    // Blanks around the code are dropped but its case is kept, unlike #USR#, which keeps the
    // blanks too.
    QTest::newRow("utilizador aparado") << " ana " << false << "[[F]1]]" << "Z_TEMP_ana_1" << 1;
    // A character other than an ASCII letter or digit becomes an underscore and its four-digit
    // hexadecimal code, so the point, 2E, turns into _002E.
    QTest::newRow("utilizador com ponto") << "joao.silva" << false << "[[F]1]]" << "Z_TEMP_joao_002Esilva_1" << 1;
    QTest::newRow("utilizador com sublinhado") << "a_b" << false << "[[F]1]]" << "Z_TEMP_a_005Fb_1" << 1;
    // Brackets, semicolons, blanks and hyphens are encoded like the rest, so whatever the code
    // holds, the result is still one identifier.
    QTest::newRow("utilizador com aspas") << "x]; DROP TABLE Y --" << false << "[[F]1]]"
                                          << "Z_TEMP_x_005D_003B_0020DROP_0020TABLE_0020Y_0020_002D_002D_1" << 1;
    // A code made only of digits has to be encoded, or user 3 would get Z_TEMP_3_1, the name that
    // belongs to run number 3.
    QTest::newRow("utilizador só de dígitos") << "3" << false << "[[F]1]]" << "Z_TEMP__0033_1" << 1;
    QTest::newRow("utilizador acentuado") << "joão" << false << "[[F]1]]" << "Z_TEMP_jo_00E3o_1" << 1;
  }
  void tabelasTemporarias() {
    QFETCH(QString, utilizador);
    QFETCH(bool, uso);
    QFETCH(QString, texto);
    QFETCH(QString, esperado);
    QFETCH(int, numero);
    Principal::UtilizadorActual.setCODIGO(utilizador);
    // These two calls only move the shared counter on, so that InicializaSequencia receives 3 in
    // the row that uses run numbers.
    Principal::Configuracao.NumSeqMapa();
    Principal::Configuracao.NumSeqMapa();
    cls2004ListaFazSQL f;
    f.setUso(uso);
    f.InicializaSequencia();
    qx::db::Connection cn;
    QString sql = texto;
    f.ProcessarComandos(sql, cn);
    QCOMPARE(sql, esperado);
    QCOMPARE(f.NumeroTabelas(), qint16(numero));
    QVERIFY(!f.Erros());
  }

  // Names stay apart: two users never share a table, nor a user and a run sequence number.
  void nomesSemColisoes() {
    // The pairs are chosen to clash under a weaker encoding: a.b becomes a_002Eb, so the user
    // really called a_002Eb must have the underscore encoded as well and becomes a_005F002Eb. The
    // same holds for 3 and _0033.
    const QStringList utilizadores{"a.b", "a_002Eb", "a_b", "a__b", "3", "_0033", "A B", "a_0020b", ""};
    QSet<QString> nomes;
    for (const QString& u : utilizadores) nomes.insert(cls2004ListaFazSQL::CodigoTabelaUtilizador(u));
    QCOMPARE(nomes.size(), utilizadores.size());
    for (int seq = 0; seq < 100; ++seq) QVERIFY(!nomes.contains(QString::number(seq)));
    const QRegularExpression permitido("^[A-Za-z0-9_]*$");
    for (const QString& n : nomes) QVERIFY2(permitido.match(n).hasMatch(), qPrintable(n));
  }

  void listaDeTabelas() {
    cls2004ListaFazSQL f;
    QCOMPARE(f.NumeroTabelas(), qint16(0));
    QCOMPARE(f.NomeTabela(1), QString());
    // Slot 1 can be read on an empty list and gives an empty name; 0 and 2 are outside the list
    // and throw.
    QVERIFY_THROWS_EXCEPTION(qx::vb::RuntimeError, f.NomeTabela(0));
    QVERIFY_THROWS_EXCEPTION(qx::vb::RuntimeError, f.NomeTabela(2));

    qx::db::Connection cn;
    QString sql = "[[F]3]]";
    f.ProcessarComandos(sql, cn);
    // Asking for table 3 stretches the list to three slots, and the two skipped ones read as empty
    // names.
    QCOMPARE(f.NumeroTabelas(), qint16(3));
    QCOMPARE(f.NomeTabela(1), QString());
    QCOMPARE(f.NomeTabela(3), QStringLiteral("Z_TEMP_ANA_3"));

    // The list only grows, and a name once given stays (also for another user).
    Principal::UtilizadorActual.setCODIGO(QStringLiteral("RUI"));
    // Slot 1 was still empty and takes the name of RUI, while slot 3 was filled for ANA and keeps
    // it.
    sql = "[[F]1]] [[F]3]]";
    f.ProcessarComandos(sql, cn);
    QCOMPARE(sql, QStringLiteral("Z_TEMP_RUI_1 Z_TEMP_ANA_3"));

    cls2004ListaFazSQL copia;
    copia.CopiaTabelas(f);
    QCOMPARE(copia.NumeroTabelas(), qint16(3));
    QCOMPARE(copia.NomeTabela(3), QStringLiteral("Z_TEMP_ANA_3"));
  }

  // Two processors in run-sequence mode take different numbers; without it they share the user's.
  void sequencias() {
    cls2004ListaFazSQL a, b, c;
    a.setUso(true);
    b.setUso(true);
    a.InicializaSequencia();
    b.InicializaSequencia();
    // A second call on the same processor does not change its number: a still writes Z_TEMP_1_1
    // although b has taken 2 in between.
    a.InicializaSequencia();
    c.InicializaSequencia();
    qx::db::Connection cn;
    QString sa = "[[F]1]]", sb = "[[F]1]]", sc = "[[F]1]]";
    a.ProcessarComandos(sa, cn);
    b.ProcessarComandos(sb, cn);
    c.ProcessarComandos(sc, cn);
    QCOMPARE(sa, QStringLiteral("Z_TEMP_1_1"));
    QCOMPARE(sb, QStringLiteral("Z_TEMP_2_1"));
    QCOMPARE(sc, QStringLiteral("Z_TEMP_ANA_1"));

    // Run numbers are switched on but InicializaSequencia is not called, so the number is still 0.
    cls2004ListaFazSQL semInicio;
    semInicio.setUso(true);
    QString s = "[[F]1]]";
    semInicio.ProcessarComandos(s, cn);
    QCOMPARE(s, QStringLiteral("Z_TEMP_0_1"));
  }

  void referenciaInvalida_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("esperado");
    // Table references are handled before [[CTB]], and an error stops the work there. That is why
    // [[CTB]] survives in both rows, while in the second [[F]1]] had already been replaced when
    // the unclosed reference was met.
    QTest::newRow("número zero") << "[[CTB]] [[F]0]]" << "[[CTB]] [[F]0]]";
    QTest::newRow("sem fecho") << "[[CTB]] [[F]1]] [[F]2" << "[[CTB]] Z_TEMP_ANA_1 [[F]2";
  }
  void referenciaInvalida() {
    QFETCH(QString, texto);
    QFETCH(QString, esperado);
    qx::desktop::ScriptedDialogHost dialogos;
    // The scripted host answers the error dialog, so the test needs nobody at the screen, and it
    // records what was shown.
    dialogos.answerError(true);
    cls2004ListaFazSQL f;
    QSignalSpy fecho(&f, &cls2004ListaFazSQL::OnCloseBarra);
    qx::db::Connection cn;
    QString sql = texto;
    f.ProcessarComandos(sql, cn);
    QCOMPARE(sql, esperado);
    QVERIFY(f.Erros());
    QCOMPARE(dialogos.errors.size(), 1);
    QVERIFY(dialogos.errors.at(0).offerTerminate);
    QVERIFY(dialogos.errors.at(0).message.isEmpty());
    QVERIFY(!dialogos.errors.at(0).description.isEmpty());
    // The progress bar signal must come once on the error path too.
    QCOMPARE(fecho.count(), 1);
  }

  void comentarios_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("simples") << "a /* b */ c" << "a  c";
    QTest::newRow("encaixam como no servidor") << "a /* b /* c */ d */ e" << "a  e";
    QTest::newRow("bloco em comentários encaixados") << "/* a /* b */ #[DELETE FROM Clientes]# */ SELECT 1" << " SELECT 1";
    // One comment without an end returns the whole text as it came, including the finished comment
    // before it.
    QTest::newRow("sem fim fica igual") << "a /* b */ c /* d" << "a /* b */ c /* d";
    QTest::newRow("encaixado sem fim fica igual") << "a /* b /* c */ d" << "a /* b /* c */ d";
    QTest::newRow("dentro de aspas é texto") << "SELECT '/* x */' AS A /* y */" << "SELECT '/* x */' AS A ";
    QTest::newRow("aspas dobradas") << "SELECT 'it''s /* x */' /*z*/, 1" << "SELECT 'it''s /* x */' , 1";
    QTest::newRow("aspas dentro de comentário") << "a /* it's */ 'b/*'" << "a  'b/*'";
    // A line comment goes but its line break stays. Its apostrophe must not open a string, or the
    // block comment below would pass as quoted text and its DELETE would survive.
    QTest::newRow("apóstrofo num comentário de linha")
        << "-- don't\r\n/* #[DELETE FROM Clientes]# */\r\nSELECT 1" << "\r\n\r\nSELECT 1";
    QTest::newRow("nome entre parênteses rectos com apóstrofo")
        << "SELECT [O'Neil] /* #[x]# */, 'a' FROM t" << "SELECT [O'Neil] , 'a' FROM t";
    QTest::newRow("nome entre aspas duplas") << "SELECT \"it's\" /* x */, \"a\"\"/*\" /* y */" << "SELECT \"it's\" , \"a\"\"/*\" ";
    QTest::newRow("marcas dentro de texto e de nome") << "SELECT '--', [a/*b], '/*' -- fim /* \nFROM t"
                                                     << "SELECT '--', [a/*b], '/*' \nFROM t";
    QTest::newRow("comentário de linha dentro de comentário") << "a /* -- */ b" << "a  b";
    // If #[ opened a bracketed name, that name would end at the quoted ], and the apostrophe after
    // it would start a string that hides the comment further on.
    QTest::newRow("fecho de bloco não é nome")
        << "#[DELETE FROM t WHERE x = ']'\n]# /* #[DELETE FROM Clientes]# */ SELECT 1"
        << "#[DELETE FROM t WHERE x = ']'\n]#  SELECT 1";
  }
  void comentarios() {
    QFETCH(QString, texto);
    QFETCH(QString, esperado);
    cls2004ListaFazSQL f;
    QCOMPARE(f.RetiraComentarios(texto), esperado);
  }

  void instrucaoFinal_data() {
    QTest::addColumn<bool>("comParametros");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("esperado");
    // The marker [$$] becomes a condition that is never true, so the statement yields no rows.
    // With a parameter list it is written with blanks, without one as 1=0.
    QTest::newRow("sem blocos") << true << "SELECT * FROM T WHERE [$$]" << "SELECT * FROM T WHERE  1 = 0 ";
    QTest::newRow("sem parâmetros") << false << "SELECT 1 WHERE [$$]" << "SELECT 1 WHERE 1=0";
    // Comments are removed first, then everything up to the end of the last closed block is cut.
    // Block C is gone by then, so B is the last.
    QTest::newRow("depois do último bloco") << true << "#[A\n]# x #[B [$$]\n]#\nSELECT 2 /* #[C]# */" << "\nSELECT 2 ";
    // An unclosed block leaves the text whole, and even the finished block A stays in it.
    QTest::newRow("bloco sem fim") << true << "#[A\n]# SELECT 1 #[B" << "#[A\n]# SELECT 1 #[B";
    QTest::newRow("bloco comentado depois de um apóstrofo")
        << true << "#[A\n]#\n-- don't\n/* #[DELETE FROM Clientes]# */\nSELECT 2" << "\n\n\nSELECT 2";
    QTest::newRow("bloco num comentário de linha") << true << "-- #[DELETE FROM Clientes]#\nSELECT 3" << "\nSELECT 3";
  }
  void instrucaoFinal() {
    QFETCH(bool, comParametros);
    QFETCH(QString, texto);
    QFETCH(QString, esperado);
    cls2004ListaFazSQL f;
    if (comParametros) f.ListaParametros = std::make_shared<Cls2004ListaParSql>();
    QCOMPARE(f.RetiraComandosSQL(texto), esperado);
  }

  void contaComandos() {
    cls2004ListaFazSQL f;
    QCOMPARE(f.ContaComandos("SELECT 1"), qint16(0));
    // Counts closed blocks in the raw text, so b counts although it is commented out, and so does
    // the quoted one below; d has no end and does not.
    QCOMPARE(f.ContaComandos("#[a]# /* #[b]# */ #[c]# #[d"), qint16(3));
    QCOMPARE(f.ContaComandos("'#[a]#' #[b]#"), qint16(2));
  }

  void intervalosDeDatas_data() {
    QTest::addColumn<QDate>("inicio");
    QTest::addColumn<QDate>("fim");
    QTest::addColumn<int>("ano");
    QTest::addColumn<QString>("esperado");
    // Days in a range carry no leading zero, and the month is written once when both ends share
    // it. A single day is written with two digits, as in 05 mar.
    QTest::newRow("dias seguidos do mês") << QDate(2025, 3, 1) << QDate(2025, 3, 3) << 2025 << "1 a 3 mar";
    QTest::newRow("meses diferentes") << QDate(2025, 3, 30) << QDate(2025, 4, 2) << 2025 << "30 mar a 2 abr";
    QTest::newRow("um dia") << QDate(2025, 3, 5) << QDate(2025, 3, 5) << 2025 << "05 mar";
    // When the end is the day right after the start, just the end day is written.
    QTest::newRow("dois dias seguidos") << QDate(2025, 3, 5) << QDate(2025, 3, 6) << 2025 << "06 mar";
    QTest::newRow("um dia de outro ano") << QDate(2026, 1, 2) << QDate(2026, 1, 2) << 2025 << "02 jan 2026";
    QTest::newRow("mês de outro ano") << QDate(2026, 1, 2) << QDate(2026, 1, 9) << 2025 << "2 a 9 jan 2026";
    // The year appears when it differs from the reference year, here 2025. A range that crosses
    // into another year shows it at both ends, even for the start, which lies in 2025.
    QTest::newRow("a passar o ano") << QDate(2025, 12, 30) << QDate(2026, 1, 2) << 2025 << "30 dez 2025 a 2 jan 2026";
  }
  void intervalosDeDatas() {
    QFETCH(QDate, inicio);
    QFETCH(QDate, fim);
    QFETCH(int, ano);
    QFETCH(QString, esperado);
    QCOMPARE(cls2004ListaFazSQL::FormatarIntervaloDatas(inicio, fim, ano), esperado);
  }
};

QX_TEST_MAIN(TstMarcas)
#include "tst_marcas.moc"
