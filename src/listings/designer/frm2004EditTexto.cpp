/*
 * Lets the user edit a text of several lines in a modal box and reports how the box was left. The
 * caller's text enters and leaves through one pair of conversions in TextoEditores, so Colocar
 * goes before exec() and Texto() after it. OK records success in bOk, while Cancel, Esc and the
 * close box end in a rejection that clears it. A key handler installed on the dialog decides what
 * Enter does by the control that receives it.
 */
#include "listings/designer/frm2004EditTexto.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextOption>
#include <QVBoxLayout>

#include "common/Principal.h"
#include "listings/designer/TextoEditores.h"
#include "platform/desktop/Help.h"

frm2004EditTexto::frm2004EditTexto(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frm2004EditTexto"));
  setWindowTitle(QStringLiteral("Editor de Texto "));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  EditText = new QPlainTextEdit(this);
  EditText->setObjectName(QStringLiteral("EditText"));
  EditText->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  EditText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  EditText->setMinimumSize(420, 200);
  OKButton = new QPushButton(QStringLiteral("OK"), this);
  OKButton->setObjectName(QStringLiteral("OKButton"));
  CancelButton = new QPushButton(QStringLiteral("Cancelar"), this);
  CancelButton->setObjectName(QStringLiteral("CancelButton"));
  // A default button would be pressed by Enter, the key that the handler below gives another
  // meaning.
  for (QPushButton* b : {OKButton, CancelButton}) {
    b->setAutoDefault(false);
    b->setDefault(false);
  }
  auto* botoes = new QVBoxLayout;
  botoes->addWidget(OKButton);
  botoes->addWidget(CancelButton);
  botoes->addStretch(1);
  auto* raiz = new QHBoxLayout(this);
  raiz->addWidget(EditText, 1);
  raiz->addLayout(botoes);
  connect(OKButton, &QPushButton::clicked, this, &frm2004EditTexto::OK);
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
  // Clearing the flag here means that a dialog shown again after an OK does not report the earlier
  // success.
  connect(this, &QDialog::rejected, this, [this] { bOk = false; });
  // Enter in the box starts a new line; elsewhere it moves on.
  new TextoEditores::PreVisualizarTeclas(this, [this](QWidget* alvo, QKeyEvent* t) {
    if (t->key() != Qt::Key_Return && t->key() != Qt::Key_Enter) return false;
    // Keys can arrive at the edit box or at its viewport, the inner widget of a scroll area; both
    // count as the box.
    if (alvo == EditText || alvo == EditText->viewport()) TextoEditores::QuebraLinha(EditText);
    else focusNextChild();
    return true;
  });
}

void frm2004EditTexto::Colocar(const QString& texto) { TextoEditores::ColocarTexto(EditText, texto); }

QString frm2004EditTexto::Texto() const { return TextoEditores::TextoCaixa(EditText); }

void frm2004EditTexto::Alinhar(int alinhamento) {
  QTextOption o = EditText->document()->defaultTextOption();
  // 1 gives right and 2 centre; other numbers fall to left.
  o.setAlignment(alinhamento == 1 ? Qt::AlignRight : alinhamento == 2 ? Qt::AlignHCenter : Qt::AlignLeft);
  EditText->document()->setDefaultTextOption(o);
}

void frm2004EditTexto::OK() {
  bOk = true;
  // Hiding ends exec() without accept(), so its return value stays Rejected even after OK: callers
  // must read bOk.
  hide();
}

bool frm2004EditTexto::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate) qx::desktop::SetCurrentHelpFile(Principal::FicheiroAjudaGeral);
  return QDialog::event(event);
}

void frm2004EditTexto::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  EditText->setFocus();
}
