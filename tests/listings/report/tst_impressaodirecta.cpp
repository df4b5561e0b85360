// The direct print of a page-design listing through cls2004ListaVer: the listing's row read under the
// user's rights, its design and SQL run by the report builder and printed (to a PDF file here), its
// macro commands' tables dropped after.
#include <QFileInfo>
#include <QProcess>

#include "QxTest.h"
#include "RelatorioTeste.h"
#include "common/TabelasListagens.h"
#include "listings/model/cls2004ListaVer.h"
#include "listings/sql/Cls2004ListaParSql.h"
#include "platform/desktop/DialogHost.h"

using namespace relatorio;
using R = ar2004ListaNewCfg;

// Stores one complete listing in a fresh database, prints it through the direct-print path and
// reads the resulting PDF back as text. The setup writes the design, properties and SQL into a
// single catalogue row, and the test finds it again only by its number, 20. A registered callback
// reaches the report before it prints, to send its output to a file and note the name of its
// working table.
class TstImpressaoDirecta : public QObject {
  Q_OBJECT
  std::shared_ptr<qx::db::Connection> cn;

private slots:
  void initTestCase() {
    estadoFixo();
    cn = novaBase(QStringLiteral("Directa"));
    for (const TabelasListagens::Tabela* t : TabelasListagens::Todas()) cn->Execute(TabelasListagens::CriarTabelaSQL(*t));
    executar(*cn, {"CREATE TABLE Artigos (Ref NVARCHAR(10), Nome NVARCHAR(40), Stock INT)",
                   "INSERT INTO Artigos VALUES ('A1','Parafuso',10),('A2','Porca',0),('A3','Anilha',5)"});
    // The design, its properties and SQL stored as the catalogue stores them.
    Desenho d;
    Cls2004ListaObjecto& titulo = d.rotulo(R::PH, "", 0);
    titulo.setEspecial(true);
    titulo.setCmdSQL(QStringLiteral("$NL"));
    titulo.setLargura(4000);
    Cls2004ListaObjecto& parametros = d.rotulo(R::PH, "", 4500);
    parametros.setEspecial(true);
    parametros.setCmdSQL(QStringLiteral("$P"));
    parametros.setLargura(6000);
    d.campo(R::Detail, "Nome", 0);
    d.campo(R::Detail, "Stock", 2000);
    cls2004ListaProp p;
    p.setNumero(20);
    p.setTitulo(QStringLiteral("Artigos em stock"));
    p.setTipoListagem(1);
    p.setCmdSQL(QStringLiteral("#[SELECT Nome, Stock INTO [[F]1]] FROM Artigos WHERE Stock > 0\r\n]#\r\n"
                               "SELECT Nome, Stock FROM [[F]1]] ORDER BY Nome"));
    // Must come before LayoutString() is taken below: the insert passes only the number, title and
    // layout, so the SQL reaches the row through this grid.
    p.SaveDadosListagem(d.grelha, QStringLiteral("Listagens"));
    cn->Execute("INSERT INTO Listagens (NumListagem, DescListagem, TodosListagem, TemListagem, ImpressoraListagem, "
                "ConfListagem) VALUES (?, ?, 1, 1, '', ?)",
                {20, QStringLiteral("Artigos em stock"), qx::grid::LayoutToUtf16LE(d.grelha.LayoutString())});
  }
  void cleanupTestCase() { cls2004ListaVer::RegistarImpressaoDirecta({}); }

  void imprimeParaPdf() {
    qx::desktop::ScriptedDialogHost host;
    const QString pdf = qxtest::scratchPath("directa.pdf");
    QString tabela;
    // The callback holds references to this function's locals, so it must not run after the test
    // returns. The table name is copied at the end of the report, for the check made after
    // printing.
    R::RegistarImpressaoDirecta([&](R& r) {
      r.Printer().setOutputFileName(pdf);
      connect(&r, &R::OnEndReport, &r, [&] { tabela = r.FazCmdSQL()->NomeTabela(1); });
    });
    std::shared_ptr<Cls2004ListaParSql> par;
    cls2004ListaVer ver;
    QVERIFY2(ver.MostrarListagem(nullptr, 20, par, false, cn, true), qPrintable(ver.MsgErro()));
    QVERIFY(host.errors.isEmpty());
    QVERIFY(QFileInfo(pdf).size() > 0);
    QProcess texto;
    texto.start("pdftotext", {"-layout", pdf, "-"});
    QVERIFY(texto.waitForFinished(30000));
    const QString lido = QString::fromUtf8(texto.readAllStandardOutput());
    QVERIFY2(lido.contains("Artigos em stock") && lido.contains("NÃO DISPONÍVEIS NA IMPRESSÃO DIRECTA"), qPrintable(lido));
    // Stock > 0 keeps Parafuso (10) and Anilha (5), and ORDER BY Nome reverses their insertion
    // order. The >= 0 test matters because a missing Anilha gives -1, which would still compare as
    // smaller.
    QVERIFY(lido.indexOf("Anilha") >= 0 && lido.indexOf("Anilha") < lido.indexOf("Parafuso"));
    QVERIFY(!lido.contains("Porca"));
    // the macro command's table is dropped once printed
    QVERIFY(!tabela.isEmpty());
    // An empty name would also make this query throw, hence the check before it.
    QVERIFY_THROWS_EXCEPTION(std::exception, coluna(*cn, "SELECT * FROM " + tabela));
  }
};

QX_TEST_MAIN(TstImpressaoDirecta)
#include "tst_impressaodirecta.moc"
