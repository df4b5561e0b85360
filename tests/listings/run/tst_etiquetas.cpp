// The e-mail of a report listing as text: the e-mail and message tags of the SQL, the placeholders
// of the e-mail texts and the attachment's file name.
#include "QxTest.h"
#include "common/Principal.h"
#include "listings/run/EmailListagem.h"

// Reads e-mail and message tags out of SQL text into a TextosEmail, then fills in its
// placeholders, comparing plain strings with no window or database. A reading case runs both tag
// readers on one TextosEmail and flattens it to a list. A filling case starts from ready texts and
// applies label values, then the user, then report columns, in that order. The user is global
// state in Principal, so it is reset before every case. The attachment name is checked on its own.
class TstEtiquetas : public QObject {
  Q_OBJECT

  static QStringList Textos(const TextosEmail& t) {
    // The columns are joined with a comma so that they fit one place of the list: Nome and Email
    // compare as "Nome,Email".
    return {t.EnvioPara, t.EnvioCc, t.EnvioBcc, t.EnvioAssunto, t.EnvioAnexo, t.EnvioMensagem, t.EnvioCampos.join(',')};
  }

private slots:
  // Qt Test calls this before every data row too, so the user set by marcadores does not carry
  // over into the next row.
  void init() { Principal::Repor(); }

  void etiquetas_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("temEmail");
    QTest::addColumn<QStringList>("textos");  // To, Cc, BCC, subject, attachment, message, columns
    QTest::newRow("sem etiquetas") << "SELECT 1" << false << QStringList{"", "", "", "", "", "", ""};
    // The body is split at "|" and its parts trimmed: five go to the fixed texts, and whatever
    // follows becomes the column list, here Nome and Email.
    QTest::newRow("completa") << "/* <#EMAIL#> a@x.pt | c@x.pt |b@x.pt| Assunto |Anexo|Nome| Email <#/EMAIL#>"
                                 "<#MSG#>  Olá $Nome$  <#/MSG#> */ SELECT 1"
                              << true << QStringList{"a@x.pt", "c@x.pt", "b@x.pt", "Assunto", "Anexo", "Olá $Nome$", "Nome,Email"};
    QTest::newRow("só o destinatário") << "<#EMAIL#>a@x.pt<#/EMAIL#>" << true << QStringList{"a@x.pt", "", "", "", "", "", ""};
    QTest::newRow("| final não conta") << "<#EMAIL#>a|b|c|d|e|<#/EMAIL#>" << true << QStringList{"a", "b", "c", "d", "e", "", ""};
    QTest::newRow("campos vazios no meio") << "<#EMAIL#>a||| s<#/EMAIL#>" << true << QStringList{"a", "", "", "s", "", "", ""};
    // An unclosed e-mail tag counts as absent, so the result is false and its texts stay empty,
    // while the message tag after it is still read.
    QTest::newRow("sem marca de fecho") << "<#EMAIL#>a@x.pt <#MSG#>m<#/MSG#>" << false << QStringList{"", "", "", "", "", "m", ""};
    QTest::newRow("a primeira de cada marca") << "<#EMAIL#>a<#/EMAIL#> <#EMAIL#>b<#/EMAIL#>" << true
                                              << QStringList{"a", "", "", "", "", "", ""};
    QTest::newRow("corpo vazio") << "<#EMAIL#>  <#/EMAIL#>" << true << QStringList{"", "", "", "", "", "", ""};
  }
  void etiquetas() {
    QFETCH(QString, sql);
    QFETCH(bool, temEmail);
    QFETCH(QStringList, textos);
    TextosEmail t;
    QCOMPARE(EmailListagem::LerEtiquetaEmail(sql, t), temEmail);
    EmailListagem::LerEtiquetaMensagem(sql, t);
    QCOMPARE(Textos(t), textos);
  }

  // A closing marker before its opening one is an error (the screen's building fails there).
  void marcasTrocadas() {
    TextosEmail t;
    // Both readers throw, and the macro catches the exception, so the second check runs after the
    // first.
    QVERIFY_THROWS_EXCEPTION(std::exception, EmailListagem::LerEtiquetaEmail("<#/EMAIL#>a<#EMAIL#>", t));
    QVERIFY_THROWS_EXCEPTION(std::exception, EmailListagem::LerEtiquetaMensagem("<#/MSG#>a<#MSG#>", t));
  }

  void marcadores_data() {
    QTest::addColumn<bool>("saft");
    QTest::addColumn<QStringList>("antes");   // To, Cc, BCC, subject, attachment, message
    QTest::addColumn<QStringList>("depois");
    // each text in its own place: which placeholders reach it
    const QString todos = "{Cliente}|![USER]|![EMAIL]|![TO_SAFT]|$Nome$";
    // Addresses take the label, ![EMAIL], ![TO_SAFT] (empty text here) and the column, but keep
    // ![USER]. Subject and message take the label, the user's name and the column. The attachment
    // takes the label alone.
    QTest::newRow("todos os marcadores")
        << true << QStringList{todos, todos, todos, todos, todos, todos}
        << QStringList{"O'Neil|![USER]|ana@x.pt||Rui", "O'Neil|![USER]|ana@x.pt||Rui", "O'Neil|![USER]|ana@x.pt||Rui",
                       "O'Neil|Ana Sousa|![EMAIL]|![TO_SAFT]|Rui", "O'Neil|![USER]|![EMAIL]|![TO_SAFT]|$Nome$",
                       "O'Neil|Ana Sousa|![EMAIL]|![TO_SAFT]|Rui"};
    // With saft false the two address markers stay in the text as written instead of becoming
    // empty.
    QTest::newRow("sem os endereços configurados")
        << false << QStringList{"![TO_SAFT];![CC_SAFT]", "", "", "", "", ""}
        << QStringList{"![TO_SAFT];![CC_SAFT]", "", "", "", "", ""};
    QTest::newRow("maiúsculas contam") << true << QStringList{"{cliente} ![user]", "", "", "![User]", "", ""}
                                       << QStringList{"{cliente} ![user]", "", "", "![User]", "", ""};
    QTest::newRow("cada ocorrência") << true << QStringList{"", "", "", "{Cliente} e {Cliente}", "{Cliente}{Cliente}", ""}
                                     << QStringList{"", "", "", "O'Neil e O'Neil", "O'NeilO'Neil", ""};
  }
  void marcadores() {
    QFETCH(bool, saft);
    QFETCH(QStringList, antes);
    QFETCH(QStringList, depois);
    Principal::UtilizadorActual.setnome("Ana Sousa");
    Principal::UtilizadorActual.setEmail("ana@x.pt");
    TextosEmail t{antes[0], antes[1], antes[2], antes[3], antes[4], antes[5], {"Nome"}};
    // the run: label values (as typed, trimmed), then the user, then the report's columns
    EmailListagem::AplicarEtiquetas(t, {{"Cliente", " O'Neil "}, {"", "x"}});
    EmailListagem::AplicarUtilizador(t, saft);
    EmailListagem::Personalizar(t, [](const QString& c) { return c == "Nome" ? QString("Rui") : QString(); });
    // The extra parentheses keep the commas inside the braces from being read as separate macro
    // arguments.
    QCOMPARE((QStringList{t.EnvioPara, t.EnvioCc, t.EnvioBcc, t.EnvioAssunto, t.EnvioAnexo, t.EnvioMensagem}), depois);
  }

  void nomeDoAnexo_data() {
    QTest::addColumn<QString>("anexo");
    QTest::addColumn<QString>("nome");
    QTest::newRow("simples") << "Vendas 2025" << "Vendas 2025";
    QTest::newRow("vazio") << "  " << "Documento";
    // Separators become "_" and dots stay, so the result is one file name with no folder part. A
    // name of dots alone, like a blank one, falls back to Documento.
    QTest::newRow("pasta acima") << "../../etc/x" << ".._.._etc_x";
    QTest::newRow("caminho do Windows") << "C:\\Temp\\x" << "C:_Temp_x";
    QTest::newRow("só pontos") << ".." << "Documento";
  }
  void nomeDoAnexo() {
    QFETCH(QString, anexo);
    QFETCH(QString, nome);
    QCOMPARE(EmailListagem::NomeAnexo(anexo), nome);
  }
};

QX_TEST_MAIN(TstEtiquetas)
#include "tst_etiquetas.moc"
