/*
 * Shows a report's progress on a bar and passes its errors to a handler, through slots connected
 * to the report's signals. The slots hold the bar as a bare pointer, so it must outlive the
 * connections.
 */
#include "listings/run/EventosRelatorio.h"

#include <QProgressBar>
#include <algorithm>

#include "common/QX2004RotinasBase_Mensagens.h"
#include "listings/report/ar2004ListaNewCfg.h"

namespace EventosRelatorio {

QString TextoFalha(const QString& descricao) {
  return QStringLiteral("Falha ao produzir o mapa ou listagem.\r(") + descricao + QLatin1Char(')');
}

void MostrarFalha(const QString& descricao) {
  QX2004RotinasBase::MostrarMensagem(TextoFalha(descricao), QX2004RotinasBase::TituloEmpresa, 1, 0, nullptr, -1, -1);
}

void Ligar(ar2004ListaNewCfg& r, QProgressBar* barra, QObject* contexto, std::function<void(const QString&)> erro) {
  QObject::connect(&r, &ar2004ListaNewCfg::OnOpenBarra, contexto, [barra](qint32& maximo) {
    barra->setMinimum(0);
    barra->setValue(0);
    // A range of 0 to 0 would turn a QProgressBar into a busy indicator without steps.
    barra->setMaximum(maximo > 0 ? maximo : 1);
    barra->show();
    barra->raise();
    barra->repaint();
  });
  QObject::connect(&r, &ar2004ListaNewCfg::OnGoBarra, contexto, [barra](qint32& passo) {
    // QProgressBar ignores a value outside its range, so the sum is clamped: 95 plus a step of 10
    // stops at a maximum of 100. Adding in 64 bits keeps a large step from overflowing.
    barra->setValue(int(std::clamp<qint64>(qint64(barra->value()) + passo, barra->minimum(), barra->maximum())));
    if (barra->isVisible()) barra->repaint();
  });
  QObject::connect(&r, &ar2004ListaNewCfg::OnCloseBarra, contexto, [barra] { barra->hide(); });
  QObject::connect(&r, &ar2004ListaNewCfg::OnError, contexto, [erro = std::move(erro)](const QString& d) {
    if (erro) erro(d);
  });
}

} // namespace EventosRelatorio
