/*
 * Carries text between strings with CR LF and Qt's text blocks, and adds help contexts and key
 * preview to editor windows. ColocarTexto leaves two dynamic properties on the box, the original
 * text and its first reading, which TextoCaixa later compares with the current reading. The key
 * preview filters the whole application's events and narrows them to one window.
 */
#include "listings/designer/TextoEditores.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QVariant>

namespace TextoEditores {

namespace {

const char* const kOriginal = "qx_textoOriginal";
const char* const kLido = "qx_textoLido";
const char* const kContexto = "qx_contextoAjuda";

// The lines of the box as the user sees them, joined by CR LF (a line break typed with Shift is a
// line break too).
QString linhas(const QPlainTextEdit* caixa) {
  QString texto;
  for (QTextBlock b = caixa->document()->begin(); b.isValid(); b = b.next()) {
    if (b != caixa->document()->begin()) texto += QStringLiteral("\r\n");
    texto += b.text();
  }
  texto.replace(QChar::LineSeparator, QStringLiteral("\r\n"));
  return texto;
}

} // namespace

void ColocarTexto(QPlainTextEdit* caixa, const QString& texto) {
  caixa->setPlainText(texto);
  caixa->setProperty(kOriginal, texto);
  // The first reading is stored because it can differ from the original: "a\nb" reads back as
  // "a\r\nb" with no edit made.
  caixa->setProperty(kLido, linhas(caixa));
}

QString TextoCaixa(const QPlainTextEdit* caixa) {
  const QString agora = linhas(caixa);
  const QVariant lido = caixa->property(kLido);
  if (lido.isValid() && lido.toString() == agora) return caixa->property(kOriginal).toString();
  return agora;
}

void InserirNaCaixa(QPlainTextEdit* caixa, const QString& texto) {
  QString t = texto;
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  QTextCursor c = caixa->textCursor();
  c.insertText(t);
  caixa->setTextCursor(c);
  caixa->setFocus();
}

void QuebraLinha(QPlainTextEdit* caixa) {
  QTextCursor c = caixa->textCursor();
  c.insertText(QStringLiteral("\n"));
  caixa->setTextCursor(c);
  caixa->ensureCursorVisible();
}

void DefinirContexto(QWidget* w, long contexto) { w->setProperty(kContexto, qlonglong(contexto)); }

long ContextoDe(QWidget* w, long contextoJanela) {
  for (QWidget* p = w; p; p = p->parentWidget()) {
    const QVariant v = p->property(kContexto);
    if (v.isValid() && v.toLongLong() > 0) return long(v.toLongLong());
    // The search stops at the window, so a dialog does not pick up the context of the window that
    // owns it.
    if (p->isWindow()) break;
  }
  return contextoJanela;
}

PreVisualizarTeclas::PreVisualizarTeclas(QWidget* janela, Tratador tratador)
    : QObject(janela), m_janela(janela), m_tratador(std::move(tratador)) {
  qApp->installEventFilter(this);
}

PreVisualizarTeclas::~PreVisualizarTeclas() { qApp->removeEventFilter(this); }

bool PreVisualizarTeclas::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress || !m_janela) return false;
  auto* w = qobject_cast<QWidget*>(watched);
  // An application filter also sees events for QWindow objects and for other windows; these pass
  // through untouched.
  if (!w || w->window() != m_janela) return false;
  return m_tratador(w, static_cast<QKeyEvent*>(event));
}

} // namespace TextoEditores
