#pragma once
// What the listing editors share: the multi-line boxes that edit a listing's texts with CR LF line
// breaks, the key preview of an editor window (the window sees the keys before its controls), and
// the help contexts of its areas.

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QKeyEvent;
class QPlainTextEdit;
class QWidget;

namespace TextoEditores {

// Puts a text into a box and remembers it: as long as the box is not changed, TextoCaixa gives
// that text back byte for byte (lone carriage returns or line feeds included).
void ColocarTexto(QPlainTextEdit* caixa, const QString& texto);
// The box's text with its lines joined by CR LF; the text put in when nothing changed since.
QString TextoCaixa(const QPlainTextEdit* caixa);
// Inserts a text at the caret, replacing the selection; each line feed of the text becomes a line
// break. The caret ends after the text and the box gets the focus.
void InserirNaCaixa(QPlainTextEdit* caixa, const QString& texto);
// A line break at the caret (Enter in an editor's multi-line box).
void QuebraLinha(QPlainTextEdit* caixa);

// The help context of an area of a window (F1 on a control opens its own, else its container's).
void DefinirContexto(QWidget* w, long contexto);
long ContextoDe(QWidget* w, long contextoJanela);

// The keys of a window seen before its controls: the handler gets each key press meant for a control
// of the window (or the window itself) and returns true to swallow it.
class PreVisualizarTeclas : public QObject {
public:
  using Tratador = std::function<bool(QWidget* alvo, QKeyEvent* tecla)>;
  PreVisualizarTeclas(QWidget* janela, Tratador tratador);
  ~PreVisualizarTeclas() override;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  QPointer<QWidget> m_janela;
  Tratador m_tratador;
};

} // namespace TextoEditores
