// The formula tester offscreen: special codes with the company's identity set, operators on a test
// value, look-ups on the embedded server (variables, no row, failures, a statement that changes data
// changes nothing, and the caller's connection is left alone), the test value's reading, the help
// tabs, OK and Cancel.

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include "EditoresTeste.h"
#include "QxTest.h"
#include "common/QX2004RotinasBase_SQL.h"
#include "listings/designer/frm2004EditCmd.h"
#include "platform/desktop/DialogHost.h"
#include "platform/vb/Conversions.h"

namespace {

// Opens the form as a caller would and drives it through its own boxes and button, so every test
// goes through the real click handler. The form belongs to this struct; the connection is only
// borrowed, which is why the tests declare theirs before the Testador and so destroy it after the
// form.
struct Testador {
  std::unique_ptr<frm2004EditCmd> f = std::make_unique<frm2004EditCmd>();
  Testador(short tipo, const QString& texto = {}, qx::db::Connection* cn = nullptr, short localUso = 1) {
    // These four are set before Form_Load because the title and the visible tabs are checked right
    // after construction, with no further call.
    f->Tipo = tipo;
    f->LocalUso = localUso;
    f->mySQL = texto;
    f->adoRS = cn;
    f->Form_Load();
    f->show();
  }
  frm2004EditCmd* operator->() { return f.get(); }
  // The result shown after trying `texto` on `valor`.
  QString testar(const QString& texto, const QString& valor) {
    // Both boxes are replaced on each call, but the form stays the same one, so state such as
    // ValorTeste() carries over from one call to the next.
    f->txtCmd->setPlainText(texto);
    f->txtValor->setText(valor);
    f->btTestar->click();
    return f->txtResultado->text();
  }
};

} // namespace

class TstTestador : public QObject {
  Q_OBJECT

private slots:
  // QtTest runs init before each data row as well as before each plain test, so no row starts from
  // the login state another one left.
  void init() { editores::entrar(); }

  void codigos_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("resultado");
    QTest::newRow("$E") << "$E" << "Empresa Demonstração, Lda";
    QTest::newRow("$nc minúsculas") << "$nc" << "500100200";
    // A space between the sign and the code yields an empty result, not an error; codigos() also
    // checks that no error dialog appears.
    QTest::newRow("$ NC com espaço") << "$ NC" << "";
    QTest::newRow("$NL") << "$NL" << "Nome da Listagem";
    QTest::newRow("$XL da listagem") << "$XL" << "";
    QTest::newRow("$NS fora do testador") << "$NS" << "";
    QTest::newRow("$CO fora do testador") << "$CO" << "";
    QTest::newRow("$U") << "$U" << "ana";
    QTest::newRow("$NU") << "$NU" << "Ana Sousa";
    QTest::newRow("$ES segunda linha") << "$ES" << "Comércio e Serviços";
    QTest::newRow("$LC") << "$LC" << "Valdrakoni - Lumivaris v2019.1.01";
    QTest::newRow("$M $L $C $T $CS") << "$cs" << "50.000 €";
    // After $@ the rest is a template: plain text stays and each mark is replaced, $T by 253 000
    // 000, $L by Braga and $C by 4700-001.
    QTest::newRow("$@ com marcas") << "$@Tel: $T, $L ($C)" << "Tel: 253 000 000, Braga (4700-001)";
    QTest::newRow("$@ só conta a seguir ao $") << "$ @Tel" << "";
    QTest::newRow("$DE") << "$DE" << "07/03/2025";
  }
  void codigos() {
    QFETCH(QString, texto);
    QFETCH(QString, resultado);
    qx::desktop::ScriptedDialogHost d;
    // Fixes the issue date that the $DE row expects; it has to be set before the code is tried.
    QX2004RotinasBase::DataEmissao(1, QDate(2025, 3, 7));
    Testador t(1);
    QCOMPARE(t.testar(texto, QStringLiteral("5")), resultado);
    QVERIFY(d.errors.isEmpty());
    // the box itself does not change
    QCOMPARE(t->txtCmd->toPlainText(), texto);
  }

  void dataDoSistema() {
    Testador t(1);
    QCOMPARE(t.testar(QStringLiteral("$D"), QString()), qx::vb::ToText(QVariant(QDate::currentDate())));
  }

  void operadores_data() {
    QTest::addColumn<QString>("operador");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("resultado");
    // S takes a 1-based start and an optional length: 3,2 on ABCDEF gives CD, and 3 alone runs to
    // the end, CDEF.
    QTest::newRow("S 3,2") << "S 3,2" << "ABCDEF" << "CD";
    QTest::newRow("S 3") << "S 3" << "ABCDEF" << "CDEF";
    QTest::newRow("s 3") << "s 3" << "ABCDEF" << "CDEF";
    // A start before the first character gives the text 0, neither a shorter piece nor the
    // unchanged value.
    QTest::newRow("S 0,2 começa antes") << "S 0,2" << "ABCDEF" << "0";
    // D keeps characters from the right, so 2 gives EF; asking for more than there are, as in D 9,
    // gives the whole value.
    QTest::newRow("D 2") << "D 2" << "ABCDEF" << "EF";
    QTest::newRow("D 9") << "D 9" << "ABCDEF" << "ABCDEF";
    // E fills up to the width on the right: six letters and a width of 8 leave two trailing
    // spaces.
    QTest::newRow("E 8") << "E 8" << "ABCDEF" << "ABCDEF  ";
    // The braces mark where the value goes. Without them, as in the next row, the text is trimmed
    // and put in front of the value.
    QTest::newRow("I [{}]") << "I [{}]" << "ABCDEF" << "[ABCDEF]";
    QTest::newRow("I Ref. aparado") << "I Ref. " << "ABCDEF" << "Ref.ABCDEF";
    QTest::newRow(">") << ">" << "abcDEF" << "ABCDEF";
    QTest::newRow("<") << "<" << "ABCDEF" << "abcdef";
    QTest::newRow("*2") << "*2" << "1,5" << "3";
    // Dividing by zero returns the value untouched and not an error text.
    QTest::newRow("/0 deixa o valor") << "/0" << "1,5" << "1,5";
    QTest::newRow("+1") << "+1" << "1,5" << "2,5";
    QTest::newRow("- 0,5") << "- 0,5" << "1,5" << "1";
    // The three entries are chosen by the value: -3 takes the first, 0 the second and 1 the third.
    QTest::newRow("C zero") << "C{neg,zero,um}" << "0" << "zero";
    QTest::newRow("C um") << "c {neg,zero,um}" << "1" << "um";
    QTest::newRow("C negativo") << "C{neg,zero,um}" << "-3" << "neg";
    QTest::newRow("V formato deixa o valor") << "V ##0.00" << "1,5" << "1,5";
    QTest::newRow("X deixa o valor") << "X" << "1,5" << "1,5";
    QTest::newRow("@ dados da empresa") << "X @Tel $T" << "1,5" << "Tel 253 000 000";
    QTest::newRow("outro carácter") << "Q 4" << "1,5" << "1,5";
    QTest::newRow("espaço à frente não é operador") << " *2" << "1,5" << "1,5";
  }
  void operadores() {
    QFETCH(QString, operador);
    QFETCH(QString, valor);
    QFETCH(QString, resultado);
    Testador t(0);
    QCOMPARE(t.testar(operador, valor), resultado);
  }

  void valorDeTeste_data() {
    QTest::addColumn<QString>("valor");
    QTest::addColumn<int>("inteiro");
    QTest::newRow("12,5") << "12,5" << 12;
    // Halves go to the even neighbour: 2.5 becomes 2 while 3.5 becomes 4. Plain truncation would
    // fail the second row, rounding up the first.
    QTest::newRow("2.5 ao par") << "2.5" << 2;
    QTest::newRow("3.5 ao par") << "3.5" << 4;
    QTest::newRow("sem número") << "abc" << 0;
    QTest::newRow("negativo") << "-7" << -7;
    QTest::newRow("fora de 32 bits fica o anterior") << "99999999999" << 41;
  }
  void valorDeTeste() {
    QFETCH(QString, valor);
    QFETCH(int, inteiro);
    Testador t(1);
    // Starts from 41 so that a kept value can be told from a reset one: text without a number
    // gives 0, whereas 99999999999, too large for 32 bits, leaves 41 in place.
    t.testar(QStringLiteral("$E"), QStringLiteral("41"));
    QCOMPARE(t->ValorTeste(), 41);
    t.testar(QStringLiteral("$E"), valor);
    QCOMPARE(t->ValorTeste(), inteiro);
  }

  void pesquisas_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("resultado");
    QTest::newRow("![e] e ![I] com o mesmo valor") << "SELECT COUNT(*) FROM Clientes WHERE Id = ![e] AND ![I] = 12" << "12"
                                                   << "1";
    // Only the first column of the first row is shown: Ids from 2 upwards in order start with Rui.
    QTest::newRow("primeiro valor") << "SELECT Nome FROM Clientes WHERE Id >= ![D] ORDER BY Id" << "2" << "Rui";
    // No row and a null are told apart: this one gives a message, the null below an empty text.
    QTest::newRow("sem linhas") << "SELECT Nome FROM Clientes WHERE Id = ![D]" << "99" << "OK sem Valor";
    QTest::newRow("nulo") << "SELECT NULL" << "1" << "";
    // The value goes in as a number, without quotes: 4 + 4 gives 8, where two quoted texts would
    // be joined into 44.
    QTest::newRow("![C] e ![O] também") << "SELECT ![C] + ![o]" << "4" << "8";
    QTest::newRow("negativo") << "SELECT ![X]" << "-5" << "-5";
  }
  void pesquisas() {
    QFETCH(QString, sql);
    QFETCH(QString, valor);
    QFETCH(QString, resultado);
    qx::desktop::ScriptedDialogHost d;
    auto cn = editores::ligar();
    Testador t(1, QString(), cn.get());
    QCOMPARE(t.testar(sql, valor), resultado);
    QVERIFY(d.errors.isEmpty());
    QCOMPARE(cn->TransactionLevel(), 0);
  }

  void pesquisasQueFalham_data() {
    QTest::addColumn<QString>("sql");
    QTest::newRow("vazia") << "";
    QTest::newRow("recusada") << "SELECT * FROM NaoExiste";
    // With the value 1 this would rename Ana. It returns no records, so it counts as a failure,
    // and the list of names checked at the end must be unchanged.
    QTest::newRow("UPDATE sem registos") << "UPDATE Clientes SET Nome = 'Mudado' WHERE Id = ![D]";
  }
  void pesquisasQueFalham() {
    QFETCH(QString, sql);
    qx::desktop::ScriptedDialogHost d;
    auto cn = editores::ligar();
    Testador t(1, QString(), cn.get());
    QCOMPARE(t.testar(sql, QStringLiteral("1")), QStringLiteral("#Erro#"));
    QCOMPARE(d.errors.size(), 1);
    QCOMPARE(d.errors[0].message, QStringLiteral("COMANDO INCORRECTO"));
    QCOMPARE(cn->TransactionLevel(), 0);
    QCOMPARE(editores::clientes(), (QStringList{"Ana", "Rui", "Eva"}));
  }

  // The look-up runs on a connection of its own: the caller's open transaction and its work are left
  // alone, and a USE in the look-up never moves the caller's connection.
  void pesquisaNumaLigacaoPropria() {
    qx::desktop::ScriptedDialogHost d;
    auto cn = editores::ligar();
    cn->BeginTrans();
    // Left uncommitted on purpose: a look-up sharing this connection could commit or undo it, and
    // the checks below would notice.
    cn->Execute(QStringLiteral("UPDATE Clientes SET Nome = 'Rui2' WHERE Id = 2"));
    Testador t(1, QString(), cn.get());
    QCOMPARE(t.testar(QStringLiteral("SELECT Nome FROM Clientes WHERE Id = ![D]"), QStringLiteral("1")), QStringLiteral("Ana"));
    QCOMPARE(t.testar(QStringLiteral("USE master SELECT DB_NAME()"), QStringLiteral("1")), QStringLiteral("master"));
    QVERIFY2(d.errors.isEmpty(), qPrintable(d.errors.value(0).description));
    QCOMPARE(cn->TransactionLevel(), 1);
    QCOMPARE(cn->DefaultDatabase(), editores::Base);
    qx::db::Recordset rs;
    // Read through cn itself, which sees its own uncommitted change; Rui2 shows that the look-ups
    // did not roll it back.
    rs.Open(QStringLiteral("SELECT Nome FROM Clientes WHERE Id = 2"), *cn);
    QCOMPARE(rs.Value(0).toString(), QStringLiteral("Rui2"));
    rs.Close();
    cn->RollbackTrans();
    // The old name returns only if the look-ups had not committed the caller's work either.
    QCOMPARE(editores::clientes(), (QStringList{"Ana", "Rui", "Eva"}));
  }

  void semLigacao() {
    qx::desktop::ScriptedDialogHost d;
    // With no connection the look-up ends like any other failure, with the error text and a single
    // dialog.
    Testador t(1);
    QCOMPARE(t.testar(QStringLiteral("SELECT 1"), QStringLiteral("1")), QStringLiteral("#Erro#"));
    QCOMPARE(d.errors.size(), 1);
  }

  void separadores_data() {
    QTest::addColumn<int>("localUso");
    QTest::addColumn<int>("aplicacao");
    QTest::addColumn<QList<int>>("visiveis");
    QTest::newRow("desenhador") << 1 << 11 << QList<int>{0, 1, 4, 5};
    QTest::newRow("aplicação 1") << 0 << 1 << QList<int>{0, 1, 5};
    QTest::newRow("aplicação 5") << 0 << 5 << QList<int>{0, 1, 5};
    QTest::newRow("aplicação 4") << 0 << 4 << QList<int>{0, 1, 3};
    QTest::newRow("esta, 11") << 0 << 11 << QList<int>{0, 1, 2, 5};
  }
  void separadores() {
    QFETCH(int, localUso);
    QFETCH(int, aplicacao);
    QFETCH(QList<int>, visiveis);
    // Must come before the Testador, since the tabs are settled by the time its constructor
    // returns.
    Principal::Aplicacao.setAppID(short(aplicacao));
    Testador t(1, QString(), nullptr, short(localUso));
    // Unwanted tabs are hidden, not removed, so the indexes in the rows keep their meaning.
    QCOMPARE(t->SSTab1->count(), 6);
    QList<int> vistos;
    for (int i = 0; i < 6; ++i)
      if (t->SSTab1->isTabVisible(i)) vistos << i;
    QCOMPARE(vistos, visiveis);
  }

  void legendaOkCancel() {
    {
      Testador t(0, QStringLiteral("S 1,2\n"));
      QCOMPARE(t->windowTitle(), QStringLiteral("VERIFICAR OPERADORES/COMANDOS SQL (Campo)"));
      t->txtCmd->moveCursor(QTextCursor::End);
      t->txtCmd->setFocus();
      QTest::keyClicks(t->txtCmd, QStringLiteral("x"));
      t->CancelButton->click();
      QVERIFY(!t->ok && !t->isVisible());
      QCOMPARE(t->mySQL, QStringLiteral("S 1,2\n"));
    }
    {
      Testador t(1, QStringLiteral("SELECT 1\nFROM x"));
      QCOMPARE(t->windowTitle(), QStringLiteral("VERIFICAR OPERADORES/COMANDOS SQL (Etiqueta)"));
      QVERIFY(t->txtResultado->text().isEmpty() && t->txtValor->text().isEmpty());
      t->OKButton->click();
      QVERIFY(t->ok);
      // Text that was not edited comes back exactly as given, with its bare line feed; the edited
      // text below comes back with CR LF line ends.
      QCOMPARE(t->mySQL, QStringLiteral("SELECT 1\nFROM x"));
    }
    Testador t(1, QStringLiteral("SELECT 1"));
    t->txtCmd->moveCursor(QTextCursor::End);
    t->txtCmd->setFocus();
    QTest::keyClick(t->txtCmd, Qt::Key_Return);
    QTest::keyClicks(t->txtCmd, QStringLiteral("FROM y"));
    t->OKButton->click();
    QCOMPARE(t->mySQL, QStringLiteral("SELECT 1\r\nFROM y"));
  }

  void letra() {
    Testador t(1);
    auto tamanho = [&] { return t->txtCmd->font().pointSizeF(); };
    t->brLetra[1]->click();
    QCOMPARE(tamanho(), 9.75);
    // Each click adds 2 points up to 15.75; the repeated last value checks that a further click
    // changes nothing.
    for (double esperado : {11.75, 13.75, 15.75, 15.75}) {
      t->brLetra[0]->click();
      QCOMPARE(tamanho(), esperado);
    }
  }
};

QX_TEST_MAIN(TstTestador)
#include "tst_testador.moc"
