// The window tags of a grid listing: what each tag stores and what it does to the button bar, as one
// table, and a closing marker before its opening one.
#include "QxTest.h"
#include "listings/run/EtiquetasJanela.h"
#include "platform/desktop/ButtonBar.h"
#include "platform/vb/RuntimeError.h"

namespace {

// A fixed day handed to Ler in place of the real date, so the expected periods hold whenever the
// test runs: 30 days after it is 2025-04-13.
const QDate Hoje(2025, 3, 14);

// The bar as a text: each group (current one marked "*") with its items; GRELHA's five fixed items
// are left out, so only what the tags change shows.
QString Barra(const qx::desktop::ButtonBar& b) {
  // The five fixed keys are skipped in whatever group they appear, so an item added under one of
  // those keys would not show in the text.
  QStringList grupos;
  for (const QString& g : b.GroupKeys()) {
    QStringList itens;
    for (const QString& i : b.ItemKeys(g))
      if (!QStringList{"GRUPO", "ABRIR", "FECHAR", "VISUALIZAR", "IMPRIMIR"}.contains(i))
        itens << i + "=" + b.ItemCaption(g, i);
    grupos << g + (b.CurrentGroup() == g ? "*" : "") + "[" + itens.join(",") + "]";
  }
  return grupos.join(" ");
}

} // namespace

// Runs the tag reader on a freshly drawn button bar and compares both results as text: the bar
// through Barra, the stored values through one formatted line. The bar has to be drawn before Ler,
// which adds to it or removes from it. The later tests cover what the table leaves out: another
// number of days from the configuration, the error for swapped markers, and the bar with a single
// group.
class TestEtiquetasJanela : public QObject {
  Q_OBJECT
private slots:
  void etiquetas_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("barra");
    QTest::addColumn<QString>("valores");  // SqlOFF Linhas | period | OFF | RUL
    const QString semPeriodo = "0 0 | - Data_limite | [] | /";
    QTest::newRow("no tags") << "SELECT A FROM T" << "GRELHA*[]" << semPeriodo;
    QTest::newRow("SQLOFF and ROW anywhere") << "SELECT A FROM T -- <#ROW#>\r\n/*<#SQLOFF#>*/"
                                             << "GRELHA*[]" << "1 1 | - Data_limite | [] | /";
    // DOC works without a closing marker and then takes a default caption. LIS without its closing
    // marker, further down, adds nothing.
    QTest::newRow("DOC alone keeps ACCOES open") << "SELECT A FROM T <#DOC#>"
                                                 << "GRELHA[] ACCOES*[DOCUMENTO=Alterar Dados Documento]" << semPeriodo;
    // EMAIL by itself leaves no ACCOES group, yet together with LIS, as in the next row, both
    // items appear, captioned New Button when their bodies are empty.
    QTest::newRow("EMAIL alone: ACCOES removed") << "SELECT A FROM T <#EMAIL#>Enviar;5;1<#/EMAIL#>" << "GRELHA*[]"
                                                 << semPeriodo;
    QTest::newRow("EMAIL and LIS with empty bodies") << "<#LIS#>  <#/LIS#><#EMAIL#><#/EMAIL#>"
                                                     << "GRELHA[] ACCOES*[IMPVER=New Button,EMAIL=New Button]" << semPeriodo;
    // The body is trimmed first and then cut at the first ";", so the leading blank goes but the
    // one before the ";" remains in the caption.
    QTest::newRow("captions keep their blanks before ';'")
        << "<#LIS#> Ver lista ;12;3<#/LIS#> <#EMAIL#>Mail  ;x<#/EMAIL#>"
        << "GRELHA[] ACCOES*[IMPVER=Ver lista ,EMAIL=Mail  ]" << semPeriodo;
    QTest::newRow("IMP and DOC bodies untrimmed") << "<#IMP#>  Ver doc  <#/IMP#><#DOC#>Doc<#/DOC#>"
                                                  << "GRELHA[] ACCOES*[PREVER=  Ver doc  ,DOCUMENTO=Doc]" << semPeriodo;
    QTest::newRow("LIS without its closing marker") << "<#LIS#>Ver;1" << "GRELHA*[]" << semPeriodo;
    QTest::newRow("DAT closing marker only") << "<#/DAT#>" << "GRELHA*[]" << semPeriodo;
    // Without further fields the column is Data_limite, the period starts today and it ends after
    // the 30 days passed to Ler.
    QTest::newRow("DAT caption only") << "<#DAT#>Período<#/DAT#>" << "GRELHA*[DATA=Período]"
                                      << "0 0 | 2025-03-14..2025-04-13 Data_limite | [] | /";
    QTest::newRow("DAT caption and column") << "<#DAT#> Prazo ; DataDoc <#/DAT#>" << "GRELHA*[DATA=Prazo ]"
                                            << "0 0 | 2025-03-14..2025-04-13 DataDoc | [] | /";
    // The third field counts days back and the fourth days forward: 14 March less 7 is the 7th,
    // plus 15 is the 29th. The fifth field is ignored.
    QTest::newRow("DAT four fields and more") << "<#DAT#>Prazo;D.Data;7;15;99<#/DAT#>" << "GRELHA*[DATA=Prazo]"
                                              << "0 0 | 2025-03-07..2025-03-29 D.Data | [] | /";
    // Negative days move the other way, so the start (16th) falls after the end (13th), and the
    // two are not swapped.
    QTest::newRow("DAT negative days") << "<#DAT#>P;D;-2;-1<#/DAT#>" << "GRELHA*[DATA=P]"
                                       << "0 0 | 2025-03-16..2025-03-13 D | [] | /";
    // 2.5 rounds to 2, giving the 12th. "3,9" counts as 3, giving the 17th, because the number
    // stops at the comma.
    QTest::newRow("DAT numbers rounded half to even") << "<#DAT#>P;D;2.5;3,9<#/DAT#>" << "GRELHA*[DATA=P]"
                                                      << "0 0 | 2025-03-12..2025-03-17 D | [] | /";
    QTest::newRow("DAT empty body") << "<#DAT#><#/DAT#>" << "GRELHA*[DATA=Período Consulta]"
                                    << "0 0 | 2025-03-14..2025-04-13 Data_limite | [] | /";
    // Names are trimmed and an empty one in the middle keeps its place, but the final ";" adds no
    // further column.
    QTest::newRow("OFF with ';;' and a final ';'") << "<#OFF#> A ;; B ;<#/OFF#>" << "GRELHA*[]"
                                                   << "0 0 | - Data_limite | [A,,B] | /";
    QTest::newRow("only the first of each marker") << "<#OFF#>A<#/OFF#> <#OFF#>B<#/OFF#>" << "GRELHA*[]"
                                                   << "0 0 | - Data_limite | [A] | /";
    QTest::newRow("RUL") << "<#RUL#>5;IdDoc;Nome;x<#/RUL#>" << "GRELHA*[]" << "0 0 | - Data_limite | [] | IdDoc/Nome";
    QTest::newRow("TXT has no effect") << "<#TXT#>Caro cliente<#/TXT#>" << "GRELHA*[]" << semPeriodo;
  }
  void etiquetas() {
    QFETCH(QString, sql);
    QFETCH(QString, barra);
    QFETCH(QString, valores);
    qx::desktop::ButtonBar b;
    EtiquetasJanela::DesenharBarra(b);
    EtiquetasJanela e;
    e.Ler(sql, b, Hoje, 30);
    QCOMPARE(Barra(b), barra);
    const QString periodo = e.FiltroData ? e.DataInicio.toString(Qt::ISODate) + ".." + e.DataFim.toString(Qt::ISODate) : "-";
    // The five strings go in through a single arg call, so a "%" followed by a digit inside one of
    // them is not taken for a place still to be filled.
    QCOMPARE(QString("%1 %2 | %3 %4 | [%5] | %6/%7")
                 .arg(int(e.SqlOFF))
                 .arg(int(e.Linhas))
                 .arg(periodo, e.CampoData, e.ColunasOFF.join(","), e.RegraCampoId, e.RegraCampoTexto),
             valores);
    // QCOMPARE wants both sides of the same type, hence the cast to short.
    QCOMPARE(e.NumColunasOFF(), short(e.ColunasOFF.size()));
  }

  void theDaysAfterComeFromTheConfigurationWhenNotGiven() {
    qx::desktop::ButtonBar b;
    EtiquetasJanela::DesenharBarra(b);
    EtiquetasJanela e;
    // With no fourth field the end comes from the last argument: 14 March plus 10 days is the
    // 24th, while the given 3 sets the start to the 11th.
    e.Ler("<#DAT#>P;D;3<#/DAT#>", b, Hoje, 10);
    QCOMPARE(e.DataInicio, QDate(2025, 3, 11));
    QCOMPARE(e.DataFim, QDate(2025, 3, 24));
  }

  void aClosingMarkerBeforeItsOpeningOneIsAnError() {
    qx::desktop::ButtonBar b;
    EtiquetasJanela::DesenharBarra(b);
    EtiquetasJanela e;
    try {
      e.Ler("SELECT A FROM T <#/DAT#>Prazo<#DAT#>", b, Hoje, 30);
      QFAIL("no error");
    } catch (const qx::vb::RuntimeError& erro) {
      QCOMPARE(erro.Number, long(qx::vb::ErrInvalidCall));
      QCOMPARE(erro.Description, QString("A marca <#/DAT#> está antes de <#DAT#>."));
    }
    // The error leaves the date filter off, so a failed read does not switch a period on.
    QVERIFY(!e.FiltroData);
  }

  void theIsolatedBarHasOneGroup() {
    qx::desktop::ButtonBar b;
    EtiquetasJanela::DesenharBarra(b, true);
    QCOMPARE(b.GroupKeys(), QStringList{"GRELHA"});
    QCOMPARE(b.GroupCaption("GRELHA"), QString("Operações"));
    // Barra hides these five items, so this is the check that sees them and their order.
    QCOMPARE(b.ItemKeys("GRELHA"), (QStringList{"GRUPO", "ABRIR", "FECHAR", "VISUALIZAR", "IMPRIMIR"}));
  }
};

QX_TEST_MAIN(TestEtiquetasJanela)
#include "tst_etiquetasjanela.moc"
