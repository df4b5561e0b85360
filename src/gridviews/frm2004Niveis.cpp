/*
 * Lets the user choose up to four columns, each ascending or descending, for sorting or for
 * grouping a grid. The shared base does the work and its two dialogs differ in their texts, in the
 * columns Oferecida lets through and in the list behind Lista. Carregar reads that list into the
 * rows at the first showing, and Aplicar clears and rebuilds it from them. Nothing reaches the
 * grid's list before Aplicar.
 */
#include "gridviews/frm2004Niveis.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "gridviews/ConvencoesGrelha.h"
#include "platform/grid/GridLayout.h"
#include "platform/vb/Strings.h"

namespace {
// Added first to each combo, so index 0 means an unused level throughout.
const QString kNenhum = QStringLiteral("(Nenhum)");
}

frm2004Niveis::frm2004Niveis(const QString& titulo, const QString& banner, const QString& primeiro, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(titulo);
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  auto* layout = new QVBoxLayout(this);
  auto* b = new QLabel(banner, this);
  QFont f = b->font();
  f.setBold(true);
  b->setFont(f);
  layout->addWidget(b);
  for (int i = 0; i < 4; ++i) {
    auto* quadro = new QGroupBox(i == 0 ? primeiro : QStringLiteral("Depois por"), this);
    auto* h = new QHBoxLayout(quadro);
    cbField[size_t(i)] = new QComboBox(quadro);
    cbField[size_t(i)]->setMinimumWidth(200);
    // Level i owns buttons 2i (ascending) and 2i + 1 (descending); its frame is their parent, so
    // they exclude each other only within the level.
    OptOrd[size_t(2 * i)] = new QRadioButton(QStringLiteral("Ascendente"), quadro);
    OptOrd[size_t(2 * i + 1)] = new QRadioButton(QStringLiteral("Descendente"), quadro);
    h->addWidget(cbField[size_t(i)], 1);
    h->addWidget(OptOrd[size_t(2 * i)]);
    h->addWidget(OptOrd[size_t(2 * i + 1)]);
    layout->addWidget(quadro);
  }
  auto* botoes = new QHBoxLayout;
  botoes->addStretch();
  const char* textos[] = {"&Aplicar", "Cancelar", "Limpar"};
  for (int i = 0; i < 3; ++i) {
    Botao[size_t(i)] = new QPushButton(QString::fromUtf8(textos[i]), this);
    Botao[size_t(i)]->setAutoDefault(false);
    botoes->addWidget(Botao[size_t(i)]);
  }
  layout->addLayout(botoes);
  connect(Botao[0], &QPushButton::clicked, this, &frm2004Niveis::Aplicar);
  connect(Botao[1], &QPushButton::clicked, this, [this] {
    ok = false;
    reject();
  });
  connect(Botao[2], &QPushButton::clicked, this, &frm2004Niveis::Limpar);
  ConvencoesGrelha::Instalar(this);
}

void frm2004Niveis::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (m_carregado) return;
  m_carregado = true;
  Carregar();
}

void frm2004Niveis::keyPressEvent(QKeyEvent* e) {
  // Esc clears the levels; the dialog stays open.
  if (e->key() == Qt::Key_Escape && !e->modifiers()) {
    Limpar();
    return;
  }
  QDialog::keyPressEvent(e);
}

int frm2004Niveis::ColunaPorTitulo(const QString& titulo) const {
  if (!grid) return 0;
  for (int i = 1; i <= grid->Count(); ++i)
    if (grid->Item(i).Caption() == titulo) return i;
  return 0;
}

void frm2004Niveis::Carregar() {
  ok = false;
  for (QComboBox* c : cbField) {
    c->clear();
    c->addItem(kNenhum);
  }
  // The columns in display order (positions equal keep their numbers' order).
  std::vector<std::pair<int, int>> ordem;  // (position, number)
  if (grid)
    for (int i = 1; i <= grid->Count(); ++i) ordem.emplace_back(grid->Item(i).Position(), i);
  // Sorting by position alone has to be stable for equal positions to stay in number order.
  std::stable_sort(ordem.begin(), ordem.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [posicao, numero] : ordem) {
    const qx::grid::GridColumn& c = grid->Item(numero);
    if (!Oferecida(c)) continue;
    for (QComboBox* cb : cbField) cb->addItem(c.Caption());
  }
  for (int i = 0; i < 4; ++i) {
    cbField[size_t(i)]->setCurrentIndex(0);
    OptOrd[size_t(2 * i)]->setChecked(true);
  }
  qx::grid::GridSortList* lista = Lista();
  if (!lista || !grid) return;
  // Only the first four items of the list have a row to go to.
  for (int i = 1; i <= qMin(4, lista->Count()); ++i) {
    try {
      const qx::grid::GridSortItem& item = lista->Item(i);
      // The inner try covers just the column: if it cannot be found, the level stays at "(Nenhum)"
      // but still gets its direction.
      try {
        const int e = cbField[size_t(i - 1)]->findText(grid->Item(item.ColumnIndex()).Caption(),
                                                        Qt::MatchExactly | Qt::MatchCaseSensitive);
        // The "(Nenhum)" entry is never a column.
        if (e > 0) cbField[size_t(i - 1)]->setCurrentIndex(e);
      } catch (...) {
      }
      // Item 3 in descending order checks button 2 * 2 + 1 = 5.
      OptOrd[size_t(item.SortOrder() == 1 ? 2 * (i - 1) : 2 * (i - 1) + 1)]->setChecked(true);
    } catch (...) {
    }
  }
}

void frm2004Niveis::Aplicar() {
  qx::grid::GridSortList* lista = Lista();
  if (lista) {
    try {
      lista->Clear();
    } catch (...) {
    }
    // Positions are counted apart from the rows, so unused levels leave no gap: with rows 1 and 3
    // filled, the columns get positions 1 and 2.
    int posicao = 1;
    for (int i = 0; i < 4; ++i) {
      if (cbField[size_t(i)]->currentIndex() <= 0) continue;
      const int coluna = ColunaPorTitulo(cbField[size_t(i)]->currentText());
      try {
        // The direction is 1 for ascending and -1 for descending, matching the test in Carregar.
        // An item the list refuses is skipped and the others are still added.
        lista->Add(coluna, OptOrd[size_t(2 * i)]->isChecked() ? 1 : -1, posicao);
      } catch (...) {
      }
      ++posicao;
    }
  }
  ok = true;
  accept();
}

void frm2004Niveis::Limpar() {
  // Index 0 is "(Nenhum)". The directions stay as they are, and the grid's list changes only if
  // the user then applies.
  for (QComboBox* c : cbField) c->setCurrentIndex(0);
}

frm2004Ordenar::frm2004Ordenar(QWidget* parent)
    : frm2004Niveis(QStringLiteral("Ordenar Colunas"), QStringLiteral("Ordenação de Colunas na Grelha"),
                    QStringLiteral("Ordenar por"), parent) {}

// Sorting goes by the column's visibility alone, so a visible column without a caption is offered
// too.
bool frm2004Ordenar::Oferecida(const qx::grid::GridColumn& c) const { return c.Visible(); }

frm2004Agrupar::frm2004Agrupar(QWidget* parent)
    : frm2004Niveis(QStringLiteral("Definir Grupos"), QStringLiteral("Definir Grupos na Lista de Dados"),
                    QStringLiteral("Agrupar por"), parent) {}

bool frm2004Agrupar::Oferecida(const qx::grid::GridColumn& c) const {
  // Grouping needs a caption and a width instead, and does not ask whether the column is visible.
  return !qx::vb::Trim(c.Caption()).isEmpty() && c.Width() > 0;
}
