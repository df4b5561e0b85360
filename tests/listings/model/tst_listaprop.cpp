// A listing's properties and their stored form in the header texts of its design grid.
#include "QxTest.h"
#include "common/Principal.h"
#include "common/cls2004Criptar.h"
#include "listings/model/cls2004ListaProp.h"
#include "platform/desktop/SettingsStore.h"
#include "platform/grid/GridLayout.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/RuntimeError.h"

#include <functional>

using qx::grid::GridLayout;

namespace {

// The clock every test runs at: init() installs it. Its date is the expected default for DATA, and
// its digits 10:20:30 reappear woven into the stored password and the filler of the header record.
const QDateTime Agora(QDate(2024, 3, 15), QTime(10, 20, 30));

// Returns the Number of the RuntimeError that f throws, or 0 when f returns normally. The
// description is written only when something was thrown, and an exception of another type passes
// through to the test.
long erro(const std::function<void()>& f, QString* descricao = nullptr) {
  try {
    f();
  } catch (const qx::vb::RuntimeError& e) {
    if (descricao) *descricao = e.Description;
    return e.Number;
  }
  return 0;
}

QString brancos(int n) { return QString(n, ' '); }

// A listing with every stored member set.
void preencher(cls2004ListaProp& p) {
  // The password, table, VerListagem and integrity code are left as the new object has them, so a
  // test that depends on one of those sets it itself. Several flags are set to the opposite of
  // their defaults, to show whether they were really stored.
  p.setNumero(1234);
  p.setTitulo("Vendas por cliente");
  p.setObservacoes("Notas da listagem\rsegunda linha");
  p.setReferente("Vendas");
  p.setSubGrupo("Clientes");
  p.setMenu(7);
  p.setNomeMenu("Vendas / Clientes");
  p.setDATA(QDate(2023, 11, 5));
  p.setVersao("2.1");
  p.setNSerie("SER-01");
  p.setEcraDestino(123);
  p.setAutoVerDisable(1);
  p.setAutoVer(0);
  p.setTipoListagem(1);
  p.setAlerta(true);
  p.setTipoResultado(3);
  p.setResultado(42);
  p.setOperacao(2);
  p.setMensagem("Há facturas por emitir");
  p.setSQLAlerta("SELECT COUNT(*) FROM Facturas WHERE Estado = 0");
  p.setAutorCopyright("Empresa Exemplo Lda");
  p.setAutorNome("ana");
  p.setEditavel(false);
  p.setTemLogotipo(true);
  p.setTemImagem(true);
  p.setTemIcon(true);
  p.setEditaSQL(false);
  p.setCmdSQL("SELECT Nome, SUM(Valor) FROM Vendas WHERE Data >= [!D!Data:>=:Desde{X:1}] GROUP BY Nome");
}

// Every member the header keeps, as text, for comparing two listings at once.
QStringList membros(const cls2004ListaProp& p) {
  // Each entry carries the member's name, so a failed list comparison shows which member differs.
  // TipoUso stands in for the table name.
  return {
      "Numero=" + QString::number(p.Numero()), "Titulo=" + p.Titulo(), "Observacoes=" + p.Observacoes(),
      "Referente=" + p.Referente(), "SubGrupo=" + p.SubGrupo(), "menu=" + QString::number(p.menu()),
      "NomeMenu=" + p.NomeMenu(), "DATA=" + p.DATA().toString(Qt::ISODate), "Versao=" + p.Versao(),
      "nSerie=" + p.nSerie(), "Senha=" + p.Senha(), "EcraDestino=" + QString::number(p.EcraDestino()),
      "AutoVerDisable=" + QString::number(p.AutoVerDisable()), "AutoVer=" + QString::number(p.AutoVer()),
      "TipoUso=" + QString::number(p.TipoUso()), "TipoListagem=" + QString::number(p.TipoListagem()),
      "Alerta=" + QString::number(p.Alerta()), "TipoResultado=" + QString::number(p.TipoResultado()),
      "Resultado=" + QString::number(p.Resultado()), "Operacao=" + QString::number(p.Operacao()),
      "Mensagem=" + p.Mensagem(), "SQLAlerta=" + p.SQLAlerta(), "AutorCopyright=" + p.AutorCopyright(),
      "AutorNome=" + p.AutorNome(), "Editavel=" + QString::number(p.Editavel()),
      "TemLogotipo=" + QString::number(p.TemLogotipo()), "TemImagem=" + QString::number(p.TemImagem()),
      "TemIcon=" + QString::number(p.TemIcon()), "VerListagem=" + QString::number(p.VerListagem()),
      "EditaSQL=" + QString::number(p.EditaSQL()), "cmdSQL=" + p.cmdSQL(),
      "CodigoSeguranca=" + p.CodigoSeguranca(),
  };
}

// Saved into a grid, carried through its layout string (as ConfListagem and listing files carry
// it) and loaded into a new object.
void gravarELer(cls2004ListaProp& p, const QString& tabela, cls2004ListaProp& lido) {
  // Saving also changes p: it may be given its integrity code here, which callers read afterwards.
  // A failing QVERIFY leaves only this helper, so the calling test still goes on to its own
  // comparisons.
  GridLayout g;
  p.SaveDadosListagem(g, tabela);
  GridLayout copia;
  // Going through the string means that load sees only what the layout string carries; loading
  // straight from g would not show a text lost on the way.
  copia.setLayoutString(g.LayoutString());
  QVERIFY(lido.LoadDadosListagem(copia));
}

// The SQL key as the stored form is built: password, or the fixed piece and the date; the
// integrity code; the version piece.
QString desencriptar(const QString& texto, const QString& chave) {
  // A text that fails its check gives a marker instead of an empty string, so it can't be mistaken
  // for a correctly read empty text.
  cls2004Criptar c;
  c.DoDescrypta(texto, chave);
  return c.Valido() ? c.Texto() : QStringLiteral("<inválido>");
}

QString codigoVerificacao(const QString& texto) {
  // The key used here is arbitrary. This works only because the check code depends on the text
  // alone: textosDoCabecalho compares it with one stored under a different key.
  cls2004Criptar c;
  c.DoEncrypta(texto, QStringLiteral("qualquer"));
  return c.CodigoSeguranca();
}

} // namespace

class TstListaProp : public QObject {
  Q_OBJECT
private slots:
  // Runs before every test function and every data row, so a test may change the globals, the
  // clock or the password key without disturbing the next one.
  void init() {
    Principal::Repor();
    Principal::Aplicacao.setEmpresaNome("Empresa Exemplo Lda");
    Principal::UtilizadorActual.setCODIGO("ana");
    Principal::UtilizadorActual.setSenha("segredo-de-login");
    qx::vb::SetNowForTests(Agora);
    // The password key comes from the settings. Tests that scramble or unscramble a password by
    // hand must use this same value.
    qx::desktop::SaveSetting("Listagens", "ChaveSenha", "70kq58");
  }
  // Runs after a failed test too, so a pinned clock never outlives its test.
  void cleanup() { qx::vb::ClearNowForTests(); }

  void objectoNovo() {
    cls2004ListaProp p;
    QCOMPARE(p.Numero(), 0);
    QCOMPARE(p.Senha(), QString());
    QCOMPARE(p.Observacoes(), QString());
    QCOMPARE(p.TipoListagem(), short(0));
    // Code 1 is the one that the table "listagens" gives in tabela_data(), so a new listing
    // belongs to that table until told otherwise.
    QCOMPARE(p.TipoUso(), short(1));
    QCOMPARE(p.VerListagem(), short(4));
    QVERIFY(p.Editavel() && p.EditaSQL());
    QCOMPARE(p.Msg(), QString("LISTAGEM INICIALIZADA"));
    QCOMPARE(p.DATA(), Agora.date());
    QCOMPARE(p.AutorCopyright(), QString("Empresa Exemplo Lda"));
    // The login name, never the login password.
    QCOMPARE(p.AutorNome(), QString("ana"));
    QVERIFY(!p.SQLIlegivel());
  }

  // Names match without regard to case and read back in upper case. Whatever is not one of the
  // four known names gets code 50 and reads back empty.
  void tabela_data() {
    QTest::addColumn<QString>("nome");
    QTest::addColumn<short>("codigo");
    QTest::addColumn<QString>("lido");
    QTest::newRow("listagens") << "listagens" << short(1) << "LISTAGENS";
    QTest::newRow("Mapas") << "Mapas" << short(2) << "MAPAS";
    QTest::newRow("ListaMapas") << "ListaMapas" << short(3) << "LISTAMAPAS";
    QTest::newRow("ListaCFG") << "ListaCFG" << short(4) << "LISTACFG";
    QTest::newRow("vazio") << "" << short(50) << "";
    // A known table behind a database prefix is not recognised: the whole text is compared, not
    // its last part.
    QTest::newRow("qualificada") << "[Dados2020]..Listagens" << short(50) << "";
  }
  void tabela() {
    QFETCH(QString, nome);
    QFETCH(short, codigo);
    QFETCH(QString, lido);
    cls2004ListaProp p;
    p.setTabela(nome);
    QCOMPARE(p.TipoUso(), codigo);
    QCOMPARE(p.Tabela(), lido);
    // Setting the name just read must give the same code again, also for code 50, whose name reads
    // back empty.
    p.setTabela(p.Tabela());
    QCOMPARE(p.TipoUso(), codigo);
  }

  // Iniciar() returns the object to its defaults but keeps the number, password, notes,
  // TipoListagem and integrity code.
  void iniciarGuardaNumeroSenhaENotas() {
    cls2004ListaProp p;
    preencher(p);
    p.setSenha("abc");
    p.setCodigoSeguranca("k1");
    // Gives TipoUso 2, so the 1 expected after Iniciar() shows a real reset and not a value that
    // was there all along.
    p.setTabela("Mapas");
    QVERIFY(p.Iniciar());
    QCOMPARE(p.Titulo(), QString());
    QCOMPARE(p.cmdSQL(), QString());
    QCOMPARE(p.TipoUso(), short(1));
    QVERIFY(p.Editavel());
    QCOMPARE(p.Numero(), 1234);
    QCOMPARE(p.Senha(), QString("abc"));
    QCOMPARE(p.Observacoes(), QString("Notas da listagem\rsegunda linha"));
    // A new object has 0 here, so the 1 is the value set by preencher() and kept.
    QCOMPARE(p.TipoListagem(), short(1));
    QCOMPARE(p.CodigoSeguranca(), QString("k1"));
  }

  // Save, carry through the layout string, load into a new object: every member comes back as
  // the stored form keeps it.
  void idaEVolta_data() {
    using F = std::function<void(cls2004ListaProp&)>;
    QTest::addColumn<F>("mudar");     // applied to the listing before it is saved
    QTest::addColumn<F>("esperado");  // applied to the expected read-back
    QTest::addColumn<QString>("tabela");
    const F nada = [](cls2004ListaProp&) {};
    QTest::newRow("sem senha") << nada << nada << "Listagens";
    QTest::newRow("com senha") << F([](auto& p) { p.setSenha("chave7"); }) << F([](auto& p) { p.setSenha("chave7"); }) << "Listagens";
    // Eight characters of a password count; the SQL still reads back.
    QTest::newRow("senha longa") << F([](auto& p) { p.setSenha("abcdefghijkl"); })
                                 << F([](auto& p) { p.setSenha("abcdefgh"); }) << "Listagens";
    // Only the outer blanks are lost; the one inside the password stays.
    QTest::newRow("senha com brancos") << F([](auto& p) { p.setSenha("  ab c  "); })
                                       << F([](auto& p) { p.setSenha("ab c"); }) << "Listagens";
    // The title field holds 50 characters: 45 T's leave room for the first five digits, so "12345"
    // is what remains of the fifteen.
    QTest::newRow("titulo de 60") << F([](auto& p) { p.setTitulo(QString(45, 'T') + "123456789012345"); })
                                  << F([](auto& p) { p.setTitulo(QString(45, 'T') + "12345"); }) << "Listagens";
    // Title and notes share one footer text, the title padded to 50. An empty title must still
    // take up its 50 blanks, or the start of the notes would be read as the title.
    QTest::newRow("titulo vazio com notas") << F([](auto& p) { p.setTitulo(""); })
                                            << F([](auto& p) { p.setTitulo(""); }) << "Listagens";
    // The message reads back with at most 50 characters: 48 m's and "xy" out of the 70 set.
    QTest::newRow("mensagem de 70") << F([](auto& p) { p.setMensagem(QString(48, 'm') + "xyz" + QString(19, 'w')); })
                                    << F([](auto& p) { p.setMensagem(QString(48, 'm') + "xy"); }) << "Listagens";
    // Leading blanks of the SQL are dropped while trailing ones are kept, hence the two blanks
    // still expected at the end.
    QTest::newRow("SQL com brancos à frente") << F([](auto& p) { p.setCmdSQL("   SELECT 1  "); })
                                              << F([](auto& p) { p.setCmdSQL("SELECT 1  "); }) << "Listagens";
    QTest::newRow("SQL vazio") << F([](auto& p) { p.setCmdSQL(""); }) << F([](auto& p) { p.setCmdSQL(""); }) << "Listagens";
    // 20 characters repeated 400 times give 8000, with line breaks, accented letters and the euro
    // sign, so neither length nor character conversion may alter the text.
    QTest::newRow("SQL longo com acentos") << F([](auto& p) { p.setCmdSQL(QString("SELECT 'ção€' AS x\r\n").repeated(400)); })
                                           << F([](auto& p) { p.setCmdSQL(QString("SELECT 'ção€' AS x\r\n").repeated(400)); })
                                           << "Listagens";
    // An earlier date is raised before the key is built, so the SQL survives.
    QTest::newRow("data antiga sem senha") << F([](auto& p) { p.setDATA(QDate(1999, 5, 1)); })
                                           << F([](auto& p) { p.setDATA(QDate(2001, 12, 31)); }) << "Listagens";
    // With a password the date takes no part in the SQL key, yet it is raised to 2001-12-31 all
    // the same.
    QTest::newRow("data antiga com senha") << F([](auto& p) { p.setDATA(QDate(1999, 5, 1)); p.setSenha("x"); })
                                           << F([](auto& p) { p.setDATA(QDate(2001, 12, 31)); p.setSenha("x"); }) << "Listagens";
    // A listing without a date reads back with the current date. The date is also part of the key
    // when there is no password, so the SQL comes back only if saving and loading agree on it.
    QTest::newRow("sem data") << F([](auto& p) { p.setDATA(QDate()); })
                              << F([](auto& p) { p.setDATA(Agora.date()); }) << "Listagens";
    QTest::newRow("outra tabela") << nada << F([](auto& p) { p.setTabela(""); }) << "[Dados]..Listagens";
    QTest::newRow("ListaCFG") << nada << F([](auto& p) { p.setTabela("ListaCFG"); }) << "ListaCFG";
    // The largest value each of these fields can hold: nine digits, four, two and one. Some of the
    // refusals in valoresQueNaoCabemRecusados_data() begin just one above them.
    QTest::newRow("maximos") << F([](auto& p) {
      p.setNumero(999999999); p.setResultado(999999999); p.setEcraDestino(9999); p.setMenu(99);
      p.setTipoListagem(99); p.setTipoResultado(99); p.setOperacao(99); p.setAutoVer(9); p.setVerListagem(99);
    }) << F([](auto& p) {
      p.setNumero(999999999); p.setResultado(999999999); p.setEcraDestino(9999); p.setMenu(99);
      p.setTipoListagem(99); p.setTipoResultado(99); p.setOperacao(99); p.setAutoVer(9); p.setVerListagem(99);
    }) << "Listagens";
    // The other state of the options that preencher() sets, so that both on and off make the trip.
    // VerListagem 3 shows that a version other than the default 4 is kept.
    QTest::newRow("zeros e opcoes ligadas") << F([](auto& p) {
      p.setNumero(0); p.setTipoListagem(0); p.setAlerta(false); p.setEditavel(true); p.setEditaSQL(true);
      p.setTemIcon(false); p.setTemImagem(false); p.setTemLogotipo(false); p.setVerListagem(3);
    }) << F([](auto& p) {
      p.setNumero(0); p.setTipoListagem(0); p.setAlerta(false); p.setEditavel(true); p.setEditaSQL(true);
      p.setTemIcon(false); p.setTemImagem(false); p.setTemLogotipo(false); p.setVerListagem(3);
    }) << "Listagens";
  }
  void idaEVolta() {
    using F = std::function<void(cls2004ListaProp&)>;
    QFETCH(F, mudar);
    QFETCH(F, esperado);
    QFETCH(QString, tabela);
    cls2004ListaProp p;
    preencher(p);
    mudar(p);
    cls2004ListaProp lido;
    gravarELer(p, tabela, lido);
    QVERIFY(!lido.SQLIlegivel());
    QVERIFY(!lido.OldVersao());
    cls2004ListaProp e;
    preencher(e);
    e.setTabela(tabela);
    // Must come after the save in gravarELer(), because that is when p receives its code.
    e.setCodigoSeguranca(p.CodigoSeguranca());
    // Applied last, so that a row can override the table and anything else set above.
    esperado(e);
    QCOMPARE(membros(lido), membros(e));
  }

  // The header texts byte for byte; the scrambled parts are checked by unscrambling them.
  void textosDoCabecalho_data() {
    // The password changes two things at once: what its own field holds and how the SQL key is
    // built, so both cases are checked.
    QTest::addColumn<QString>("senha");
    QTest::newRow("sem senha") << "";
    QTest::newRow("com senha") << "abc";
  }
  void textosDoCabecalho() {
    QFETCH(QString, senha);
    cls2004ListaProp p;
    preencher(p);
    p.setSenha(senha);
    p.setTitulo("Vendas");
    GridLayout g;
    p.SaveDadosListagem(g, "Listagens");
    const qx::grid::GridPrinterProperties& pp = g.PrinterProperties();
    const QString r = pp.FooterString(1);

    // The fixed fields take up 532 characters and the message follows them unpadded, which is why
    // it has to be the last one.
    QCOMPARE(r.size(), 532 + p.Mensagem().size());
    // The earlier layout kept its fields in these first 156 characters and its password in the 50
    // after them. The current one leaves the area blank except for the five filler characters at
    // 156.
    QCOMPARE(r.left(156), brancos(156));
    QCOMPARE(r.mid(161, 45), brancos(45));
    // The mark that tells the two layouts apart: with "?" at offset 206 the record is read as the
    // current layout, otherwise as the earlier one.
    QCOMPARE(r.mid(206, 1), QString("?"));
    QCOMPARE(r.mid(207, 93), brancos(93));
    // The scrambled password is padded to 50 characters, and that padding has to go before it can
    // be unscrambled.
    const QString senhaGuardada = r.mid(456, 50).trimmed();
    // The same fields, widths and order as in the earlier layout, moved to offset 300: 25 + 25 + 2
    // + 50 + 10 + 10 + 25 + 9 = 156, so the password starts at 456.
    QCOMPARE(r.mid(300, 156), QString("Vendas").leftJustified(25) + QString("Clientes").leftJustified(25) + "07" +
                                  QString("Vendas / Clientes").leftJustified(50) + "2023-11-05" +
                                  QString("2.1").leftJustified(10) + QString("SER-01").leftJustified(25) + "000001234");
    // EcraDestino, AutoVerDisable, AutoVer, TipoUso, TipoListagem, Alerta, TipoResultado, Resultado,
    // Operacao, then the message whole.
    QCOMPARE(r.mid(506), brancos(3) + "0123" + "1" + "0" + "1" + "01" + "1" + "03" + "000000042" + "02" +
                             "Há facturas por emitir");
    // The password: the time of the save interleaved with the password, under the password key.
    if (senha.isEmpty()) {
      QCOMPARE(senhaGuardada, QString());
    } else {
      // The time 10:20:30 and the password padded to eight take turns, character by character: 1a,
      // 0b, :c, then 2, 0, :, 3 and 0 each with a blank. The expected text ends at the last 0,
      // without its blank.
      QCOMPARE(desencriptar(senhaGuardada, "70kq58"), QString("1a0b:c2 0 : 3 0"));
    }
    // The filler: characters 3 to 7 of the scrambled marker, at the same time.
    cls2004Criptar c;
    // Woven in the same way as a password: the time 10:20:30 with the marker padded to eight
    // characters.
    c.DoEncrypta(QString("1L0S:T2Q0X: 3 0 "), "70kq58");
    QCOMPARE(r.mid(156, 5), c.Texto().mid(2, 5));

    // The title is padded to 50 characters and the notes run on to the end, line break included.
    QCOMPARE(pp.FooterString(2), "Vendas" + brancos(44) + "Notas da listagem\rsegunda linha");
    // Company and author take 50 characters each, and 12 blanks bring the options to offset 112.
    // There X stands for not editable, LI1 for logotype, image and icon present, 04 for
    // VerListagem and N for an SQL that may not be edited. The text is 250 characters long.
    QCOMPARE(pp.FooterString(3), "Empresa Exemplo Lda" + brancos(31) + "ana" + brancos(47) + brancos(12) + "X  LI1 04N" +
                                     brancos(128));
    // Header texts 1 and 2 held the SQL and a second title in the earlier layout. The current one
    // leaves them empty and puts the SQL in header text 3.
    QCOMPARE(pp.HeaderString(1), QString());
    QCOMPARE(pp.HeaderString(2), QString());
    QCOMPARE(g.FreeText(), p.SQLAlerta());

    // The SQL under its key, followed by its check code.
    const QString codigo = g.Tag();
    QCOMPARE(codigo.size(), 16);
    // The date enters the key as day-month-year, so 5 November 2023 gives 05-11-2023. With a
    // password, the password replaces both the fixed piece and the date.
    const QString chave = senha.isEmpty() ? "zk05-11-2023" + codigo + "q4" : senha + codigo + "q4";
    QCOMPARE(desencriptar(pp.HeaderString(3), chave), p.cmdSQL() + codigoVerificacao(p.cmdSQL()));
  }

  void duasGravacoesAHorasDiferentes() {
    cls2004ListaProp p;
    preencher(p);
    p.setSenha("abc");
    GridLayout g1, g2;
    p.SaveDadosListagem(g1, "Listagens");
    qx::vb::SetNowForTests(Agora.addSecs(3661));  // 11:21:31
    p.SaveDadosListagem(g2, "Listagens");
    const QString r1 = g1.PrinterProperties().FooterString(1), r2 = g2.PrinterProperties().FooterString(1);
    // The stored passwords differ because the time of each save is woven into them, though both
    // unscramble to the same password.
    QVERIFY(r1.mid(456, 50) != r2.mid(456, 50));
    cls2004ListaProp l1, l2;
    QVERIFY(l1.LoadDadosListagem(g1));
    QVERIFY(l2.LoadDadosListagem(g2));
    QCOMPARE(membros(l1), membros(l2));
    QCOMPARE(l1.Senha(), QString("abc"));
  }

  // The integrity code is the listing's own: it comes with the grid, stays when the listing is
  // renumbered or saved into another grid, and is never the same for two new listings.
  void codigoDeIntegridade() {
    cls2004ListaProp p;
    preencher(p);
    GridLayout g;
    p.SaveDadosListagem(g, "Listagens");
    const QString codigo = p.CodigoSeguranca();
    QCOMPARE(g.Tag(), codigo);

    cls2004ListaProp lido;
    QVERIFY(lido.LoadDadosListagem(g));
    QCOMPARE(lido.CodigoSeguranca(), codigo);
    lido.setNumero(98765);
    GridLayout outra;
    // The target grid already has a code. Saving must replace it with the listing's own, since the
    // SQL key contains that code and the SQL could not be read back with another one.
    outra.setTag("de outra listagem");
    lido.SaveDadosListagem(outra, "Listagens");
    cls2004ListaProp renumerada;
    QVERIFY(renumerada.LoadDadosListagem(outra));
    QCOMPARE(renumerada.Numero(), 98765);
    QCOMPARE(renumerada.CodigoSeguranca(), codigo);
    QCOMPARE(renumerada.cmdSQL(), p.cmdSQL());

    cls2004ListaProp gemea;
    preencher(gemea);
    GridLayout g2;
    gemea.SaveDadosListagem(g2, "Listagens");
    // Both listings have the same member values and were saved at the same pinned time, so the
    // code can't be derived from these alone.
    QVERIFY(gemea.CodigoSeguranca() != codigo);
  }

  // Reading hand-made records: absent and edge values.
  void leituraDoRegistoActual() {
    // Builds a record in the current layout up to AutoVer, and the argument continues it with
    // TipoUso and TipoListagem. The date lies at offset 402 (206 + 1 + 93 + 102), the number at
    // 447 and the argument at 515, which is position 516 counted from 1. Nothing follows, so the
    // later fields are absent.
    auto registo = [](const QString& de516) {
      return brancos(206) + "?" + brancos(93) + brancos(102) + "          " + brancos(35) + "000000000" + brancos(53) +
             "0000" + "00" + de516;
    };
    GridLayout g;
    qx::grid::GridPrinterProperties& pp = g.PrinterProperties();

    pp.setFooterString(1, registo("   "));  // blanks at 516 and 517-518; blank date
    cls2004ListaProp p;
    // A number that the record must replace: the current layout takes its zeros literally, while
    // the earlier layout keeps the object's number when it finds zeros.
    p.setNumero(55);
    QVERIFY(p.LoadDadosListagem(g));
    // Blanks read as 1 both here and in TipoListagem. The "X00" further down shows that a stored
    // 00 stays 0.
    QCOMPARE(p.TipoUso(), short(1));
    QCOMPARE(p.TipoListagem(), short(1));
    QCOMPARE(p.DATA(), Agora.date());
    QCOMPARE(p.Numero(), 0);  // "000000000" in the current layout
    // An empty options record.
    QCOMPARE(p.AutorNome(), QString());
    QCOMPARE(p.AutorCopyright(), QString());
    QVERIFY(!p.Editavel() && !p.TemLogotipo() && !p.TemImagem() && !p.TemIcon());
    QCOMPARE(p.VerListagem(), short(0));
    // Only a stored N turns this off, so an empty options record leaves it on while the other
    // options come out off.
    QVERIFY(p.EditaSQL());
    QCOMPARE(p.cmdSQL(), QString());
    QVERIFY(!p.SQLIlegivel());

    // Offset 402 is the date field. X in the TipoUso position reads as 50, the code of a table
    // that is not one of the known four.
    pp.setFooterString(1, registo("X00").replace(402, 10, "1999-05-01"));
    QVERIFY(p.LoadDadosListagem(g));
    QCOMPARE(p.TipoUso(), short(50));
    QCOMPARE(p.TipoListagem(), short(0));
    QCOMPARE(p.DATA(), QDate(2001, 12, 31));

    // The options record compares exactly, in upper case.
    pp.setFooterString(3, brancos(112) + "e  lix 05n");
    QVERIFY(p.LoadDadosListagem(g));
    QVERIFY(!p.Editavel() && !p.TemLogotipo() && !p.TemImagem() && !p.TemIcon());
    QCOMPARE(p.VerListagem(), short(5));
    QVERIFY(p.EditaSQL());
  }

  // A value wider than its field would shift every later field: refused, naming the property,
  // before anything changes.
  void valoresQueNaoCabemRecusados_data() {
    using F = std::function<void(cls2004ListaProp&)>;
    QTest::addColumn<F>("mudar");
    QTest::addColumn<QString>("propriedade");
    QTest::newRow("Numero 10 algarismos") << F([](auto& p) { p.setNumero(1000000000); }) << "Numero";
    QTest::newRow("Numero negativo") << F([](auto& p) { p.setNumero(-1); }) << "Numero";
    QTest::newRow("menu 100") << F([](auto& p) { p.setMenu(100); }) << "menu";
    QTest::newRow("EcraDestino 10000") << F([](auto& p) { p.setEcraDestino(10000); }) << "EcraDestino";
    QTest::newRow("AutoVer 10") << F([](auto& p) { p.setAutoVer(10); }) << "AutoVer";
    QTest::newRow("AutoVerDisable -1") << F([](auto& p) { p.setAutoVerDisable(-1); }) << "AutoVerDisable";
    QTest::newRow("TipoListagem -1") << F([](auto& p) { p.setTipoListagem(-1); }) << "TipoListagem";
    QTest::newRow("TipoResultado 100") << F([](auto& p) { p.setTipoResultado(100); }) << "TipoResultado";
    QTest::newRow("Resultado negativo") << F([](auto& p) { p.setResultado(-5); }) << "Resultado";
    QTest::newRow("Operacao 100") << F([](auto& p) { p.setOperacao(100); }) << "Operacao";
    QTest::newRow("VerListagem 100") << F([](auto& p) { p.setVerListagem(100); }) << "VerListagem";
    QTest::newRow("DATA ano 10000") << F([](auto& p) { p.setDATA(QDate(10000, 1, 1)); }) << "DATA";
    // The stored form holds ANSI characters only. The euro sign in idaEVolta_data() has a place
    // there, but this sign has none and could not be restored.
    QTest::newRow("SQL fora do código ANSI") << F([](auto& p) { p.setCmdSQL("SELECT 1 WHERE a ≠ b"); }) << "cmdSQL";
    QTest::newRow("Senha fora do código ANSI") << F([](auto& p) { p.setSenha("łódź"); }) << "Senha";
  }
  void valoresQueNaoCabemRecusados() {
    using F = std::function<void(cls2004ListaProp&)>;
    QFETCH(F, mudar);
    QFETCH(QString, propriedade);
    cls2004ListaProp p;
    preencher(p);
    GridLayout g;
    p.SaveDadosListagem(g, "Listagens");
    const QString antes = g.LayoutString();
    mudar(p);
    QString descricao;
    // The refused save asks for another table on purpose: TipoUso still being 1 afterwards, and
    // not 2, shows that the values are checked before the table is taken over.
    QCOMPARE(erro([&] { p.SaveDadosListagem(g, "Mapas"); }, &descricao), 380L);
    QVERIFY2(descricao.contains(propriedade), qPrintable(descricao));
    QCOMPARE(g.LayoutString(), antes);
    QCOMPARE(p.TipoUso(), short(1));
  }

  // An SQL that cannot be read back loads as empty (the load still succeeds), says so, and the
  // listing is not written over.
  void sqlIlegivel() {
    cls2004ListaProp p;
    preencher(p);
    p.setSenha("abc");
    // The stored format's scrambler is weak: for about one security code in five hundred the key
    // without a password reads the SQL of the key with one. A fixed code keeps the case below one
    // where the keys differ.
    p.setCodigoSeguranca("k3m9x2q7b5n1c8v4");
    GridLayout g;
    p.SaveDadosListagem(g, "Listagens");

    // Its last characters changed.
    GridLayout mexida;
    mexida.setLayoutString(g.LayoutString());
    QString sql = mexida.PrinterProperties().HeaderString(3);
    // Picks a letter that is sure to differ from the present one, so the stored text really
    // changes.
    sql[sql.size() - 1] = sql.at(sql.size() - 1) == 'A' ? 'B' : 'A';
    mexida.PrinterProperties().setHeaderString(3, sql);
    cls2004ListaProp l;
    QVERIFY(l.LoadDadosListagem(mexida));
    QCOMPARE(l.cmdSQL(), QString());
    QVERIFY(l.SQLIlegivel());
    const QString antes = mexida.LayoutString();
    QString descricao;
    // Writing now would replace the stored SQL with the empty text held in memory, so the save is
    // refused and the grid stays as it was.
    QVERIFY(erro([&] { l.SaveDadosListagem(mexida, "Listagens"); }, &descricao) != 0);
    QVERIFY2(descricao.contains("SQL"), qPrintable(descricao));
    QCOMPARE(mexida.LayoutString(), antes);

    // The password key changed since: the password reads empty, and so does the SQL.
    qx::desktop::SaveSetting("Listagens", "ChaveSenha", "outra");
    cls2004ListaProp l2;
    QVERIFY(l2.LoadDadosListagem(g));
    QCOMPARE(l2.Senha(), QString());
    QCOMPARE(l2.cmdSQL(), QString());
    QVERIFY(l2.SQLIlegivel());
    QCOMPARE(l2.Titulo(), QString("Vendas por cliente"));

    // A new start on the object clears it; the same object then reads a good listing.
    qx::desktop::SaveSetting("Listagens", "ChaveSenha", "70kq58");
    QVERIFY(l2.LoadDadosListagem(g));
    QVERIFY(!l2.SQLIlegivel());
    QCOMPARE(l2.cmdSQL(), p.cmdSQL());
  }

  // The earlier layout: read, converted, and the grid rewritten in the current layout at once.
  void layoutAntigo_data() {
    QTest::addColumn<QString>("senha");
    QTest::addColumn<QString>("titulo");   // print footer text 2
    QTest::addColumn<QString>("titulo2");  // print header text 2
    QTest::addColumn<QString>("numero");
    QTest::addColumn<QString>("tituloLido");
    QTest::addColumn<int>("numeroLido");
    QTest::newRow("sem senha") << "" << "Stock por armazém" << "" << "000000077" << "Stock por armazém" << 77;
    // The blanks around a title taken from the footer are dropped.
    QTest::newRow("com senha") << "xyz" << "  Stock  " << "" << "000000077" << "Stock" << 77;
    // "N/D" counts as no title, so the one in the header text is used, here with its blanks. A
    // number of zeros is also taken as absent, which leaves the 5 already in the object.
    QTest::newRow("titulo N/D") << "" << "N/D" << " Do cabeçalho " << "000000000" << " Do cabeçalho " << 5;
    QTest::newRow("titulo vazio") << "" << "" << "Outro" << "         " << "Outro" << 5;
  }
  void layoutAntigo() {
    QFETCH(QString, senha);
    QFETCH(QString, titulo);
    QFETCH(QString, titulo2);
    QFETCH(QString, numero);
    QFETCH(QString, tituloLido);
    QFETCH(int, numeroLido);
    const QString sql = "SELECT * FROM Artigos";
    QString senhaGuardada;
    QString sqlGuardado = sql;
    if (!senha.isEmpty()) {
      cls2004Criptar c;
      // The password is every second character, between those of a time: "xyz" gives 1x0y:z2
      // followed by blanks. This needs a password of exactly three characters.
      c.DoEncrypta(QString("1") + senha[0] + "0" + senha[1] + ":" + senha[2] + "2     ", "70kq58");
      senhaGuardada = c.Texto();
      cls2004Criptar s;
      // The first pass only obtains the check code of the plain SQL; the second scrambles the SQL
      // with that code appended. In this layout the key is the password alone, and without a
      // password the SQL is stored as plain text.
      s.DoEncrypta(sql, senha);
      const QString cc = s.CodigoSeguranca();
      s.DoEncrypta(sql + cc, senha);
      sqlGuardado = s.Texto();
    }
    GridLayout g;
    qx::grid::GridPrinterProperties& pp = g.PrinterProperties();
    // The fields fill 156 characters and the password 50, so the final blank falls on offset 206,
    // where the current layout has its "?".
    pp.setFooterString(1, QString("Stock").leftJustified(25) + QString("Armazéns").leftJustified(25) + "03" +
                              QString("Stock / Armazéns").leftJustified(50) + "2000-01-15" + "1.0       " +
                              QString("S1").leftJustified(25) + numero + senhaGuardada.leftJustified(50) + " ");
    pp.setFooterString(2, titulo);
    pp.setHeaderString(2, titulo2);
    pp.setHeaderString(1, sqlGuardado);

    cls2004ListaProp p;
    p.setNumero(5);
    QVERIFY(p.LoadDadosListagem(g));
    QVERIFY(p.OldVersao());
    QCOMPARE(p.VerListagem(), short(3));
    QCOMPARE(p.Referente(), QString("Stock"));
    QCOMPARE(p.SubGrupo(), QString("Armazéns"));
    QCOMPARE(p.menu(), short(3));
    QCOMPARE(p.NomeMenu(), QString("Stock / Armazéns"));
    QCOMPARE(p.DATA(), QDate(2001, 12, 31));
    QCOMPARE(p.Versao(), QString("1.0"));
    QCOMPARE(p.nSerie(), QString("S1"));
    QCOMPARE(p.Numero(), numeroLido);
    QCOMPARE(p.Senha(), senha);
    QCOMPARE(p.Titulo(), tituloLido);
    // A converted listing gets fixed author texts, not the user and company that init() sets up.
    QCOMPARE(p.AutorNome(), QString("Deptº Desenvolvimento"));
    QCOMPARE(p.AutorCopyright(), QString("VALDRAKONI - Sistemas Informação Lda"));
    QCOMPARE(p.cmdSQL().trimmed(), sql);
    QVERIFY(!p.SQLIlegivel());

    // The grid now holds the current layout: read again, the same listing in version 3.
    QCOMPARE(pp.FooterString(1).mid(206, 1), QString("?"));
    QCOMPARE(pp.HeaderString(1), QString());
    cls2004ListaProp l;
    QVERIFY(l.LoadDadosListagem(g));
    QVERIFY(!l.OldVersao());
    QCOMPARE(l.VerListagem(), short(3));
    QCOMPARE(l.Numero(), numeroLido);
    QCOMPARE(l.Senha(), senha);
    // The first reading may keep blanks around a title taken from the header text; once stored in
    // the current layout, the title comes back without them.
    QCOMPARE(l.Titulo(), tituloLido.trimmed());
    QCOMPARE(l.cmdSQL(), p.cmdSQL());
    QCOMPARE(l.AutorNome(), QString("Deptº Desenvolvimento"));
  }

  // An empty grid has no "?" mark, so it takes the path of the earlier layout: the object keeps
  // its number, the date becomes the current one and the grid is rewritten.
  void grelhaVaziaLidaComoLayoutAntigo() {
    GridLayout g;
    cls2004ListaProp p;
    p.setNumero(31);
    QVERIFY(p.LoadDadosListagem(g));
    QVERIFY(p.OldVersao());
    QCOMPARE(p.VerListagem(), short(3));
    QCOMPARE(p.Numero(), 31);
    QCOMPARE(p.DATA(), Agora.date());
    QCOMPARE(p.Titulo(), QString());
    QCOMPARE(p.Referente(), QString());
    QCOMPARE(p.cmdSQL().trimmed(), QString());
    QVERIFY(!p.SQLIlegivel());
    // The object holds the address of the caller's grid, not of a copy.
    QCOMPARE(p.Grelha(), &g);
    QCOMPARE(g.PrinterProperties().FooterString(1).mid(206, 1), QString("?"));
    cls2004ListaProp l;
    QVERIFY(l.LoadDadosListagem(g));
    QCOMPARE(l.Numero(), 31);
    QCOMPARE(l.cmdSQL(), QString());
  }

  void layoutAntigoComSQLIlegivelNaoERescrito() {
    cls2004Criptar c;
    // The password "abc" woven with 10:20:30, as in textosDoCabecalho(). The password therefore
    // reads well and only the SQL fails.
    c.DoEncrypta(QString("1a0b:c2 0 : 3 0"), "70kq58");
    GridLayout g;
    g.PrinterProperties().setFooterString(1, brancos(156) + c.Texto().leftJustified(50) + " ");
    g.PrinterProperties().setHeaderString(1, "não é um texto cifrado com esta senha");
    const QString antes = g.LayoutString();
    cls2004ListaProp p;
    QVERIFY(p.LoadDadosListagem(g));
    QCOMPARE(p.Senha(), QString("abc"));
    QVERIFY(p.SQLIlegivel());
    QCOMPARE(p.cmdSQL(), QString());
    // The conversion normally rewrites the grid at once. Here that would replace the stored SQL
    // with an empty one, so the grid must stay exactly as it was.
    QCOMPARE(g.LayoutString(), antes);
  }
};

QX_TEST_MAIN(TstListaProp)
#include "tst_listaprop.moc"
