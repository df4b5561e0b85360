// The text editor dialog and the designers' about box offscreen.

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextOption>

#include "EditoresTeste.h"
#include "QxTest.h"
#include "listings/designer/frm2004EditTexto.h"
#include "listings/designer/frm2004ListaAbout.h"

// Drives frm2004EditTexto and frm2004ListaAbout with key presses and clicks and checks the state
// they leave. The editor tests share one path: Colocar puts the text in, keys change it, a button
// or key closes the window, and bOk tells whether it was accepted. The about box is modal, so its
// checks run in a callback handed to comModal.
class TstTextoAcerca : public QObject {
  Q_OBJECT

private slots:
  void init() { editores::entrar(); }

  // Enter twice gives two line breaks in the text that goes back; unchanged, the text comes back as
  // it went in.
  void editarTexto() {
    frm2004EditTexto t;
    t.Colocar(QStringLiteral("Total\rgeral"));
    t.show();
    QCOMPARE(t.windowTitle(), QStringLiteral("Editor de Texto "));
    QCOMPARE(t.Texto(), QStringLiteral("Total\rgeral"));
    // Typed keys go in at the cursor, so it has to stand after "geral" first.
    t.EditText->moveCursor(QTextCursor::End);
    QTest::keyClick(t.EditText, Qt::Key_Return);
    QTest::keyClick(t.EditText, Qt::Key_Return);
    QTest::keyClicks(t.EditText, QStringLiteral("fim"));
    t.OKButton->click();
    QVERIFY(t.bOk && !t.isVisible());
    // An edit turns every line end into CR LF: the lone CR in "Total\rgeral", returned untouched
    // above, now comes back as CR LF like the two typed breaks.
    QCOMPARE(t.Texto(), QStringLiteral("Total\r\ngeral\r\n\r\nfim"));
  }

  void cancelar_data() {
    QTest::addColumn<int>("como");
    QTest::newRow("Cancelar") << 0;
    QTest::newRow("Esc") << 1;
    QTest::newRow("caixa de fechar") << 2;
  }
  void cancelar() {
    QFETCH(int, como);
    frm2004EditTexto t;
    t.Colocar(QStringLiteral("abc"));
    t.show();
    // Gives each way out an edit to abandon.
    QTest::keyClicks(t.EditText, QStringLiteral("x"));
    if (como == 0) t.CancelButton->click();
    else if (como == 1) QTest::keyClick(t.EditText, Qt::Key_Escape);
    else t.close();
    QVERIFY(!t.bOk && !t.isVisible());
  }

  void letraEAlinhamento() {
    frm2004EditTexto t;
    QCOMPARE(t.EditText->document()->defaultTextOption().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    QFont f(QStringLiteral("Courier New"));
    f.setPointSizeF(14);
    // Set before the alignment changes, so that the last check shows Alinhar leaves the font
    // alone; 2 centres and 1 aligns right.
    t.EditText->setFont(f);
    t.Alinhar(2);
    QCOMPARE(t.EditText->document()->defaultTextOption().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    t.Alinhar(1);
    QCOMPARE(t.EditText->document()->defaultTextOption().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    QCOMPARE(t.EditText->font().pointSizeF(), 14.0);
  }

  void acercaDe_data() {
    QTest::addColumn<int>("tecla");
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("Esc") << int(Qt::Key_Escape);
  }
  void acercaDe() {
    QFETCH(int, tecla);
    bool visto = editores::comModal([] { frm2004ListaAbout::Mostrar(); },
                                    [&](QWidget* w) {
                                      auto* a = qobject_cast<frm2004ListaAbout*>(w);
                                      // A failure here returns from the lambda only, and acercaDe
                                      // goes on to its own check of visto.
                                      QVERIFY(a);
                                      QCOMPARE(a->windowTitle(), QStringLiteral("Acerca de ..."));
                                      QCOMPARE(a->lblTitle->text(), QStringLiteral("Valdrakoni - Editor de Listagens"));
                                      QTest::keyClick(a->cmdOK, Qt::Key(tecla));
                                      QVERIFY(!a->isVisible());
                                    });
    QVERIFY(visto);
  }
};

QX_TEST_MAIN(TstTextoAcerca)
#include "tst_textoacerca.moc"
