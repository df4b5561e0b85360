// The result grid on the embedded server: the statement each set-up opens (filter, period, the
// statement's own WHERE), what the set-up gives the columns, the default view, refresh and hidden
// columns; editable columns written into two joined tables and read back on a second connection,
// refused edits, and the rules after an edit from a Regra fixture.
#include "GrelhaTeste.h"
#include "QxTest.h"
#include "common/Principal.h"
#include "gridviews/FiltroColuna.h"
#include "gridviews/cls2004ViewGrelha.h"
#include "listings/run/EtiquetasJanela.h"
#include "listings/run/GrelhaResultado.h"
#include "listings/sql/cls06Regra.h"
#include "platform/db/Connection.h"
#include "platform/desktop/DataCombo.h"
#include "platform/desktop/DialogHost.h"
#include "platform/grid/GridControl.h"
#include "platform/grid/GridRender.h"
#include "platform/vb/Strings.h"

using namespace grelhateste;
namespace grid = qx::grid;

namespace {

const QString Base = QStringLiteral("GrelhaDocs");

// A result grid as the window sets it up for a run of `sql`, before its first set-up.
struct Montagem {
  grid::GridControl grelha;
  qx::desktop::DataCombo combo;
  cls2004ViewGrelha vista;
  EtiquetasJanela etiquetas;
  cls06Regra regras;
  GrelhaResultado r{&grelha};

  Montagem(qx::db::Connection* cn, const QString& sql) {
    r.AdoCn = cn;
    r.Etiquetas = &etiquetas;
    r.Regras = &regras;
    r.Titulo = QStringLiteral("Documentos por cliente");
    r.Referente = QStringLiteral("Vendas");
    regras.setAdoCn(cn);
    vista.setIdForm(900);
    vista.setUso(1);
    vista.setgrelha(&grelha);
    vista.setCombo(&combo);
    vista.setAdoCn(cn);
    r.Vista = &vista;
    QString s = sql;
    GrelhaResultado::LimparComandoSQL(s);
    r.SQLExecutar = s;
    r.ConstruirAlias(s);
    grelha.resize(900, 400);
  }

  // A condition of the filter dialog on a column, and the set-up the filter command makes.
  bool Filtrar(const QString& coluna, const QString& valor) {
    grelha.Columns().Item(coluna).setTag(FiltroColuna::Montar(1, 2, valor, QString(), -1));
    vista.setStringLayout(grelha.LayoutString());
    return r.InicializaGrelha(false);
  }

  QStringList Coluna(const QString& chave) {
    QStringList out;
    const int c = grelha.Columns().IndexOf(chave);
    for (long i = 0; i < grelha.RecordCount(); ++i) out << grelha.Rows().value(i, c).toString();
    return out;
  }

  // Makes the row of document `id` current.
  void Linha(int id) {
    const QStringList ids = Coluna("IdDoc");
    QVERIFY(ids.contains(QString::number(id)));
    grelha.setRow(ids.indexOf(QString::number(id)) + 1);
  }

  // An edit as the grid's editor ends one.
  void Editar(int id, const QString& coluna, const QVariant& v) {
    Linha(id);
    const int c = grelha.Columns().IndexOf(coluna);
    grelha.setValue(c, v);
    emit grelha.cellEditEnded(c);
  }
};

} // namespace

class TestGrelhaResultado : public QObject {
  Q_OBJECT
  std::shared_ptr<qx::db::Connection> cn;
  std::unique_ptr<qx::db::Connection> outra;

private slots:
  void initTestCase() {
    relatorio::estadoFixo();
    cn = baseDocumentos(Base);
    outra = outraLigacao(Base);
  }

  // The rows each set-up reads: the view's filter and the period hold for every row, whatever the
  // statement's own WHERE, OR, UNION, GROUP BY or HAVING, and the rows come in the statement's order.
  void oStatementEachSetUpOpens_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("coluna");  // the filter's column ("" for none)
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("campo");   // the period's column ("" for none)
    QTest::addColumn<QStringList>("linhas");  // the first column, in the grid's order
    const QString base = "SELECT D.IdDoc, D.Cliente, D.DataDoc FROM Documentos D";
    const QString uniao = "SELECT D.IdDoc, UPPER(D.Cliente) AS CLI, D.DataDoc AS DATA FROM Documentos D "
                          "WHERE D.Total <= 20 UNION SELECT D.IdDoc, D.Cliente, D.DataDoc FROM Documentos D "
                          "WHERE D.Total >= 50";
    const QString porCliente = "SELECT D.Cliente, SUM(D.Total) AS TOTAL, COUNT(*) AS N FROM Documentos D";
    QTest::newRow("no filter") << base + " ORDER BY D.Cliente DESC, D.IdDoc" << "" << "" << ""
                               << QStringList{"4", "6", "2", "5", "1", "3"};
    QTest::newRow("filter, before the ORDER BY") << base + " ORDER BY D.IdDoc DESC" << "Cliente" << "C2" << ""
                                                 << QStringList{"5", "2"};
    QTest::newRow("where in lower case") << base + " where D.IdDoc > 2" << "Cliente" << "C2" << ""
                                         << QStringList{"5"};
    QTest::newRow("an OR of the statement's own") << base + " WHERE D.Total = 10 OR D.Total = 50" << "Cliente"
                                                  << "C2" << "" << QStringList{"5"};
    QTest::newRow("a line comment before the WHERE and the ORDER BY")
        << base + " -- sem o 3\r\nWHERE D.IdDoc <> 3 -- e por ordem\nORDER BY D.IdDoc DESC" << "" << ""
        << "D.DataDoc" << QStringList{"4", "2"};
    QTest::newRow("SOMEWHERE") << "SELECT D.IdDoc, D.Cliente, 1 AS SOMEWHERE FROM Documentos D" << "Cliente" << "C3"
                               << "" << QStringList{"4", "6"};
    QTest::newRow("WHERE only in a sub-query")
        << "SELECT D.IdDoc, D.Cliente, (SELECT C.Nome FROM Clientes C WHERE C.Codigo = D.Cliente) AS NOMECLI "
           "FROM Documentos D"
        << "Cliente" << "C3" << "" << QStringList{"4", "6"};
    QTest::newRow("an alias's expression in the filter")
        << "SELECT D.IdDoc, UPPER(D.Cliente) AS CLI FROM Documentos D" << "CLI" << "C1" << "" << QStringList{"1", "3"};
    QTest::newRow("period") << base << "" << "" << "D.DataDoc" << QStringList{"2", "3", "4"};
    QTest::newRow("period on an alias") << "SELECT D.IdDoc, D.DataDoc AS Data_limite FROM Documentos D" << "" << ""
                                        << "Data_limite" << QStringList{"2", "3", "4"};
    QTest::newRow("period and filter") << base << "Cliente" << "C1" << "D.DataDoc" << QStringList{"3"};
    QTest::newRow("period after a WHERE with an OR")
        << base + " WHERE D.Total = 10 OR D.Total = 30 ORDER BY D.IdDoc" << "" << "" << "D.DataDoc" << QStringList{"3"};
    QTest::newRow("UNION, filter") << uniao + " ORDER BY IdDoc DESC" << "CLI" << "C2" << "" << QStringList{"5", "2"};
    QTest::newRow("UNION, period on a column of the first SELECT") << uniao << "" << "" << "D.DataDoc"
                                                                   << QStringList{"2"};
    QTest::newRow("GROUP BY, filter on a total") << porCliente + " GROUP BY D.Cliente ORDER BY D.Cliente" << "TOTAL"
                                                 << "70" << "" << QStringList{"C2"};
    QTest::newRow("GROUP BY, period and filter") << porCliente + " GROUP BY D.Cliente" << "Cliente" << "C1"
                                                 << "D.DataDoc" << QStringList{"C1"};
    QTest::newRow("a HAVING of its own with an OR")
        << porCliente + " GROUP BY D.Cliente HAVING SUM(D.Total) < 50 OR SUM(D.Total) > 90 ORDER BY D.Cliente"
        << "Cliente" << "C3" << "" << QStringList{"C3"};
  }
  void oStatementEachSetUpOpens() {
    QFETCH(QString, sql);
    QFETCH(QString, coluna);
    QFETCH(QString, valor);
    QFETCH(QString, campo);
    QFETCH(QStringList, linhas);
    qx::desktop::ScriptedDialogHost host;
    Montagem m(cn.get(), sql);
    m.etiquetas.FiltroData = !campo.isEmpty();
    m.etiquetas.CampoData = campo;
    m.etiquetas.DataInicio = QDate(2025, 3, 7);
    m.etiquetas.DataFim = QDate(2025, 3, 31);
    QVERIFY(m.r.InicializaGrelha(true));
    if (!coluna.isEmpty()) QVERIFY(m.Filtrar(coluna, valor));
    QStringList lidas = m.Coluna(m.grelha.Columns().Item(1).Key());
    if (!sql.contains("ORDER BY")) lidas.sort();
    QCOMPARE(lidas, linhas);
    QVERIFY2(host.errors.isEmpty(), qPrintable(m.r.SQLAberto()));
  }

  // A view saved while its columns were named by their expressions filters a set of SELECTs by the
  // names of the result's columns.
  void anOlderViewFiltersAUnion() {
    qx::desktop::ScriptedDialogHost host;
    Montagem m(cn.get(), "SELECT D.IdDoc, UPPER(D.Cliente) AS CLI FROM Documentos D WHERE D.IdDoc < 3 UNION ALL "
                         "SELECT D.IdDoc, D.Cliente FROM Documentos D WHERE D.IdDoc > 3");
    QVERIFY(m.r.InicializaGrelha(true));
    m.grelha.Columns().Item("CLI").setDefaultValue(m.r.ExpressaoAlias("CLI"));
    QVERIFY(m.Filtrar("CLI", "C3"));
    QStringList lidas = m.Coluna("IdDoc");
    lidas.sort();
    QCOMPARE(lidas, (QStringList{"4", "6"}));
    QVERIFY(host.errors.isEmpty());
  }

  void aStatementTheServerRefuses() {
    qx::desktop::ScriptedDialogHost host;
    Montagem m(cn.get(), "SELECT D.IdDoc FROM Documentos D");
    QVERIFY(m.r.InicializaGrelha(true));
    // A statement the server refuses: the message with the statement opened, and the grid keeps its rows.
    m.r.SQLExecutar = "SELECT D.IdDoc FROM Documentos D WHERE D.Nada = 1";
    m.grelha.Columns().Item("IdDoc").setTag(FiltroColuna::Montar(1, 2, "C1", QString(), -1));
    m.vista.setStringLayout(m.grelha.LayoutString());
    QVERIFY(!m.r.InicializaGrelha(false));
    QCOMPARE(host.errors.size(), 1);
    QVERIFY(host.errors[0].message.startsWith("Comando SQL inválido.\rSELECT D.IdDoc FROM Documentos D WHERE (D.Nada = 1) AND "));
    QCOMPARE(m.grelha.RecordCount(), 6L);
    QCOMPARE(QApplication::overrideCursor(), nullptr);

    // Before any run there is no controller: the message with no statement.
    GrelhaResultado antes(&m.grelha);
    QVERIFY(!antes.InicializaGrelha(false));
    QCOMPARE(host.errors.last().message, QString("Comando SQL inválido.\r"));
  }

  void theColumnsTheDefaultViewAndTheHiddenColumns() {
    qx::desktop::ScriptedDialogHost host;
    Montagem m(cn.get(), SQLDocumentos);
    m.etiquetas.ColunasOFF = {" Codigo ", "", "NaoHa"};
    QVERIFY(m.r.InicializaGrelha(true));
    const grid::GridColumns& c = m.grelha.Columns();
    struct Esperado {
      const char* chave;
      int edicao, tipo;
      const char* expressao;
    };
    const Esperado esperados[] = {
        {"IdDoc", grid::EditTypeNone, grid::ColumnTypeText, ""},
        {"NUMERO", grid::EditTypeNone, grid::ColumnTypeText, "(D.NUMERO)"},
        {"EDT_TX_NOME", grid::EditTypeTextBox, grid::ColumnTypeText, "(C.NOME)"},
        {"EDT_CK_PAGO", grid::EditTypeCheckBox, grid::ColumnTypeCheckBox, "(D.PAGO)"},
        {"edt_ck_conf", grid::EditTypeCheckBox, grid::ColumnTypeCheckBox, "(D.CONFERIDO)"},
        {"EDT_DT_DATA", grid::EditTypeCalendar, grid::ColumnTypeText, "(D.DATADOC)"},
        {"EDT_TX_DOBRO", grid::EditTypeTextBox, grid::ColumnTypeText, "(D.TOTAL * 2)"},
        {"EDT_XX_TOTAL", grid::EditTypeNone, grid::ColumnTypeText, "(D.TOTAL)"},
    };
    for (const Esperado& e : esperados) {
      const grid::GridColumn& col = c.Item(e.chave);
      QVERIFY2(col.EditType() == e.edicao && col.ColumnType() == e.tipo, e.chave);
      QCOMPARE(col.DefaultValue().toString(), QString(e.expressao));
    }
    QVERIFY(m.grelha.Layout().AllowEdit());
    QVERIFY(!m.grelha.Layout().AllowAddNew() && !m.grelha.Layout().AllowDelete());
    // The default view.
    const grid::GridLayout& l = m.grelha.Layout();
    QCOMPARE(l.PrinterProperties().HeaderString(1), QChar(13) + QString("Documentos por cliente"));
    QCOMPARE(l.PrinterProperties().HeaderString(3), QString("Vendas"));
    QVERIFY(l.PrinterProperties().RepeatHeaders() && l.PrinterProperties().FitColumns());
    QCOMPARE(l.FrozenColumns(), 2);
    QCOMPARE(l.GridLines(), int(grid::GridLinesBoth));
    QCOMPARE(l.TotalRow(), int(grid::TotalRowHidden));
    QCOMPARE(l.Groups().Count() + l.SortKeys().Count(), 0);
    QVERIFY(m.vista.Activa());
    // The hidden column; a key that names none is passed over.
    QVERIFY(!c.Item("Codigo").Visible());
    QCOMPARE(c.Item("Codigo").Width(), 0);
    QCOMPARE(c.Item("Codigo").Caption(), QString());

    // A refresh keeps grouping and sorting, and the column stays hidden even when shown meanwhile.
    m.grelha.Groups().Add(c.IndexOf("EDT_TX_NOME"));
    m.grelha.SortKeys().Add(c.IndexOf("NUMERO"), grid::SortDescending);
    m.grelha.Columns().Item("Codigo").setVisible(true);
    QVERIFY(m.r.InicializaGrelha(false));
    QCOMPARE(m.grelha.Groups().Count(), 1);
    QCOMPARE(m.grelha.Groups().Item(1).ColumnIndex(), c.IndexOf("EDT_TX_NOME"));
    QCOMPARE(m.grelha.SortKeys().Item(1).SortOrder(), int(grid::SortDescending));
    QVERIFY(!c.Item("Codigo").Visible());
    // A set-up after a change of view applies the controller's stored view (the one the refresh kept).
    m.grelha.Groups().Clear();
    QVERIFY(m.r.InicializaGrelha(true));
    QCOMPARE(m.grelha.Groups().Count(), 1);
    QVERIFY(host.errors.isEmpty());
  }

  void theGridsEvents() {
    qx::desktop::ScriptedDialogHost host;
    Montagem m(cn.get(), SQLDocumentos);
    QVERIFY(m.r.InicializaGrelha(true));
    const int numero = m.grelha.Columns().IndexOf("NUMERO");
    // Two clicks on a title: ascending, then descending.
    emit m.grelha.columnHeaderClicked(numero);
    QCOMPARE(m.grelha.SortKeys().Item(1).SortOrder(), int(grid::SortAscending));
    emit m.grelha.columnHeaderClicked(numero);
    QCOMPARE(m.grelha.SortKeys().Count(), 1);
    QCOMPARE(m.grelha.SortKeys().Item(1).SortOrder(), int(grid::SortDescending));
    // A column dragged into the group-by box is hidden while it groups.
    const int nome = m.grelha.Columns().IndexOf("EDT_TX_NOME");
    m.grelha.UserAddGroup(nome);
    QVERIFY(!m.grelha.Columns().Item(nome).Visible());
    emit m.grelha.groupHeaderClicked(1);
    QCOMPARE(m.grelha.Groups().Item(1).SortOrder(), int(grid::SortDescending));
    emit m.grelha.columnHeaderClicked(nome);  // a grouped column's title reverses its group
    QCOMPARE(m.grelha.Groups().Item(1).SortOrder(), int(grid::SortAscending));
    m.grelha.UserRemoveGroup(1);
    QVERIFY(m.grelha.Columns().Item(nome).Visible());
    emit m.grelha.pagePrinted(2, 5);
    QCOMPARE(m.grelha.PrinterProperties().FooterString(3), QString("Pag. 2/5"));
    // The value of a column in the current row; a column that is not there reads empty.
    m.Linha(4);
    QCOMPARE(m.r.ValorColuna("numero").toString(), QString("FT 4"));
    QCOMPARE(m.r.ValorColuna("NaoHa"), QVariant(QString()));
  }

  void editsReachTheirRows_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("coluna");
    QTest::addColumn<QVariant>("valor");
    QTest::addColumn<QString>("leitura");  // what the second connection reads
    QTest::addColumn<QString>("esperado");
    QTest::newRow("text, the customer's table") << 4 << "EDT_TX_NOME" << QVariant("Zé & Filhos, Lda")
                                                << "SELECT Nome FROM Clientes WHERE Codigo = 'C3'" << "Zé & Filhos, Lda";
    QTest::newRow("text, the document's table") << 2 << "EDT_TX_OBS" << QVariant("it's paid")
                                                << "SELECT Obs FROM Documentos WHERE IdDoc = 2" << "it's paid";
    QTest::newRow("check box, bit ticked") << 1 << "EDT_CK_PAGO" << QVariant(1)
                                           << "SELECT CAST(Pago AS int) FROM Documentos WHERE IdDoc = 1" << "1";
    QTest::newRow("check box, bit cleared") << 2 << "EDT_CK_PAGO" << QVariant(0)
                                            << "SELECT CAST(Pago AS int) FROM Documentos WHERE IdDoc = 2" << "0";
    QTest::newRow("check box, a number ticked as True") << 3 << "edt_ck_conf" << QVariant(1)
                                                        << "SELECT Conferido FROM Documentos WHERE IdDoc = 3" << "-1";
    QTest::newRow("check box, any number other than 0 was ticked") << 4 << "edt_ck_conf" << QVariant(false)
                                                                   << "SELECT Conferido FROM Documentos WHERE IdDoc = 4"
                                                                   << "0";
    QTest::newRow("date into a date column") << 5 << "EDT_DT_DATA" << QVariant(QDate(2025, 6, 30))
                                             << "SELECT CONVERT(varchar(10), DataDoc, 120) FROM Documentos WHERE IdDoc = 5"
                                             << "2025-06-30";
    QTest::newRow("date into a text column") << 6 << "EDT_DT_LIMITE" << QVariant(QDate(2025, 7, 1))
                                             << "SELECT Limite FROM Documentos WHERE IdDoc = 6" << "2025-07-01";
  }
  void editsReachTheirRows() {
    QFETCH(int, id);
    QFETCH(QString, coluna);
    QFETCH(QVariant, valor);
    QFETCH(QString, leitura);
    QFETCH(QString, esperado);
    qx::desktop::ScriptedDialogHost host;
    const QString antes = relatorio::coluna(*outra, "SELECT Obs FROM Documentos ORDER BY IdDoc").join("|");
    Montagem m(cn.get(), SQLDocumentos);
    QVERIFY(m.r.InicializaGrelha(true));
    m.Editar(id, coluna, valor);
    QVERIFY2(host.messages.isEmpty(), qPrintable(host.messages.isEmpty() ? QString() : host.messages[0].message));
    QVERIFY(!m.grelha.HasChanges());
    QCOMPARE(grelhateste::valor(*outra, leitura), esperado);
    // Nothing else changed.
    if (coluna != "EDT_TX_OBS") QCOMPARE(relatorio::coluna(*outra, "SELECT Obs FROM Documentos ORDER BY IdDoc").join("|"), antes);
  }

  void aTickShowsForAnyNumberOtherThanZero() {
    Montagem m(cn.get(), "SELECT D.IdDoc, D.Conferido AS EDT_CK_C FROM Documentos D WHERE D.IdDoc = 4");
    QVERIFY(m.r.InicializaGrelha(true));
    cn->Execute("UPDATE Documentos SET Conferido = 5 WHERE IdDoc = 4");
    QVERIFY(m.r.InicializaGrelha(false));
    QVERIFY(grid::CheckedValue(m.grelha.Value("EDT_CK_C")));
  }

  void refusedEditsKeepTheTypedValueAndChangeNothing() {
    qx::desktop::ScriptedDialogHost host;
    Montagem m(cn.get(), SQLDocumentos);
    QVERIFY(m.r.InicializaGrelha(true));
    auto tabela = [&] {
      return relatorio::coluna(*outra, "SELECT Obs FROM Documentos ORDER BY IdDoc") +
             relatorio::coluna(*outra, "SELECT Total FROM Documentos ORDER BY IdDoc");
    };
    const QStringList antes = tabela();

    // An expression column has no column of a table to write.
    m.Editar(1, "EDT_TX_DOBRO", "99");
    QCOMPARE(host.messages.size(), 1);
    QCOMPARE(host.messages[0].kind, 2);
    QVERIFY(m.grelha.HasChanges());
    QCOMPARE(m.grelha.Value("EDT_TX_DOBRO").toString(), QString("99"));
    // Esc cancels the refused edit; the grid shows the row as read.
    int esc = Qt::Key_Escape;
    QSignalSpy fechar(&m.r, &GrelhaResultado::Fechar);
    emit m.grelha.keyDown(esc, Qt::NoModifier);
    QCOMPARE(esc, 0);
    QVERIFY(!m.grelha.HasChanges());
    QCOMPARE(m.grelha.Value("EDT_TX_DOBRO").toDouble(), 20.0);
    QCOMPARE(fechar.size(), 0);

    // A row another user changed meanwhile is refused: message, typed value kept, table unchanged.
    outra->Execute("UPDATE Documentos SET Obs = 'outro' WHERE IdDoc = 3");
    m.Editar(3, "EDT_TX_OBS", "meu");
    QCOMPARE(host.messages.size(), 2);
    QVERIFY(m.grelha.HasChanges());
    QCOMPARE(m.grelha.Value("EDT_TX_OBS").toString(), QString("meu"));
    QCOMPARE(valor(*outra, "SELECT Obs FROM Documentos WHERE IdDoc = 3"), QString("outro"));
    QStringList esperado = antes;
    esperado[2] = "outro";
    QCOMPARE(tabela(), esperado);
    // Esc with nothing to cancel closes the window.
    m.grelha.CancelUpdate();
    esc = Qt::Key_Escape;
    emit m.grelha.keyDown(esc, Qt::NoModifier);
    QCOMPARE(fechar.size(), 1);
    outra->Execute("UPDATE Documentos SET Obs = NULL WHERE IdDoc = 3");
  }

  void theIsolatedGridEditsNothing() {
    Montagem m(cn.get(), SQLDocumentos);
    m.r.Etiquetas = nullptr;
    m.r.Regras = nullptr;
    QVERIFY(m.r.InicializaGrelha(true));
    QVERIFY(!m.grelha.Layout().AllowEdit());
    for (int i = 1; i <= m.grelha.Columns().Count(); ++i) QCOMPARE(m.grelha.Columns().Item(i).EditType(), int(grid::EditTypeNone));
  }

  void theRulesAfterAnEdit() {
    relatorio::executar(
        *cn, {"CREATE TABLE Regra (IdRegra int IDENTITY(1,1), LocalRegra int, ActivaRegra int, OrdemRegra int, "
              "DescRegra nvarchar(50), UsoRegra int, TSQLRegra nvarchar(500), MsgRegra nvarchar(200), FalhaRegra int, "
              "ResultRegra int, TipoResRegra int, OkRegra int, OkNextRegra int, ErrRegra int, ErrNextRegra int, "
              "SNRegra int)",
              // Place 7: count the visit, then refuse a document whose note reads "PROIBIDO", with a message.
              "INSERT INTO Regra (LocalRegra, ActivaRegra, OrdemRegra, DescRegra, UsoRegra, TSQLRegra, MsgRegra, "
              "FalhaRegra, ResultRegra, TipoResRegra, OkRegra, OkNextRegra, ErrRegra, ErrNextRegra, SNRegra) VALUES "
              "(7, 1, 1, 'Visita', 5, 'UPDATE Documentos SET Visto = Visto + 1 WHERE IdDoc = ![I]', '', 0, 1, 0, 1, 0, 0, 0, 0), "
              "(7, 1, 2, 'Bloqueio', 5, 'SELECT IdDoc FROM Documentos WHERE IdDoc = ![I] AND ![C] <> ''PROIBIDO''', "
              "'Documento bloqueado', 1, 1, 0, 0, 0, 0, 0, 0), "
              // Place 8: count the visit, then fail on a table that does not exist.
              "(8, 1, 1, 'Visita', 5, 'UPDATE Documentos SET Visto = Visto + 1 WHERE IdDoc = ![I]', '', 0, 1, 0, 1, 0, 0, 0, 0), "
              "(8, 1, 2, 'Falha', 5, 'SELECT * FROM NaoExiste', '', 0, 1, 0, 0, 0, 0, 0, 0)"});
    auto visto = [&] { return valor(*outra, "SELECT Visto FROM Documentos WHERE IdDoc = 2"); };
    auto obs = [&] { return valor(*outra, "SELECT Obs FROM Documentos WHERE IdDoc = 2"); };
    Principal::UtilizadorActual.setCODIGO("ana");
    qx::desktop::ScriptedDialogHost host;
    Montagem m(cn.get(), SQLDocumentos);
    m.etiquetas.RegraCampoId = "IdDoc";
    m.etiquetas.RegraCampoTexto = "EDT_TX_OBS";
    QVERIFY(m.r.InicializaGrelha(true));
    const int antes = visto().toInt();

    // Inactive rules: the edit is written and nothing else happens.
    m.Editar(2, "EDT_TX_OBS", "x");
    QCOMPARE(visto().toInt(), antes);
    QCOMPARE(cn->TransactionLevel(), 0);

    QVERIFY(m.regras.LoadRegrasTabela(7));
    m.Editar(2, "EDT_TX_OBS", "livre");
    QCOMPARE(obs(), QString("livre"));
    QCOMPARE(visto().toInt(), antes + 1);  // committed
    QVERIFY(host.messages.isEmpty());

    m.Editar(2, "EDT_TX_OBS", "PROIBIDO");
    QCOMPARE(visto().toInt(), antes + 2);  // refused without an error: committed, its message shown
    QCOMPARE(host.messages.size(), 1);
    QCOMPARE(host.messages[0].title, QString("Bloqueio"));
    QCOMPARE(host.messages[0].message, QString("Documento bloqueado"));
    QCOMPARE(host.messages[0].kind, 1);

    QVERIFY(m.regras.LoadRegrasTabela(8));
    m.Editar(2, "EDT_TX_OBS", "depois");
    QCOMPARE(obs(), QString("depois"));     // the edited row was written before the transaction
    QCOMPARE(visto().toInt(), antes + 2);   // what the rules wrote is rolled back
    QCOMPARE(host.messages.size(), 2);
    QCOMPARE(host.messages[1].title, QString("Execução de Regras"));
    QCOMPARE(host.messages[1].kind, 4);
    QVERIFY(host.messages[1].message.startsWith("ERRO GRAVE A VALIDAR REGRAS:"));
    QCOMPARE(cn->TransactionLevel(), 0);
  }
};

QX_TEST_MAIN(TestGrelhaResultado)
#include "tst_grelharesultado.moc"
