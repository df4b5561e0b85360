/*
 * Supplies the widgets, the list operations and the connection handling for windows that copy
 * tables. CriarCorpo builds the controls into the caller's layout and hands back pointers to them;
 * from then on the check states in the list are the record of which tables are chosen, and the
 * list functions read or change them there. AbrirLigacao gives the caller ownership of an open
 * connection, and FecharLigacao ends it.
 */
#include "tabletransfer/TabelasJanelas.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/db/Connection.h"
#include "platform/db/ConnectionString.h"

namespace TabelasJanelas {

void PrepararJanela(QDialog* janela, const QString& nome, const QString& titulo) {
  janela->setObjectName(nome);
  // Replaces the whole set of window flags. Qt hides a visible widget when its flags change, so
  // this belongs before the window is shown.
  janela->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                         Qt::MSWindowsFixedSizeDialogHint);
  janela->setWindowTitle(titulo);
  janela->setModal(true);
  janela->setFixedSize(600, 440);
}

QLabel* CriarRotuloFicheiro(QDialog* janela) {
  auto* l = new QLabel(janela);
  l->setObjectName(QStringLiteral("lblFile"));
  l->setFrameShape(QFrame::StyledPanel);
  l->setMinimumHeight(24);
  return l;
}

// The widgets belong to the window through Qt's parent link; the pointers in the result are for
// use, not for deletion.
Corpo CriarCorpo(QDialog* janela, QVBoxLayout* raiz, const QString& textoOK) {
  Corpo c;
  c.lista = new QListWidget(janela);
  c.lista->setObjectName(QStringLiteral("Listtabelas"));
  // Set before the list is filled, as Preencher takes the size of its items from this grid. Three
  // times 185 is 555 pixels, within the window's 600.
  ListaEmColunas(c.lista, 185);  // three columns
  raiz->addWidget(c.lista, 1);
  c.barra = new QProgressBar(janela);
  c.barra->setObjectName(QStringLiteral("Barra"));
  c.barra->setTextVisible(false);
  c.barra->setMaximumHeight(12);
  raiz->addWidget(c.barra);
  c.tabela = new QLabel(QStringLiteral(" ..."), janela);
  c.tabela->setObjectName(QStringLiteral("LBLtAB"));
  c.tabela->setFrameShape(QFrame::StyledPanel);
  raiz->addWidget(c.tabela);
  auto* botoes = new QHBoxLayout;
  c.ficheiro = new QPushButton(QStringLiteral("Escolher Ficheiro"), janela);
  c.seleccao[0] = new QPushButton(QStringLiteral("Selecionar Tudo"), janela);
  c.seleccao[1] = new QPushButton(QStringLiteral("Anular Seleccção"), janela);
  c.ok = new QPushButton(textoOK, janela);
  c.cancelar = new QPushButton(QStringLiteral("Cancel"), janela);
  for (QPushButton* b : {c.ficheiro, c.seleccao[0], c.seleccao[1], c.ok, c.cancelar}) {
    b->setAutoDefault(false);
    botoes->addWidget(b);
    if (b == c.seleccao[1]) botoes->addStretch(1);
  }
  raiz->addLayout(botoes);
  // The one button wired here; the caller connects the others.
  QObject::connect(c.cancelar, &QPushButton::clicked, janela, &QDialog::reject);
  return c;
}

void ListaEmColunas(QListWidget* lista, int largura) {
  lista->setFlow(QListView::TopToBottom);
  lista->setWrapping(true);
  lista->setResizeMode(QListView::Adjust);
  // a row as tall as the check box and the text of the font in use need
  lista->setGridSize(QSize(largura, qMax(22, lista->fontMetrics().height() + 8)));
}

void Preencher(QListWidget* lista, const QStringList& nomes) {
  // Silences itemChanged while items are added and ticked. A caller that shows a count of ticked
  // tables has to refresh it after the call.
  const QSignalBlocker b(lista);
  for (const QString& n : nomes) {
    // Giving the list as parent appends the item, so filling a list that already has items adds to
    // them.
    auto* item = new QListWidgetItem(n, lista);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    // Slightly smaller than its cell: a grid of 185 by 22 gives items of 181 by 20. A list without
    // a grid keeps Qt's own item size.
    if (lista->gridSize().isValid()) item->setSizeHint(lista->gridSize() - QSize(4, 2));
    item->setCheckState(Qt::Unchecked);
  }
}

void MarcarTodas(QListWidget* lista, bool marcar) {
  const QSignalBlocker b(lista);
  // Signals are blocked here too, or a handler would run once for each table.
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
  // If this throws, the unique_ptr frees the connection and the caller receives none.
  cn->Open(ligacao);
  return cn;
}

void FecharLigacao(std::unique_ptr<qx::db::Connection>& ligacao) {
  try {
    if (ligacao && ligacao->State() == qx::db::adStateOpen) ligacao->Close();
  } catch (...) {
  }
  // Outside the try, so the caller's pointer becomes null even when Close failed; a second call
  // then does nothing.
  ligacao.reset();
}

} // namespace TabelasJanelas
