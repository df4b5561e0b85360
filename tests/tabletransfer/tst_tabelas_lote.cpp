// The import of saved batches (code 5) from a desktop file into a company database: each row in its
// own transaction, its batch file imported first (whole or not at all), rows of the control tables
// marked at the source once the destination holds them, failed batches in the error table, and a
// listing table whole with its designs or not at all.

#include <QDir>

#include "TransferenciaTeste.h"
#include "common/TabelasListagens.h"
#include "tabletransfer/cls2004Tabelas.h"

using namespace qx::db;

namespace {

// Folder for the batch files, built in one place so the paths stored in the source rows match the
// files that ficheiro() writes.
QString pasta() { return qxtest::scratchPath(QStringLiteral("lotes")); }

// A desktop file with the tables and rows given (statements in the desktop engine's words).
QString ficheiro(const QString& nome, const QStringList& instrucoes) {
  // The folder must exist before the file is opened, since opening for writing creates no
  // directories. A file left by an earlier run is removed, so the CREATE TABLE statements meet no
  // old tables. The connection gets an existing file of zero bytes, and the statements run in list
  // order, so each table must come before its rows.
  QDir().mkpath(pasta());
  const QString caminho = pasta() + QLatin1Char('/') + nome;
  QFile::remove(caminho);
  QFile f(caminho);
  f.open(QIODevice::WriteOnly);
  f.close();
  auto cn = transf::LigarFicheiro(caminho);
  for (const QString& s : instrucoes) cn->Execute(s);
  return caminho;
}

// Builds the path only and creates nothing, so it can also name a batch that does not exist, as
// B2.mdb does below.
QString lote(const QString& nome) { return pasta() + QLatin1Char('/') + nome; }

// The column order matters: the source rows are inserted without a column list, as number,
// description, batch path and mark, for example 1, 'bom', path, 0.
const QString Controlo = QStringLiteral("(Id INTEGER, Descricao TEXT (40) NULL, CAMINHO_GUARDADO TEXT (200) NULL, CtrImpQX SHORT)");

} // namespace

// The slots run in the order declared and share the source file and the Destino database, so rows
// and marks left by one are seen by the next. linhaRecusada undoes what it needs from
// lotesGuardados; the listings test works in databases of its own.
class TstTabelasLote : public QObject {
  Q_OBJECT

  QString m_origem;

  // The engine receives the addresses of the connections, so both must outlive it. The types are
  // set for a desktop source (0) and a server destination (1); a caller with a server source must
  // change the first afterwards.
  std::unique_ptr<cls2004Tabelas> motor(Connection& ori, Connection& dest) {
    auto t = std::make_unique<cls2004Tabelas>();
    t->setAdoOri(&ori);
    t->setAdoDest(&dest);
    t->setTipoBDOri(0);
    t->setTipoBDDest(1);
    return t;
  }

private slots:
  void initTestCase() {
    transf::Entrar();
    // The good batch. Its dates are month first, as #12/31/2023# shows, so #01/02/2024# must
    // arrive as 2 January. Destino has no MSysObjectos or DB_REGISTRY_X, so the batch succeeds
    // only if those two tables are passed over.
    ficheiro(QStringLiteral("A1.mdb"), {
        QStringLiteral("CREATE TABLE Clientes (Id INTEGER, Nome TEXT (40) NULL, Quando DATE)"),
        QStringLiteral("INSERT INTO Clientes VALUES (10, 'Ana''s', #01/02/2024#)"),
        QStringLiteral("INSERT INTO Clientes VALUES (11, 'Rui', #12/31/2023#)"),
        QStringLiteral("CREATE TABLE MSysObjectos (Id INTEGER)"),
        QStringLiteral("CREATE TABLE DB_REGISTRY_X (Id INTEGER)"),
    });
    // A readable batch with a valid row: only the register entry with Modelo 'C' and Id_Lote 7
    // stands in its way. If that check were lost, client 70 would appear in Clientes.
    ficheiro(QStringLiteral("C7.mdb"), {QStringLiteral("CREATE TABLE Clientes (Id INTEGER)"), QStringLiteral("INSERT INTO Clientes VALUES (70)")});
    // its first table goes in, its second fails at its second row: none of it may stay
    ficheiro(QStringLiteral("D4.mdb"), {
        QStringLiteral("CREATE TABLE Alfa (Id INTEGER)"), QStringLiteral("INSERT INTO Alfa VALUES (40)"),
        QStringLiteral("CREATE TABLE Beta (Id INTEGER)"), QStringLiteral("INSERT INTO Beta VALUES (41)"),
        QStringLiteral("INSERT INTO Beta VALUES (41)"),
    });
    // Its sole table is one the import passes over, so the batch opens but offers nothing to copy.
    ficheiro(QStringLiteral("E5.mdb"), {QStringLiteral("CREATE TABLE MSysSo (Id INTEGER)")});
    m_origem = ficheiro(QStringLiteral("Origem.mdb"), {
        QStringLiteral("CREATE TABLE LOTE_GUARDADO ") + Controlo,
        QStringLiteral("CREATE TABLE MENSAGEM ") + Controlo,
        QStringLiteral("CREATE TABLE Pedidos ") + Controlo,
    });
    auto origem = transf::LigarFicheiro(m_origem);
    // One row for each outcome, with the path put in place of %1. The last value is the mark, 0
    // until the row has been imported.
    const QStringList linhas = {
        QStringLiteral("1, 'bom', '%1', 0").arg(lote("A1.mdb")),
        QStringLiteral("2, 'em falta', '%1', 0").arg(lote("B2.mdb")),
        QStringLiteral("3, 'já importado', '%1', 0").arg(lote("C7.mdb")),
        QStringLiteral("4, 'falha a meio', '%1', 0").arg(lote("D4.mdb")),
        QStringLiteral("5, 'sem tabelas', '%1', 0").arg(lote("E5.mdb")),
        QStringLiteral("6, 'sem lote', '', 0"),
    };
    for (const QString& l : linhas) origem->Execute(QStringLiteral("INSERT INTO LOTE_GUARDADO VALUES (%1)").arg(l));
    // MENSAGEM gets a row whose batch is missing and one without a batch; Pedidos gets only the
    // former. This separates how control tables and other tables treat the same failure.
    origem->Execute(QStringLiteral("INSERT INTO MENSAGEM VALUES (%1)").arg(linhas[1]));
    origem->Execute(QStringLiteral("INSERT INTO MENSAGEM VALUES (%1)").arg(linhas[5]));
    origem->Execute(QStringLiteral("INSERT INTO Pedidos VALUES (%1)").arg(linhas[1]));

    const QString controlo = QStringLiteral("(Id int PRIMARY KEY, Descricao nvarchar(40), CAMINHO_GUARDADO nvarchar(200), CtrImpQX smallint)");
    // The keys decide which copies fail. Beta's primary key refuses the second 41, while Alfa
    // accepts 40 first, so there is something to roll back. LOTE_GUARDADO's key is what
    // linhaRecusada later collides with.
    transf::CriarBD(QStringLiteral("Destino"), {
        // the register of batches already imported is the same table, as the server ignores case
        QStringLiteral("CREATE TABLE LOTE_GUARDADO (Id int PRIMARY KEY, Descricao nvarchar(40), CAMINHO_GUARDADO nvarchar(200),"
                       " CtrImpQX smallint, Modelo nvarchar(1), Id_Lote int, Local nvarchar(10))"),
        QStringLiteral("INSERT INTO Lote_Guardado (Id, Modelo, Id_Lote, Local) VALUES (100, 'C', 7, 'x')"),
        QStringLiteral("CREATE TABLE MENSAGEM ") + controlo,
        QStringLiteral("CREATE TABLE Pedidos ") + controlo,
        QStringLiteral("CREATE TABLE Lote_guardado_Erro (Id int, Descricao nvarchar(40), CAMINHO_GUARDADO nvarchar(200),"
                       " CtrImpQX smallint, ERRO nvarchar(250), ControloUser nvarchar(10), ControloData nvarchar(10))"),
        QStringLiteral("CREATE TABLE Clientes (Id int PRIMARY KEY, Nome nvarchar(40), Quando datetime)"),
        QStringLiteral("CREATE TABLE Alfa (Id int)"),
        QStringLiteral("CREATE TABLE Beta (Id int PRIMARY KEY)"),
    });
  }

  void lotesGuardados() {
    auto origem = transf::LigarFicheiro(m_origem);
    auto destino = transf::Ligar(QStringLiteral("Destino"));
    auto t = motor(*origem, *destino);
    // The operation answers True although four of the six batches fail: a failed batch is recorded
    // in the error table and the next row follows.
    QVERIFY2(t->OperacaoTabela(QStringLiteral("LOTE_GUARDADO"), QStringLiteral("LOTE_GUARDADO"), 5), qPrintable(t->MsgErro()));
    QCOMPARE(destino->TransactionLevel(), 0);
    // Row 1 keeps mark 0 here because the mark is set at the source, not in the copy. Row 100 is
    // the register entry, inserted without a mark.
    QCOMPARE(transf::Linhas(*destino, QStringLiteral("SELECT Id, CtrImpQX FROM LOTE_GUARDADO ORDER BY Id")),
             (QStringList{"1|0", "6|0", "100|NULL"}));
    QCOMPARE(transf::Linhas(*destino, QStringLiteral("SELECT Id, Nome, Quando FROM Clientes ORDER BY Id")),
             (QStringList{"10|Ana´s|2024-01-02 00:00:00", "11|Rui|2023-12-31 00:00:00"}));
    // Alfa's row 40 had gone in before Beta failed; zero rows shows that the whole batch was
    // undone, not just the failing table.
    QCOMPARE(transf::Linhas(*destino, QStringLiteral("SELECT COUNT(*) FROM Alfa")), QStringList{"0"});
    // The expected date comes from the program's own DataHoje rather than the system clock, in the
    // form that the ten characters of ControloData hold.
    const QString hoje = Principal::DataHoje.toString(QStringLiteral("yyyy-MM-dd"));
    const QStringList erros = transf::Linhas(*destino, QStringLiteral("SELECT Id, ERRO, ControloUser, ControloData FROM Lote_guardado_Erro ORDER BY Id"));
    QCOMPARE(erros.size(), 4);
    QCOMPARE(erros[0], QStringLiteral("2|LOTE NÃO ENCONTRADO %1|sa|%2").arg(lote("B2.mdb"), hoje));
    QCOMPARE(erros[1], QStringLiteral("3|LOTE C7 JÁ FOI IMPORTADO|sa|%1").arg(hoje));
    // Only the start is compared, as the rest of the text comes from the failure itself.
    QVERIFY2(erros[2].startsWith(QStringLiteral("4|FALHA COPIAR DADOS DE Beta PARA Beta\r")), qPrintable(erros[2]));
    QCOMPARE(erros[3], QStringLiteral("5|LOTE E5 SEM TABELAS PARA IMPORTAR|sa|%1").arg(hoje));
    QCOMPARE(transf::Linhas(*origem, QStringLiteral("SELECT Id FROM LOTE_GUARDADO WHERE CtrImpQX = 1 ORDER BY Id")),
             (QStringList{"1", "6"}));
  }

  // Outside LOTE_GUARDADO a failed batch writes nothing for a control table and does not stop the
  // row of any other table, which is never marked.
  void outrasTabelas() {
    auto origem = transf::LigarFicheiro(m_origem);
    auto destino = transf::Ligar(QStringLiteral("Destino"));
    for (const char* t : {"MENSAGEM", "Pedidos"}) {
      auto m = motor(*origem, *destino);
      QVERIFY2(m->OperacaoTabela(QString::fromLatin1(t), QString::fromLatin1(t), 5), qPrintable(m->MsgErro()));
    }
    // Row 2 is held back by its missing batch, and row 6 goes in and is marked at the source.
    QCOMPARE(transf::Linhas(*destino, QStringLiteral("SELECT Id FROM MENSAGEM")), QStringList{"6"});
    QCOMPARE(transf::Linhas(*origem, QStringLiteral("SELECT Id, CtrImpQX FROM MENSAGEM ORDER BY Id")), (QStringList{"2|0", "6|1"}));
    // The same row 2 that MENSAGEM held back is written here, yet its mark at the source stays 0.
    QCOMPARE(transf::Linhas(*destino, QStringLiteral("SELECT Id FROM Pedidos")), QStringList{"2"});
    QCOMPARE(transf::Linhas(*origem, QStringLiteral("SELECT CtrImpQX FROM Pedidos")), QStringList{"0"});
  }

  // A row the destination refuses stops the operation: the rows before stay, committed and marked;
  // that row is neither written nor marked.
  void linhaRecusada() {
    auto origem = transf::LigarFicheiro(m_origem);
    auto destino = transf::Ligar(QStringLiteral("Destino"));
    // Rows 1 and 6 from lotesGuardados would refuse the new inserts, and clients 10 and 11 would
    // make batch A1 fail on repeated keys, so both tables are emptied first.
    destino->Execute(QStringLiteral("DELETE FROM LOTE_GUARDADO"));
    destino->Execute(QStringLiteral("DELETE FROM Clientes"));
    // Placed beforehand so that source row 6 meets a repeated key, after row 1 has gone through.
    destino->Execute(QStringLiteral("INSERT INTO LOTE_GUARDADO (Id) VALUES (6)"));
    // lotesGuardados marked rows 1 and 6. Without this reset, row 6 would still be marked and the
    // check below could not tell which run did it.
    origem->Execute(QStringLiteral("UPDATE LOTE_GUARDADO SET CtrImpQX = 0"));
    auto m = motor(*origem, *destino);
    QVERIFY(!m->OperacaoTabela(QStringLiteral("LOTE_GUARDADO"), QStringLiteral("LOTE_GUARDADO"), 5, QStringLiteral("Id IN (1, 6)")));
    QVERIFY2(m->MsgErro().startsWith(QStringLiteral("FALHA COPIAR DADOS DE LOTE_GUARDADO PARA LOTE_GUARDADO\r")), qPrintable(m->MsgErro()));
    QCOMPARE(destino->TransactionLevel(), 0);
    QCOMPARE(transf::Linhas(*origem, QStringLiteral("SELECT Id FROM LOTE_GUARDADO WHERE CtrImpQX = 1")), QStringList{"1"});
    // The 6 found here is the row placed beforehand, not a copy from the source.
    QCOMPARE(transf::Linhas(*destino, QStringLiteral("SELECT Id FROM LOTE_GUARDADO ORDER BY Id")), (QStringList{"1", "6"}));
  }

  // A listing table goes with its designs, only the rows the filter selects; when the designs
  // cannot follow, none of its rows stays either.
  void listagensInteirasOuNada() {
    const QString listagens = QStringLiteral("Listagens");
    transf::CriarBD(QStringLiteral("ListasOri"), {TabelasListagens::CriarTabelaSQL(TabelasListagens::Listagens())});
    transf::CriarBD(QStringLiteral("ListasDest"), {TabelasListagens::CriarTabelaSQL(TabelasListagens::Listagens())});
    // a destination whose table has no key column: its rows would go in, their designs cannot
    transf::CriarBD(QStringLiteral("ListasSemChave"), {QStringLiteral("CREATE TABLE Listagens (DescListagem nvarchar(50))")});
    auto origem = transf::Ligar(QStringLiteral("ListasOri"));
    // Each design has its own length and byte: listing 1 holds 2001 times 'b', listing 3 holds
    // 2003 times 'd'. A cut or exchanged design is therefore noticed.
    for (int n = 1; n <= 3; ++n)
      origem->Execute(QStringLiteral("INSERT INTO Listagens (NumListagem, DescListagem, ConfListagem) VALUES (?, ?, ?)"),
                      {n, QStringLiteral("Listagem %1").arg(n), QByteArray(2000 + n, char('a' + n))});
    auto destino = transf::Ligar(QStringLiteral("ListasDest"));
    {
      auto m = motor(*origem, *destino);
      // Here the source is a server database, so the desktop type set by motor() is replaced
      // before the operation.
      m->setTipoBDOri(1);
      QVERIFY2(m->OperacaoTabela(listagens, listagens, 5, QStringLiteral("NumListagem IN (1, 3)")), qPrintable(m->MsgErro()));
    }
    QCOMPARE(destino->TransactionLevel(), 0);
    QCOMPARE(transf::Linhas(*destino, QStringLiteral("SELECT NumListagem, DescListagem, DATALENGTH(ConfListagem) FROM Listagens"
                                                     " ORDER BY NumListagem")),
             (QStringList{"1|Listagem 1|2001", "3|Listagem 3|2003"}));
    // Joins the two databases on the server and compares the design bytes, which equal lengths
    // alone would not prove. A count of 2 means both selected listings match their source.
    QCOMPARE(transf::Linhas(*destino, QStringLiteral("SELECT COUNT(*) FROM Listagens a, ListasOri..Listagens b"
                                                     " WHERE a.NumListagem = b.NumListagem AND a.ConfListagem = b.ConfListagem")),
             QStringList{"2"});

    auto semChave = transf::Ligar(QStringLiteral("ListasSemChave"));
    auto m = motor(*origem, *semChave);
    m->setTipoBDOri(1);
    // DescListagem alone can be inserted; the designs then find no NumListagem to locate their
    // rows by. The operation fails and the count of 0 below shows the inserted rows were rolled
    // back.
    QVERIFY(!m->OperacaoTabela(listagens, listagens, 5, QStringLiteral("NumListagem IN (1, 3)")));
    QVERIFY2(m->MsgErro().startsWith(QStringLiteral("FALHA COPIAR DADOS DE Listagens PARA Listagens\r")), qPrintable(m->MsgErro()));
    QCOMPARE(semChave->TransactionLevel(), 0);
    QCOMPARE(transf::Linhas(*semChave, QStringLiteral("SELECT COUNT(*) FROM Listagens")), QStringList{"0"});
  }
};

// The class with Q_OBJECT is defined in this source file, so its generated moc code has to be
// included after it.
QX_TEST_MAIN(TstTabelasLote)
#include "tst_tabelas_lote.moc"
