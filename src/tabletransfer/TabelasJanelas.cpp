#include "tabletransfer/TabelasJanelas.h"

#include <QListWidget>

#include "platform/db/Connection.h"
#include "platform/db/ConnectionString.h"

namespace TabelasJanelas {

void ListaEmColunas(QListWidget* lista, int largura) {
  lista->setFlow(QListView::TopToBottom);
  lista->setWrapping(true);
  lista->setResizeMode(QListView::Adjust);
  // a row as tall as the check box and the text of the font in use need
  lista->setGridSize(QSize(largura, qMax(22, lista->fontMetrics().height() + 8)));
}

void Preencher(QListWidget* lista, const QStringList& nomes) {
  const QSignalBlocker b(lista);
  for (const QString& n : nomes) {
    auto* item = new QListWidgetItem(n, lista);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    if (lista->gridSize().isValid()) item->setSizeHint(lista->gridSize() - QSize(4, 2));
    item->setCheckState(Qt::Unchecked);
  }
}

void MarcarTodas(QListWidget* lista, bool marcar) {
  const QSignalBlocker b(lista);
  for (int i = 0; i < lista->count(); ++i) lista->item(i)->setCheckState(marcar ? Qt::Checked : Qt::Unchecked);
}

int Marcadas(const QListWidget* lista) {
  int n = 0;
  for (int i = 0; i < lista->count(); ++i)
    if (lista->item(i)->checkState() == Qt::Checked) ++n;
  return n;
}

int PosicaoTabelaLista(const QListWidget* lista, const QString& nome) {
  for (int i = 0; i < lista->count(); ++i)
    if (lista->item(i)->text().compare(nome, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

QStringList SemTabelasSistema(const QStringList& nomes) {
  QStringList r;
  for (const QString& n : nomes)
    if (n.left(4).toUpper() != QLatin1String("MSYS")) r << n;
  return r;
}

QString LigacaoFicheiro(const QString& origemDados, const QString& caminho) {
  return QStringLiteral("DSN=") + qx::db::ConnectionString::quoteValue(origemDados) + QStringLiteral(";DBQ=") +
         qx::db::ConnectionString::quoteValue(caminho);
}

std::unique_ptr<qx::db::Connection> AbrirLigacao(const QString& ligacao, int tempoLigacao, int tempoComando) {
  auto cn = std::make_unique<qx::db::Connection>();
  cn->setCursorLocation(qx::db::adUseServer);
  cn->setConnectionTimeout(tempoLigacao);
  cn->setCommandTimeout(tempoComando);
  cn->Open(ligacao);
  return cn;
}

} // namespace TabelasJanelas
