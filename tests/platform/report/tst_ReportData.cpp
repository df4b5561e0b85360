// The data control on real data sources: a table read through the data layer, from the embedded
// server and through the SQLite ODBC driver; its record set readable in the events, a failing
// statement, and a report from a table previewed, printed to PDF and exported to every format.

#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

#include "OdbcTestEnv.h"
#include "QxTest.h"
#include "ReportFixture.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/embedded/Admin.h"
#include "platform/report/Export.h"
#include "platform/report/ReportViewer.h"

using namespace qx::report;
using fixture::SalesReport;

class TestReportData : public QObject {
  Q_OBJECT
  QString cs, embeddedCs;
  qx::db::Connection cn, embedded;

  static void fill(qx::db::Connection& c) {
    c.Execute("CREATE TABLE Vendas (Regiao NVARCHAR(20), Loja NVARCHAR(20), Valor INT)");
    c.Execute("INSERT INTO Vendas VALUES ('Norte','Braga',10),('Norte','Braga',20),('Norte','Porto',30),"
              "('Sul','Faro',40),('Sul','Faro',50),('Sul','Faro',60)");
  }
  qx::db::Connection& connection(const QString& server) { return server == "embedded" ? embedded : cn; }

private slots:
  void initTestCase() {
    qxtest::odbc::install();
    cs = qxtest::odbc::freshDatabase("vendas");
    cn.Open(cs);
    fill(cn);
    namespace admin = qx::db::embedded::admin;
    admin::createServer("QXRELATORIO");
    admin::createLogin("QXRELATORIO", "sa", "Segredo1");
    admin::createDatabase("QXRELATORIO", "Vendas");
    embeddedCs = admin::connectionString("QXRELATORIO", "sa", "Segredo1", "Vendas");
    embedded.Open(embeddedCs);
    fill(embedded);
  }

  void readsTheRowsOfTheSql_data() {
    QTest::addColumn<QString>("server");
    QTest::newRow("embedded server") << "embedded";
    QTest::newRow("ODBC") << "odbc";
  }
  void readsTheRowsOfTheSql() {
    QFETCH(QString, server);
    // the same pages as the same rows given by the caller
    SalesReport fromRows;
    fromRows.Run();
    SalesReport fromSql;
    fromSql.DataControl().setConnection(&connection(server));
    fromSql.DataControl().setSource("SELECT Regiao, Loja, Valor FROM Vendas ORDER BY Regiao, Loja, Valor");
    // the record set is open in the events, on the record being fetched
    QList<int> seen;
    fromSql.ReportStart = [&] { seen.clear(); };  // each layout pass reads the records again
    fromSql.FetchData = [&](bool& eof) {
      if (!eof) seen << fromSql.DataControl().Recordset()->Fields("Valor").Value().toInt();
    };
    fromSql.Run();
    QCOMPARE(fixture::outlines(fromSql), fixture::outlines(fromRows));
    QCOMPARE(seen, QList<int>({10, 20, 30, 40, 50, 60}));
    // after the run the data control's current record is the last one
    QCOMPARE(fromSql.DataControl().Value("loja").toString(), QString("Faro"));
    QVERIFY_THROWS_EXCEPTION(ReportError, fromSql.DataControl().Value("NaoExiste"));
    QVERIFY(fromSql.DataControl().hasField("REGIAO"));
  }

  // DataInitialize may open the record set to read its first record; the layout then reads that
  // record set, not the SQL run a second time, and gives the same pages.
  void openedForDataInitialize_data() { readsTheRowsOfTheSql_data(); }
  void openedForDataInitialize() {
    QFETCH(QString, server);
    SalesReport fromRows;
    fromRows.Run();
    SalesReport r;
    r.DataControl().setConnection(&connection(server));
    r.DataControl().setSource("SELECT Regiao, Loja, Valor FROM Vendas ORDER BY Regiao, Loja, Valor");
    qx::db::Recordset* opened = nullptr;
    QString first;
    r.DataInitialize = [&] {
      opened = r.DataControl().Open();
      first = opened->Fields("Loja").Value().toString();
    };
    r.Run();
    QCOMPARE(first, QString("Braga"));
    QVERIFY(opened && r.DataControl().Recordset() == opened);
    QCOMPARE(fixture::outlines(r), fixture::outlines(fromRows));
    // without a connection there is nothing to open
    SalesReport none;
    none.DataControl().setSource("SELECT 1");
    QVERIFY_THROWS_EXCEPTION(ReportError, none.DataControl().Open());
  }

  void ownConnectionFromItsString_data() { readsTheRowsOfTheSql_data(); }
  void ownConnectionFromItsString() {
    QFETCH(QString, server);
    SalesReport r;
    r.DataControl().setConnectionString(server == "embedded" ? embeddedCs : cs);
    r.DataControl().setSource("SELECT Regiao, Loja, Valor FROM Vendas WHERE Regiao = 'Sul'");
    r.Run();
    QCOMPARE(r.Pages().Count(), 1);
    QVERIFY(fixture::outline(r.Pages().Item(0)).contains("sTotal=150"));
  }

  void failingStatementIsAnError_data() { readsTheRowsOfTheSql_data(); }
  void failingStatementIsAnError() {
    QFETCH(QString, server);
    SalesReport r;
    r.DataControl().setConnection(&connection(server));
    r.DataControl().setSource("SELECT * FROM TabelaQueNaoExiste");
    QStringList errors;
    bool noData = false;
    r.Error = [&](long, const QString& d) { errors << d; };
    r.NoData = [&] { noData = true; };
    r.Run();
    QCOMPARE(errors.size(), 1);
    QVERIFY(errors[0].contains("TabelaQueNaoExiste", Qt::CaseInsensitive));
    QVERIFY(noData);
    QCOMPARE(r.Pages().Count(), 1);
  }

  void previewPrintAndExportEveryFormat_data() { readsTheRowsOfTheSql_data(); }
  void previewPrintAndExportEveryFormat() {
    QFETCH(QString, server);
    auto r = std::make_shared<SalesReport>();
    r->DataControl().setConnection(&connection(server));
    r->DataControl().setSource("SELECT Regiao, Loja, Valor FROM Vendas ORDER BY Regiao, Loja, Valor");
    ReportViewer viewer;
    QSignalSpy loaded(&viewer, &ReportViewer::ReportLoaded);
    viewer.setShownReport(r);
    QVERIFY(loaded.wait(2000));
    QCOMPARE(viewer.Pages().Count(), 2);

    const QString dir = qxtest::scratchPath("exportados-" + server);
    QDir().mkpath(dir);
    r->Printer().setOutputFileName(dir + "/impresso.pdf");
    QVERIFY(r->PrintReport(false));
    PdfExport pdf;
    pdf.setFileName(dir + "/vendas.pdf");
    pdf.Export(viewer.Pages());
    ExcelExport xls;
    xls.setFileName(dir + "/vendas.xlsx");
    xls.Export(viewer.Pages());
    RtfExport rtf;
    rtf.setFileName(dir + "/vendas.rtf");
    rtf.Export(viewer.Pages());
    HtmlExport html;
    html.setOutputFolder(dir + "/");
    html.setFileNamePrefix("vendas");
    html.Export(viewer.Pages());
    TextExport txt;
    txt.setFileName(dir + "/vendas.txt");
    txt.Export(viewer.Pages());
    for (const char* f : {"impresso.pdf", "vendas.pdf", "vendas.xlsx", "vendas.rtf", "vendas.htm", "vendas.txt"})
      QVERIFY2(QFileInfo(dir + "/" + f).size() > 0, f);
    for (const char* f : {"impresso.pdf", "vendas.pdf"}) {
      QProcess p;
      p.start("pdftotext", {dir + "/" + f, "-"});
      QVERIFY(p.waitForFinished(30000));
      const QString text = QString::fromUtf8(p.readAllStandardOutput());
      QVERIFY(text.contains("Porto") && text.contains("210"));
    }
  }
};

QX_TEST_MAIN(TestReportData)
#include "tst_ReportData.moc"
