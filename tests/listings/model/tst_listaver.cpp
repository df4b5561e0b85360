// Showing a listing by number, and the listing row reader, against the embedded server.
#include "QxTest.h"
#include "common/Principal.h"
#include "listings/model/Cls2004ListaGet.h"
#include "listings/model/cls2004ListaProp.h"
#include "listings/model/cls2004ListaVer.h"
#include "listings/sql/Cls2004ListaParSql.h"
#include "platform/db/Connection.h"
#include "platform/db/embedded/Admin.h"
#include "platform/desktop/DialogHost.h"
#include "platform/grid/Carrier.h"
#include "platform/grid/GridLayout.h"
#include "platform/vb/DateTime.h"

#include <optional>
#include <stdexcept>

using Janela = cls2004ListaVer::Janela;
namespace admin = qx::db::embedded::admin;

namespace {

const QString Servidor = QStringLiteral("QXLISTAS");
const QString Login = QStringLiteral("sa");
// The password holds an apostrophe and a semicolon, and a semicolon also separates the parts of a
// connection string. The connections below open only if connectionString() quotes it.
const QString Senha = QStringLiteral("Lista's;1");

// Serves the tests' own connections and, through Principal::StrLigacao, the one MostrarListagem
// opens when the caller gives none, so both read the same database.
QString ligacao() { return admin::connectionString(Servidor, Login, Senha, QStringLiteral("Empresa")); }

// The design text of a listing saved by the model.
QString desenho(qint32 numero, const QString& titulo, const QString& sql) {
  // The grid lives only inside this call; what counts is the text SaveDadosListagem leaves in it.
  // As the model writes the design, the tests keep no layout text of their own.
  cls2004ListaProp p;
  p.setNumero(numero);
  p.setTitulo(titulo);
  p.setCmdSQL(sql);
  qx::grid::GridLayout g;
  p.SaveDadosListagem(g, QStringLiteral("Listagens"));
  return g.LayoutString();
}

// The windows opened, as the registered openers received them.
struct Aberturas {
  // Requests are kept by copy in the order of opening, so the fourth call of a test that opens a
  // window four times is at index 3.
  QList<QPair<Janela, cls2004ListaVer::Pedido>> pedidos;
  // The openers capture `this` and are registered on the class, not on one cls2004ListaVer object.
  // An Aberturas must stay in place while they can be called; init() removes them before the next
  // test.
  void registar() {
    for (Janela j : {Janela::VerListagem, Janela::VerModLista, Janela::ListaPreview, Janela::ListaModPrev,
                     Janela::WriteNow, Janela::ExeCmd})
      cls2004ListaVer::RegistarJanela(j, [this, j](const cls2004ListaVer::Pedido& p) { pedidos.append({j, p}); });
  }
};

// Names the same six kinds as Aberturas::registar(). A kind added there but not here would leave
// an opener pointing at a destroyed local of an earlier test.
void removerJanelas() {
  for (Janela j : {Janela::VerListagem, Janela::VerModLista, Janela::ListaPreview, Janela::ListaModPrev,
                   Janela::WriteNow, Janela::ExeCmd})
    cls2004ListaVer::RemoverJanela(j);
  cls2004ListaVer::RegistarImpressaoDirecta({});
}

} // namespace

// Stores eight listings once, then asks MostrarListagem, MostrarListagemGet and the row reader for
// them by number. Before each test init() sets the same user and connection string and removes the
// registered windows; a test then registers recorders and compares the request received with the
// stored row. m_desenhos holds the design texts by listing number, as the expected layouts.
class TstListaVer : public QObject {
  Q_OBJECT

  QMap<int, QString> m_desenhos;

private slots:
  void initTestCase() {
    // The server, the login and the database have to exist before cn opens, since ligacao() names
    // all three.
    admin::createServer(Servidor);
    admin::createLogin(Servidor, Login, Senha);
    admin::createDatabase(Servidor, QStringLiteral("Empresa"));
    qx::db::Connection cn;
    cn.Open(ligacao());
    // The insert below fills 11 of these 24 columns. Only NumListagem, MenuListagem and
    // FormListagem have defaults, so the other 13 stay null, SQLListagem among them: the command
    // seen in impressaoDirecta() comes from the design in ConfListagem.
    cn.Execute(
        "CREATE TABLE [Listagens]( NumListagem int NOT NULL CONSTRAINT DF_Listagens_NumListagem DEFAULT (0), "
        "DescListagem nvarchar(100) NULL, MenuListagem smallint NULL CONSTRAINT DF_Listagens_MenuListagem DEFAULT (0), "
        "RefListagem nvarchar(25) NULL, SubRefListagem nvarchar(25) NULL, SQLListagem nvarchar(4000) NULL, "
        "PermiListagem nvarchar(10) NULL, ControloData nvarchar(10) NULL, Registo nvarchar(10) NULL, "
        "ControloUser nvarchar(10) NULL, ConfListagem image NULL, TodosListagem smallint NULL, TemListagem smallint NULL, "
        "NomeMenuListagem nvarchar(50) NULL, ImpressoraListagem nvarchar(100) NULL, "
        "FormListagem int NULL CONSTRAINT DF_Listagens_FormListagem DEFAULT (0), AlertaListagem smallint NULL, "
        "TipoResListagem smallint NULL, ResultListagem int NULL, OperacaoListagem smallint NULL, FiltroListagem image NULL, "
        "MsgListagem nvarchar(250) NULL, VersaoListagem nvarchar(10) NULL, DataListagem nvarchar(10) NULL)");
    cn.Execute("CREATE TABLE [UserLista]( CodUser nvarchar(10) NULL, NumListagem int NULL, ControloData nvarchar(10) NULL, "
               "ControloUser nvarchar(10) NULL, Registo nvarchar(10) NULL)");
    struct Linha {
      int numero, todos, tipo;
      const char* titulo;
      const char* impressora;
      const char* data;
      const char* registo;
    };
    // 1 for everyone; 2 through the user list; 3 and 8 for nobody; 4 listed under another
    // application's mark; 5 external command; 6 text map; 7 a page design for the direct print.
    const Linha linhas[] = {
        {1, 1, 0, "Clientes", "  HP LaserJet  ", "2023-11-05", nullptr},
        {2, 0, 1, "Vendas do mês", "", "", nullptr},
        {3, 0, 2, "Reservada", "", "2023-01-01", nullptr},
        {4, 0, 1, "Mapa de outra aplicação", "", "2023-01-01", "M"},
        {5, 1, 2, "Cópia de segurança", "", "2023-01-01", nullptr},
        {6, 1, 3, "Mapa de texto", "", "2023-01-01", nullptr},
        {7, 1, 1, "Facturas", "Impressora do mapa", "2023-01-01", nullptr},
        {8, 0, 1, "Só para a direcção", "", "2023-01-01", nullptr},
    };
    for (const Linha& l : linhas) {
      const QString texto = desenho(l.numero, QString::fromUtf8(l.titulo), QStringLiteral("SELECT %1 AS Numero").arg(l.numero));
      // Kept without the blanks the insert puts around it, so comparing with this text also proves
      // that the layout comes back trimmed.
      m_desenhos[l.numero] = texto;
      // The design goes in as UTF-16LE bytes because ConfListagem is a binary column. The padded
      // values are there for the reader to trim: " 1.1 " has to come back as "1.1".
      cn.Execute("INSERT INTO Listagens (NumListagem, DescListagem, TodosListagem, TemListagem, ImpressoraListagem, "
                 "DataListagem, ConfListagem, NomeMenuListagem, MenuListagem, VersaoListagem, FormListagem) "
                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                 {l.numero, QString::fromUtf8(l.titulo), l.todos, l.tipo, QString::fromUtf8(l.impressora),
                  QString::fromUtf8(l.data), qx::grid::LayoutToUtf16LE(QStringLiteral("  ") + texto + QStringLiteral("  ")),
                  QStringLiteral(" Menu %1 ").arg(l.numero), 3, QStringLiteral(" 1.%1 ").arg(l.numero), 12});
    }
    // init() makes ana the current user. Listings 2 and 4 are both of kind 1 and not for everyone,
    // so the 'M' in Registo is what gets 4 refused while 2 opens.
    cn.Execute("INSERT INTO UserLista (CodUser, NumListagem) VALUES ('ana', 2)");
    cn.Execute("INSERT INTO UserLista (CodUser, NumListagem, Registo) VALUES ('ana', 4, 'M')");
    // Listings 3 and 8 exist and have UserLista rows, but for another user. Refusing them to ana
    // shows that the user code is compared, not just the listing number.
    cn.Execute("INSERT INTO UserLista (CodUser, NumListagem) VALUES ('rui', 3)");
    cn.Execute("INSERT INTO UserLista (CodUser, NumListagem) VALUES ('rui', 8)");
    cn.Close();
  }

  // QtTest calls this before each test function and each data row. Repor() comes first so that the
  // values set after it stand, and a connection string broken by one test does not reach the next.
  void init() {
    Principal::Repor();
    Principal::UtilizadorActual.setCODIGO("ana");
    Principal::StrLigacao = ligacao();
    removerJanelas();
  }
  // No init() follows the last test, so the openers that refer to its locals are taken away here.
  void cleanupTestCase() { removerJanelas(); }

  // Each listing reaches the window of its kind, under the user's rights.
  void abrePorTipoEDireitos_data() {
    QTest::addColumn<int>("numero");
    QTest::addColumn<bool>("aberta");
    QTest::addColumn<int>("janela");  // -1: none
    QTest::newRow("para todos, lista de dados") << 1 << true << int(Janela::VerListagem);
    QTest::newRow("pela lista de utilizadores, desenho") << 2 << true << int(Janela::ListaPreview);
    QTest::newRow("não permitida") << 3 << false << -1;
    QTest::newRow("marcada para outra aplicação") << 4 << false << -1;
    QTest::newRow("comando externo") << 5 << true << int(Janela::ExeCmd);
    // MostrarListagem returns true for listing 6 although no opener is called, hence `aberta` true
    // together with -1.
    QTest::newRow("mapa de texto") << 6 << true << -1;
    QTest::newRow("não existe") << 99 << false << -1;
  }
  void abrePorTipoEDireitos() {
    QFETCH(int, numero);
    QFETCH(bool, aberta);
    QFETCH(int, janela);
    Aberturas a;
    a.registar();
    QWidget dono;
    std::shared_ptr<Cls2004ListaParSql> par;
    cls2004ListaVer ver;
    QCOMPARE(ver.MostrarListagem(&dono, numero, par, true), aberta);
    if (!aberta) {
      // The missing 99 and the forbidden 3 and 4 get the same text, so the message does not reveal
      // that a forbidden listing exists.
      QCOMPARE(ver.MsgErro(), QStringLiteral("Mapa/Listagem Nº %1 não existe no sistema.").arg(numero));
      QVERIFY(a.pedidos.isEmpty());
      return;
    }
    QVERIFY(par);  // created and handed back
    QCOMPARE(a.pedidos.size(), janela < 0 ? 0 : 1);
    if (janela < 0) return;
    QCOMPARE(int(a.pedidos[0].first), janela);
    const cls2004ListaVer::Pedido& p = a.pedidos[0].second;
    // The call passed no connection, so this one was opened from Principal::StrLigacao, and it
    // must still be open when the window gets it.
    QVERIFY(p.AdoCn);
    QCOMPARE(p.AdoCn->State(), long(qx::db::adStateOpen));
    QCOMPARE(p.ListagemLayout, m_desenhos[numero]);
    QCOMPARE(p.Parametros, par);
    QCOMPARE(p.NumeroListagem, numero);
    // The external command's window receives neither an owner nor modal use, even though `dono`
    // was passed in.
    if (janela == int(Janela::ExeCmd)) {
      QCOMPARE(p.Dono, nullptr);
      QVERIFY(!p.UsoModal);
    } else {
      QCOMPARE(p.Dono, &dono);
      QVERIFY(p.AutoVer);
    }
    if (numero == 1) QCOMPARE(p.Impressora, QString("HP LaserJet"));
  }

  void ligacaoEImpressoraDadasPeloChamador() {
    Aberturas a;
    a.registar();
    // With a connection given, no other is opened: even a broken current connection string is not used.
    Principal::StrLigacao = QStringLiteral("DSN=QXEMBUTIDO;SERVER=NENHUM;UID=x;PWD=y");
    auto cn = std::make_shared<qx::db::Connection>();
    cn->Open(ligacao());
    auto par = std::make_shared<Cls2004ListaParSql>();
    const auto original = par;
    cls2004ListaVer ver;
    // Listing 1 has a printer of its own, and the name passed here takes its place. The pointer
    // comparisons below show that the given connection and parameters are handed on, not replaced.
    QVERIFY(ver.MostrarListagem(nullptr, 1, par, false, cn, false, "Outra impressora"));
    QCOMPARE(a.pedidos.size(), 1);
    QCOMPARE(a.pedidos[0].second.AdoCn, cn);
    QCOMPARE(a.pedidos[0].second.Impressora, QString("Outra impressora"));
    QCOMPARE(par, original);
    QVERIFY(!a.pedidos[0].second.AutoVer);
  }

  void opcoesEscolhemAJanela() {
    Aberturas a;
    a.registar();
    std::shared_ptr<Cls2004ListaParSql> par;
    QWidget dono;
    cls2004ListaVer ver;
    // Isolada: the twins.
    QVERIFY(ver.MostrarListagem(&dono, 1, par, false, {}, false, {}, {}, true, true));
    QVERIFY(ver.MostrarListagem(&dono, 2, par, false, {}, false, {}, {}, true, true, false, "x.pdf", true));
    // Without the two flags listing 1 would open VerListagem and listing 2 ListaPreview; each goes
    // to its modal counterpart.
    QCOMPARE(int(a.pedidos[0].first), int(Janela::VerModLista));
    QVERIFY(a.pedidos[0].second.UsoModal);
    QCOMPARE(int(a.pedidos[1].first), int(Janela::ListaModPrev));
    QVERIFY(a.pedidos[1].second.UsoMail);
    QCOMPARE(a.pedidos[1].second.Ficheiro, QString("x.pdf"));
    // CriarFicheiro: the hidden writer, always modal, also when printing was asked.
    QVERIFY(ver.MostrarListagem(&dono, 2, par, false, {}, true, {}, {}, false, false, true, "/tmp/saida.pdf"));
    QCOMPARE(int(a.pedidos[2].first), int(Janela::WriteNow));
    // The call passed false for modal use, so the value is set by the file-writing path itself.
    QVERIFY(a.pedidos[2].second.UsoModal);
    QCOMPARE(a.pedidos[2].second.Ficheiro, QString("/tmp/saida.pdf"));
    // Printing an external command opens its window instead.
    QVERIFY(ver.MostrarListagem(&dono, 5, par, false, {}, true));
    QCOMPARE(int(a.pedidos[3].first), int(Janela::ExeCmd));
  }

  void janelaQueNaoExisteAindaDizQueNaoEstaDisponivel() {
    std::shared_ptr<Cls2004ListaParSql> par;
    cls2004ListaVer ver;
    QVERIFY(!ver.MostrarListagem(nullptr, 1, par));
    QCOMPARE(ver.MsgErro(), QString("Falhar ao carregar a Listagem Nº 1\r( A janela das listagens de dados ainda "
                                    "não está disponível nesta versão.)"));
    QVERIFY(!ver.MostrarListagem(nullptr, 2, par));
    QVERIFY(ver.MsgErro().contains("pré-visualização"));
    // Listing 7 is of kind 1, which can be printed directly. With listing 1 the refusal for its
    // kind could mask the one checked here.
    QVERIFY(!ver.MostrarListagem(nullptr, 7, par, false, {}, true));
    QCOMPARE(ver.MsgErro(), QString("Falhar ao carregar a Listagem Nº 7\r( A impressão directa das listagens ainda "
                                    "não está disponível nesta versão.)"));
  }

  void impressaoDirecta() {
    // Stays empty until the handler runs, so it also shows that the refused print of listing 1
    // never got that far.
    std::optional<cls2004ListaVer::PedidoImpressao> recebido;
    QString titulo, grelha;
    qint32 numero = 0;
    // Title, number and grid text are read during the call, because the copied request holds only
    // pointers to the objects they come from.
    cls2004ListaVer::RegistarImpressaoDirecta([&](const cls2004ListaVer::PedidoImpressao& p) {
      recebido = p;
      titulo = p.Propriedades->Titulo();
      numero = p.Propriedades->Numero();
      grelha = p.GridCFG->LayoutString();
    });
    std::shared_ptr<Cls2004ListaParSql> par;
    cls2004ListaVer ver;
    QVERIFY(!ver.MostrarListagem(nullptr, 1, par, false, {}, true));
    QCOMPARE(ver.MsgErro(), QString("Falhar ao carregar a Listagem Nº 1\r( Opção não implentada para este tipo de listagem)"));
    QVERIFY(!recebido);

    QVERIFY2(ver.MostrarListagem(nullptr, 7, par, false, {}, true), qPrintable(ver.MsgErro()));
    QVERIFY(recebido);
    QCOMPARE(recebido->SQLSource, QString("SELECT 7 AS Numero"));
    QCOMPARE(recebido->TituloMapa, QString("Facturas"));
    QCOMPARE(titulo, QString("Facturas"));
    QCOMPARE(numero, 7);
    QCOMPARE(recebido->Parametros, QString("NÃO DISPONÍVEIS NA IMPRESSÃO DIRECTA"));
    QCOMPARE(recebido->TipoUso, short(1));
    // No printer was passed, so the listing's own is used.
    QCOMPARE(recebido->Impressora, QString("Impressora do mapa"));
    QVERIFY(recebido->ConnAdo);
    QVERIFY(recebido->FazCmdSQL);
    QCOMPARE(recebido->GridCFG, &qx::grid::CarrierLayout());
    QVERIFY(grelha.contains("Facturas"));
  }

  void falhaDeLigacaoMostraOErro() {
    qx::desktop::ScriptedDialogHost dialogos;
    // Only the password is wrong, so what fails is the login and not the search for a server or
    // database.
    Principal::StrLigacao = admin::connectionString(Servidor, Login, QStringLiteral("errada"), QStringLiteral("Empresa"));
    std::shared_ptr<Cls2004ListaParSql> par;
    cls2004ListaVer ver;
    QVERIFY(!ver.MostrarListagem(nullptr, 1, par));
    // The server's own text goes to MsgErro, while the dialog shows a general one.
    QCOMPARE(ver.MsgErro(), QString("Login failed for user 'sa'."));
    QCOMPARE(dialogos.errors.size(), 1);
    QCOMPARE(dialogos.errors[0].message, QString("FALHA AO CARREGAR DEFINIÇÕES DA LISTAGEM/MAPA"));
  }

  void leitorDaLinha() {
    // The clock is fixed because listing 2 has an empty date, which reads as the current day.
    qx::vb::SetNowForTests(QDateTime(QDate(2024, 3, 15), QTime(9, 0)));
    Cls2004ListaGet get;
    // Without a connection the read returns false and leaves a message instead of throwing.
    QVERIFY(!get.GetListagem(1));
    QVERIFY(get.Mensagem().startsWith("FALHA AO PESQUISAR LISTAGEM :"));
    get.setAdoCn(std::make_shared<qx::db::Connection>());
    get.AdoCn()->Open(ligacao());

    QVERIFY(get.GetListagem(1));
    QCOMPARE(get.Mensagem(), QString());
    QCOMPARE(get.nome(), QString("Clientes"));
    QVERIFY(!get.Especial());
    QCOMPARE(get.DATA(), QDate(2023, 11, 5));
    QCOMPARE(get.Impressora(), QString("HP LaserJet"));
    QCOMPARE(get.Layout(), m_desenhos[1]);
    QCOMPARE(get.MenuNome(), QString("Menu 1"));
    QCOMPARE(get.MenuNumero(), short(3));
    QCOMPARE(get.Versao(), QString("1.1"));
    QCOMPARE(get.FormNumero(), short(12));

    QVERIFY(get.GetListagem(2));  // no rights are checked here
    QVERIFY(get.Especial());
    QCOMPARE(get.DATA(), QDate(2024, 3, 15));  // an empty date is today
    QVERIFY(get.GetListagem(5));
    QVERIFY(!get.Especial());

    QVERIFY(!get.GetListagem(77));
    QCOMPARE(get.Mensagem(), QString("Listagem Nº 77 não existe no sistema."));
    QCOMPARE(get.nome(), QString("Cópia de segurança"));  // the last listing read stays
    // The number asked for is stored even when no row is found. After a false return Numero() is
    // 77 while nome() still belongs to listing 5, so a caller has to go by the return value.
    QCOMPARE(get.Numero(), 77);
    qx::vb::ClearNowForTests();
  }

  void mostrarPeloLeitorVerificaOsDireitos() {
    Aberturas a;
    a.registar();
    Cls2004ListaGet get;
    get.setAdoCn(std::make_shared<qx::db::Connection>());
    get.AdoCn()->Open(ligacao());
    std::shared_ptr<Cls2004ListaParSql> par;
    cls2004ListaVer ver;

    // Reading succeeds though the listing is another user's; the rights are applied when it is to
    // be shown.
    QVERIFY(get.GetListagem(8));
    QVERIFY(!ver.MostrarListagemGet(get, par, false, false));
    QCOMPARE(ver.MsgErro(), QString("(VER)-Mapa/Listagem Nº 8 não existe no sistema."));
    QVERIFY(a.pedidos.isEmpty());

    QVERIFY(get.GetListagem(2));
    QVERIFY(ver.MostrarListagemGet(get, par, true, false));
    QCOMPARE(a.pedidos.size(), 1);
    QCOMPARE(int(a.pedidos[0].first), int(Janela::ListaPreview));
    QCOMPARE(a.pedidos[0].second.ListagemLayout, m_desenhos[2]);

    QVERIFY(!get.GetListagem(42));
    get.setEspecial(true);
    QVERIFY(!ver.MostrarListagemGet(get, par, false, false));
    // The text lacks the "Mapa/" given for listing 8, so on this path a missing row and a refused
    // one can be told apart.
    QCOMPARE(ver.MsgErro(), QString("(VER)-Listagem Nº 42 não existe no sistema."));

    Cls2004ListaGet semLigacao;
    QVERIFY(!ver.MostrarListagemGet(semLigacao, par, false, false));
    QCOMPARE(ver.MsgErro(), QString("ERRO A VISUALIZAR LISTAGEM: Falta ligação ao dados"));
  }
};

// The class with Q_OBJECT is defined in a .cpp, so its moc output has to be included after it.
QX_TEST_MAIN(TstListaVer)
#include "tst_listaver.moc"
