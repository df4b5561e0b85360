// The copy engine between a company database of the embedded server and desktop database files:
// a table of every mapped type out to a file (code 0) and back into an empty table (code 3), a
// table of every type copied whole between each pair of sides, the
// listings with their designs, the structure and append copies, the typed inserts, and the texts
// of each stage that fails.

#include "TransferenciaTeste.h"
#include "platform/db/Dao.h"
#include "platform/desktop/DialogHost.h"
#include "common/TabelasListagens.h"
#include "tabletransfer/ProgressoCopia.h"
#include "tabletransfer/cls2004Tabelas.h"

using namespace qx::db;

namespace {

const QString Vendas = QStringLiteral("Vendas ]2024");

QString criarVendas() {
  return QStringLiteral(
      "CREATE TABLE [Vendas ]]2024] ( Id int NOT NULL PRIMARY KEY, [Qt Pequena] smallint, Real1 real, Dobro float,"
      " Valor money, Byte1 tinyint, Preco decimal(12,4), Quando datetime, [Nome Cliente] nvarchar(40), Notas ntext,"
      " [Foto]]] image )");
}

// A bar that remembers what the engine did with it.
struct BarraTeste : ProgressoCopia::Barra {
  qint64 minimo = -1, maximo = -1, valor = -1;
  bool visivel = false;
  int mostrada = 0;
  void setMinimo(qint64 v) override { minimo = v; }
  void setMaximo(qint64 v) override { maximo = v; }
  qint64 Maximo() const override { return maximo; }
  void setValor(qint64 v) override { valor = v; }
  qint64 Valor() const override { return valor; }
  void setVisivel(bool v) override {
    visivel = v;
    if (v) ++mostrada;
  }
};

struct Motor {
  cls2004Tabelas t;
  Motor(Connection& ori, int tipoOri, Connection& dest, int tipoDest) {
    t.setAdoOri(&ori);
    t.setAdoDest(&dest);
    t.setTipoBDOri(tipoOri);
    t.setTipoBDDest(tipoDest);
  }
};

QByteArray desenho(int n) {
  QByteArray b;
  for (int i = 0; i < 3000 + n; ++i) b.append(char((i * 7 + n) % 256));
  return b;
}

} // namespace

class TstTabelasCopia : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() {
    transf::Entrar();
    transf::CriarBD(QStringLiteral("Empresa"), {
        criarVendas(),
        QStringLiteral("INSERT INTO [Vendas ]]2024] VALUES (1, -5, 1.5, 2.25, 12.3456, 200, 3.1416,"
                       " '2024-01-02 03:04:05', 'O''Hara, Lda', 'nota longa', 0x00FF10)"),
        QStringLiteral("INSERT INTO [Vendas ]]2024] (Id) VALUES (2)"),
        QStringLiteral("INSERT INTO [Vendas ]]2024] (Id, Dobro, Valor) VALUES (3, 1.234567, 0.5)"),
        TabelasListagens::CriarTabelaSQL(TabelasListagens::Listagens()),
        QStringLiteral("CREATE TABLE Bits (Id int, Activo bit)"),
        QStringLiteral("INSERT INTO Bits VALUES (1, 1)"),
    });
    auto cn = transf::Ligar(QStringLiteral("Empresa"));
    for (int n = 1; n <= 3; ++n)
      cn->Execute(QStringLiteral("INSERT INTO Listagens (NumListagem, DescListagem, TodosListagem, TemListagem, ConfListagem)"
                                 " VALUES (?, ?, 1, 1, ?)"),
                  {n, QStringLiteral("Listagem %1 d'el").arg(n), desenho(n)});
    transf::CriarBD(QStringLiteral("Copia"), {criarVendas(), TabelasListagens::CriarTabelaSQL(TabelasListagens::Listagens())});
  }

  // Code 0 carries every value unchanged (nulls, long texts and pictures included) into the types of
  // the desktop engine; code 3 brings the rows back into an empty table as the INSERT statements
  // write them: nulls as 0, '' and 1900-01-01, four decimals, the apostrophe as an accent, and no
  // picture.
  void idaEVolta() {
    auto empresa = transf::Ligar(QStringLiteral("Empresa"));
    const QString caminho = transf::FicheiroVazio(QStringLiteral("Vendas.mdb"));
    auto ficheiro = transf::LigarFicheiro(caminho);
    BarraTeste barra;
    {
      Motor m(*empresa, 1, *ficheiro, 0);
      m.t.setObjBarra(&barra);
      QVERIFY2(m.t.OperacaoTabela(Vendas, Vendas, cls2004Tabelas::OpCopiarTabela), qPrintable(m.t.MsgErro()));
    }
    QCOMPARE(barra.maximo, 3);
    QCOMPARE(barra.valor, 3);
    QVERIFY(!barra.visivel && barra.mostrada == 1);
    QCOMPARE(dao::TableDefs(caminho), QStringList{Vendas});
    {
      Recordset rs;
      rs.Open(QStringLiteral("SELECT * FROM [Vendas ]]2024]"), *ficheiro, adOpenStatic);
      QStringList tipos;
      for (const ColumnInfo& c : rs.Columns()) tipos << QStringLiteral("%1:%2").arg(c.name).arg(c.type);
      QCOMPARE(tipos, (QStringList{"Id:3", "Qt Pequena:2", "Real1:5", "Dobro:5", "Valor:6", "Byte1:17", "Preco:5",
                                   "Quando:135", "Nome Cliente:202", "Notas:203", "Foto]:205"}));
      QCOMPARE(rs.Fields(QStringLiteral("Nome Cliente")).DefinedSize(), qint64(40));
    }
    const QString todas = QStringLiteral("SELECT * FROM [Vendas ]]2024] ORDER BY Id");
    QCOMPARE(transf::Linhas(*ficheiro, todas), transf::Linhas(*empresa, todas));

    auto copia = transf::Ligar(QStringLiteral("Copia"));
    {
      Motor m(*ficheiro, 0, *copia, 1);
      QVERIFY2(m.t.OperacaoTabela(Vendas, Vendas, cls2004Tabelas::OpInserirDados), qPrintable(m.t.MsgErro()));
    }
    QCOMPARE(transf::Linhas(*copia, todas),
             (QStringList{"1|-5|1.5|2.25|12.3456|200|3.1416|2024-01-02 03:04:05|O´Hara, Lda|nota longa|NULL",
                          "2|0|0|0|0|0|0|1900-01-01 00:00:00|||NULL",
                          "3|0|0|1.2346|0.5|0|0|1900-01-01 00:00:00|||NULL"}));
  }

  void todosOsTipos_data() {
    QTest::addColumn<int>("ori");
    QTest::addColumn<int>("dest");
    QTest::newRow("servidor para servidor") << 1 << 1;
    QTest::newRow("servidor para ficheiro") << 1 << 0;
    QTest::newRow("ficheiro para servidor") << 0 << 1;
    QTest::newRow("ficheiro para ficheiro") << 0 << 0;
  }
  // A table with a column of every type the mapping names, on either side, copied whole (code 0)
  // to either side: the table is made and every value arrives as it left, the largest big integer,
  // the decimals of a decimal column and texts longer than the server's sized texts included.
  void todosOsTipos() {
    QFETCH(int, ori);
    QFETCH(int, dest);
    const QString tipos = QStringLiteral("Tipos");
    const QString servidor = QStringLiteral(
        "CREATE TABLE Tipos (Id int, Pequeno smallint, Real1 real, Dobro float, Valor money, Byte1 tinyint, Grande bigint,"
        " Preco decimal(12,4), Quando datetime, Curto varchar(30), Longo text, Nome nvarchar(40), Notas ntext, Foto image)");
    const QString ficheiro = QStringLiteral(
        "CREATE TABLE Tipos (Id INTEGER, Pequeno SHORT, Real1 SINGLE, Dobro DOUBLE, Valor CURRENCY, Byte1 BYTE, Grande BIGINT,"
        " Preco DECIMAL(12,4), Quando DATE, Curto VARCHAR(30), Longo TEXT, Nome TEXT(40), Notas MEMO, Foto OLEOBJECT)");
    const QString base = QStringLiteral("TiposOri%1%2").arg(ori).arg(dest), copia = QStringLiteral("TiposDest%1%2").arg(ori).arg(dest);
    std::unique_ptr<Connection> origem, destino;
    if (ori == 1) {
      transf::CriarBD(base, {servidor});
      origem = transf::Ligar(base);
    } else {
      origem = transf::LigarFicheiro(transf::FicheiroVazio(base + QStringLiteral(".mdb")));
      origem->Execute(ficheiro);
    }
    const QString longo = QString(5000, QLatin1Char('x')) + QStringLiteral("fim"), notas = QString(2400, QChar(0x00E7)) + QStringLiteral("fim");
    origem->Execute(QStringLiteral("INSERT INTO Tipos VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {1, -5, 1.5, 2.25, 12.3456, 200, qlonglong(9223372036854775807LL), 3.1416,
                     QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)), QStringLiteral("O'Hara"), longo, QStringLiteral("Ação"), notas,
                     QByteArray::fromHex("00FF10")});
    origem->Execute(QStringLiteral("INSERT INTO Tipos (Id) VALUES (2)"));
    if (dest == 1) {
      transf::CriarBD(copia);
      destino = transf::Ligar(copia);
    } else {
      destino = transf::LigarFicheiro(transf::FicheiroVazio(copia + QStringLiteral(".mdb")));
    }
    Motor m(*origem, ori, *destino, dest);
    QVERIFY2(m.t.OperacaoTabela(tipos, tipos, cls2004Tabelas::OpCopiarTabela), qPrintable(m.t.MsgErro()));
    const QString todas = QStringLiteral("SELECT * FROM Tipos ORDER BY Id");
    const QStringList antes = transf::Linhas(*origem, todas);
    QCOMPARE(antes.size(), 2);
    QVERIFY(antes[0].contains(QStringLiteral("|9223372036854775807|3.1416|")));
    QCOMPARE(transf::Linhas(*destino, todas), antes);
  }

  // The listings go out whole by code 0 and come back by code 3 with a filter, as the packages move
  // them: their designs byte for byte, the destination's other listings untouched.
  void listagensComDesenho() {
    auto empresa = transf::Ligar(QStringLiteral("Empresa"));
    const QString caminho = transf::FicheiroVazio(QStringLiteral("Pacote.mdb"));
    auto ficheiro = transf::LigarFicheiro(caminho);
    const QString listagens = QStringLiteral("Listagens");
    {
      Motor m(*empresa, 1, *ficheiro, 0);
      QVERIFY2(m.t.OperacaoTabela(listagens, listagens, 0), qPrintable(m.t.MsgErro()));
    }
    auto copia = transf::Ligar(QStringLiteral("Copia"));
    copia->Execute(QStringLiteral("INSERT INTO Listagens (NumListagem, DescListagem, ConfListagem) VALUES (9, 'fica', 0x0909)"));
    const QString filtro = QStringLiteral(" NumListagem IN ( 0, 2, 3 )");
    {
      Motor m(*ficheiro, 0, *copia, 1);
      QVERIFY2(m.t.OperacaoTabela(listagens, listagens, 3, filtro), qPrintable(m.t.MsgErro()));
    }
    const QString sql = QStringLiteral("SELECT NumListagem, DescListagem, TodosListagem, ConfListagem FROM Listagens ORDER BY NumListagem");
    QCOMPARE(transf::Linhas(*copia, sql),
             (QStringList{"2|Listagem 2 d´el|1|" + QString::fromLatin1(desenho(2).toHex()),
                          "3|Listagem 3 d´el|1|" + QString::fromLatin1(desenho(3).toHex()), "9|fica|NULL|0909"}));
  }

  // A source row whose key the destination lacks after the rows were inserted (here the key column
  // is left out, so every row takes the default) fails the copy instead of leaving it without design.
  void chaveSemDestinoFalha() {
    transf::CriarBD(QStringLiteral("SemChave"), {TabelasListagens::CriarTabelaSQL(TabelasListagens::Listagens())});
    auto empresa = transf::Ligar(QStringLiteral("Empresa"));
    auto destino = transf::Ligar(QStringLiteral("SemChave"));
    Motor m(*empresa, 1, *destino, 1);
    QString chave = QStringLiteral("NumListagem");
    QVERIFY(!m.t.OperacaoTabela(QStringLiteral("Listagens"), QStringLiteral("Listagens"), 3, QString(), chave));
    QVERIFY2(m.t.MsgErro().startsWith(QStringLiteral("FALHA COPIAR DADOS DE Listagens PARA Listagens\r")), qPrintable(m.t.MsgErro()));
    QVERIFY(m.t.MsgErro().contains(QStringLiteral("NumListagem = 1")));
  }

  void falhas_data() {
    QTest::addColumn<int>("codigo");
    QTest::addColumn<QString>("origem");
    QTest::addColumn<QString>("destino");
    QTest::addColumn<QString>("inicio");
    QTest::newRow("origem em falta") << 0 << "Nada" << "Nada" << "FALHA PESQUISA TABELA Nada\r";
    QTest::newRow("destino em falta") << 3 << "Bits" << "Nada" << "FALHA PESQUISA TABELA Nada\r";
    QTest::newRow("bit sem correspondência") << 0 << "Bits" << "Bits"
                                             << "\r(CREATE TABLE [Bits] ( [Id] INTEGER , [Activo] TIPODADOS(11) ))";
    QTest::newRow("chave repetida") << 3 << Vendas << Vendas << "FALHA COPIAR DADOS DE Vendas ]2024 PARA Vendas ]2024\r";
  }
  // Each failing stage answers False with its own text; a failed creation leaves no table.
  void falhas() {
    QFETCH(int, codigo);
    QFETCH(QString, origem);
    QFETCH(QString, destino);
    QFETCH(QString, inicio);
    qx::desktop::ScriptedDialogHost dialogos;
    auto empresa = transf::Ligar(QStringLiteral("Empresa"));
    // code 3 into the server itself: a row that is there already
    auto alvo = codigo == 3 ? transf::Ligar(QStringLiteral("Empresa")) : transf::LigarFicheiro(transf::FicheiroVazio("Falha.mdb"));
    Motor m(*empresa, 1, *alvo, codigo == 3 ? 1 : 0);
    QVERIFY(!m.t.OperacaoTabela(origem, destino, codigo));
    QVERIFY2(inicio.startsWith('\r') ? m.t.MsgErro().endsWith(inicio) : m.t.MsgErro().startsWith(inicio), qPrintable(m.t.MsgErro()));
    if (codigo == 0) QCOMPARE(dao::TableDefs(qxtest::scratchPath("Falha.mdb")), QStringList());
    QVERIFY(dialogos.errors.isEmpty());
  }

  // A value the fixed-point amount cannot hold stops the row copy with the values' failure, after
  // its window, rather than sending an INSERT without values that fails as a bare syntax error.
  void valorQueNaoCabe() {
    transf::CriarBD(QStringLiteral("Grande"), {QStringLiteral("CREATE TABLE Grande (Id int, Dobro float)"),
                                               QStringLiteral("INSERT INTO Grande VALUES (1, 1.5)"),
                                               QStringLiteral("INSERT INTO Grande VALUES (2, 1e20)")});
    transf::CriarBD(QStringLiteral("GrandeCopia"), {QStringLiteral("CREATE TABLE Grande (Id int, Dobro float)")});
    qx::desktop::ScriptedDialogHost dialogos;
    auto origem = transf::Ligar(QStringLiteral("Grande"));
    auto destino = transf::Ligar(QStringLiteral("GrandeCopia"));
    Motor m(*origem, 1, *destino, 1);
    QVERIFY(!m.t.OperacaoTabela(QStringLiteral("Grande"), QStringLiteral("Grande"), cls2004Tabelas::OpInserirDados));
    QVERIFY2(m.t.MsgErro().startsWith(QStringLiteral("FALHA COPIAR DADOS DE Grande PARA Grande\rRotina de Contruir Valores Falhou\r")),
             qPrintable(m.t.MsgErro()));
    QVERIFY2(!m.t.MsgErro().contains(QStringLiteral("syntax"), Qt::CaseInsensitive), qPrintable(m.t.MsgErro()));
    QCOMPARE(dialogos.errors.size(), 1);
  }

  void codigoDesconhecido() {
    auto empresa = transf::Ligar(QStringLiteral("Empresa"));
    Motor m(*empresa, 1, *empresa, 1);
    m.t.setMsgErro(QStringLiteral("antes"));
    for (int codigo : {6, -1}) QVERIFY(!m.t.OperacaoTabela(QStringLiteral("Bits"), QStringLiteral("Bits"), codigo));
    QCOMPARE(m.t.MsgErro(), QStringLiteral("antes"));
  }

  // Code 0 with a filter that selects nothing makes the table empty; a blank filter selects all;
  // code 1 makes the table only, over one that was there; code 2 appends.
  void estruturaEAcrescento() {
    auto empresa = transf::Ligar(QStringLiteral("Empresa"));
    auto ficheiro = transf::LigarFicheiro(transf::FicheiroVazio(QStringLiteral("Outro.mdb")));
    Motor m(*empresa, 1, *ficheiro, 0);
    BarraTeste barra;
    m.t.setObjBarra(&barra);
    QVERIFY(m.t.OperacaoTabela(Vendas, Vendas, 0, QStringLiteral("1 = 0")));
    QCOMPARE(barra.maximo, 0);
    QVERIFY(!barra.visivel);
    const QString contar = QStringLiteral("SELECT COUNT(*) FROM [Vendas ]]2024]");
    QCOMPARE(transf::Linhas(*ficheiro, contar), QStringList{"0"});
    QVERIFY(m.t.OperacaoTabela(Vendas, Vendas, 0, QStringLiteral("   ")));
    QCOMPARE(transf::Linhas(*ficheiro, contar), QStringList{"3"});
    QVERIFY(m.t.OperacaoTabela(Vendas, Vendas, 1));
    QCOMPARE(transf::Linhas(*ficheiro, contar), QStringList{"0"});
    QVERIFY(m.t.OperacaoTabela(Vendas, Vendas, 2, QStringLiteral("Id >= 2")));
    QCOMPARE(m.t.NumRegistos(), 2);
    QVERIFY(m.t.OperacaoTabela(Vendas, Vendas, 2));
    QCOMPARE(transf::Linhas(*ficheiro, QStringLiteral("SELECT Id FROM [Vendas ]]2024] ORDER BY Id")),
             (QStringList{"1", "2", "2", "3", "3"}));
  }

  // Code 4 writes only the destination's number, text and date columns, never its identity; a
  // null date stops it at that row with the rows before it written.
  void insercoesTipadas() {
    auto empresa = transf::Ligar(QStringLiteral("Empresa"));
    transf::CriarBD(QStringLiteral("Tipada"), {QStringLiteral(
        "CREATE TABLE [Vendas ]]2024] (Id int IDENTITY(1,1), Valor money, Quando datetime, [Nome Cliente] nvarchar(40),"
        " Notas ntext, Real1 bit)")});
    auto tipada = transf::Ligar(QStringLiteral("Tipada"));
    Motor m(*empresa, 1, *tipada, 1);
    QVERIFY(!m.t.OperacaoTabela(Vendas, Vendas, 4, QStringLiteral("Id <> 3")));
    QVERIFY2(m.t.MsgErro().startsWith(QStringLiteral("FALHA COPIAR DADOS DE")), qPrintable(m.t.MsgErro()));
    QCOMPARE(m.t.NumRegistos(), 1);
    QCOMPARE(transf::Linhas(*tipada, QStringLiteral("SELECT * FROM [Vendas ]]2024]")),
             QStringList{"1|12.3456|2024-01-02 03:04:05|O´Hara, Lda|NULL|NULL"});
    QVERIFY(m.t.OperacaoTabela(Vendas, Vendas, 4, QStringLiteral("Id = 1")));
    QCOMPARE(m.t.NumRegistos(), 1);
    // nothing in common: no row, True
    QVERIFY(m.t.OperacaoTabela(QStringLiteral("Bits"), QStringLiteral("Bits"), 4) == false);  // Tipada has no Bits
    tipada->Execute(QStringLiteral("CREATE TABLE Bits (Outro int)"));
    QVERIFY(m.t.OperacaoTabela(QStringLiteral("Bits"), QStringLiteral("Bits"), 4));
    QCOMPARE(m.t.NumRegistos(), 0);
  }
};

QX_TEST_MAIN(TstTabelasCopia)
#include "tst_tabelas_copia.moc"
