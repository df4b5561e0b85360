/*
 * Edits up to four filter conditions as rows of controls and keeps them in the Tag of the grid's
 * columns. The host sets grid before showing, so loading waits for the first showEvent: Carregar
 * gives the rows their defaults, then CarregarFiltros reads back the conditions found in the tags.
 * Later changes of field or operator run PrepararValores or EscolherOperador, which set modoLista
 * and modoIntervalo, and AjustarCampos turns those two flags into visible controls and positions.
 * The text boxes carry the values in both modes, so Aplicar reads just them when it rewrites the
 * tags.
 */
#include "gridviews/frm2004Filtrar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "common/QX2004RotinasBase_Mensagens.h"
#include "gridviews/ConvencoesGrelha.h"
#include "gridviews/FiltroColuna.h"
#include "platform/grid/GridControl.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Err.h"
#include "platform/vb/RuntimeError.h"
#include "platform/vb/Strings.h"

using qx::vb::Trim;

namespace {

constexpr int kTwips = 15;          // twips to the pixel
// 5850 twips are 390 pixels, just right of Operador, which ends at 256 + 130 = 386.
constexpr int kEsquerdaValor = 5850;  // left edge of the value entry in its frame, twips

// A column the dialog offers: a title, a width, and a default value other than "-".
bool oferecida(const qx::grid::GridColumn& c) {
  return !Trim(c.Caption()).isEmpty() && c.Width() > 0 && Trim(ConvencoesGrelha::Texto(c.DefaultValue())) != QLatin1String("-");
}

// The entry of a value list whose key, read as a number, equals the stored text; the first when none.
int indiceValor(const QComboBox* lista, const QString& guardado) {
  const double valor = qx::vb::Val(guardado);
  for (int i = 0; i < lista->count(); ++i)
    if (lista->itemData(i).toDouble() == valor) return i;
  // On an empty list this 0 selects nothing, and chave then gives an empty text.
  return 0;
}

// PrepararValores stores the keys as integers, so the text is the plain number, such as "3"; it is
// empty when no entry is selected.
QString chave(const QComboBox* lista) {
  return lista->currentIndex() >= 0 ? Trim(lista->currentData().toString()) : QString();
}

} // namespace

frm2004Filtrar::frm2004Filtrar(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Definição do filtro"));
  setWindowFlags(Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setFixedSize(9255 / kTwips, 4500 / kTwips);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 4, 6, 6);
  layout->setSpacing(2);
  auto* banner = new QLabel(QStringLiteral("Definir filtro a aplicar na grelha"), this);
  QFont f = banner->font();
  f.setBold(true);
  banner->setFont(f);
  layout->addWidget(banner);

  for (int r = 0; r < 4; ++r) {
    Linha& L = Linhas[size_t(r)];
    L.FrmFiltro = new QGroupBox(this);
    L.FrmFiltro->setMinimumHeight(50);
    layout->addWidget(L.FrmFiltro);
    QWidget* fr = L.FrmFiltro;
    // The first row has nothing above it to be joined to, so its OptE, OptOu and Activo stay null;
    // loops that touch them start at row 1.
    if (r == 0) {
      auto* comecar = new QLabel(QStringLiteral(" Começar por"), fr);
      comecar->setGeometry(6, 20, 80, 20);
    } else {
      // Radio buttons with the same parent exclude each other; one frame per row keeps the rows'
      // choices independent.
      L.OptE = new QRadioButton(QStringLiteral("E"), fr);
      L.OptOu = new QRadioButton(QStringLiteral("Ou"), fr);
      L.OptE->setGeometry(6, 20, 34, 20);
      L.OptOu->setGeometry(42, 20, 42, 20);
      L.OptE->setChecked(true);
      // The box is a child of the dialog, because disabling a frame disables its children and the
      // box must stay clickable to switch the row on again. No layout places it; resizeEvent does.
      L.Activo = new QCheckBox(QStringLiteral("Activo"), this);  // on the frame's top edge
    }
    L.cbField = new QComboBox(fr);
    L.cbField->setGeometry(90, 18, 160, 24);
    L.Operador = new QComboBox(fr);
    L.Operador->setGeometry(256, 18, 130, 24);
    L.txtValor = new QLineEdit(fr);
    L.ListaValor = new QComboBox(fr);
    L.lblLimite = new QLabel(QStringLiteral("a"), fr);
    L.txtLimite = new QLineEdit(fr);
    L.ListaLimite = new QComboBox(fr);
    for (QWidget* w : {static_cast<QWidget*>(L.txtValor), static_cast<QWidget*>(L.ListaValor),
                       static_cast<QWidget*>(L.txtLimite), static_cast<QWidget*>(L.ListaLimite)})
      w->setFixedHeight(24);

    connect(L.cbField, qOverload<int>(&QComboBox::currentIndexChanged), this, [this, r] { PrepararValores(r); });
    connect(L.Operador, qOverload<int>(&QComboBox::currentIndexChanged), this, [this, r] { EscolherOperador(r); });
    // The hidden text box follows the selected key, since Aplicar takes the value from the text
    // box even in list mode.
    connect(L.ListaValor, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this, r] { Linhas[size_t(r)].txtValor->setText(chave(Linhas[size_t(r)].ListaValor)); });
    connect(L.ListaLimite, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this, r] { Linhas[size_t(r)].txtLimite->setText(chave(Linhas[size_t(r)].ListaLimite)); });
    if (L.Activo) connect(L.Activo, &QCheckBox::toggled, this, [this, r](bool on) { ActivarLinha(r, on); });
  }

  auto* botoes = new QHBoxLayout;
  botoes->addStretch();
  const QStringList textos{QStringLiteral("&Aplicar"), QStringLiteral("&Limpar"), QStringLiteral("Cancelar")};
  for (int i = 0; i < 3; ++i) {
    Botao[size_t(i)] = new QPushButton(textos[i], this);
    // QDialog lets Enter press an auto-default button; turning that off keeps Enter in a field
    // from applying or clearing the filter.
    Botao[size_t(i)]->setAutoDefault(false);
    botoes->addWidget(Botao[size_t(i)]);
  }
  layout->addLayout(botoes);
  connect(Botao[0], &QPushButton::clicked, this, &frm2004Filtrar::Aplicar);
  connect(Botao[1], &QPushButton::clicked, this, &frm2004Filtrar::Limpar);
  connect(Botao[2], &QPushButton::clicked, this, [this] {
    ok = false;
    reject();
  });
  ConvencoesGrelha::Instalar(this);
}

QString frm2004Filtrar::MontarFiltroColuna(short slot, short operador, const QString& valor, const QString& limite,
                                           short eOu) {
  return FiltroColuna::Montar(slot, operador, valor, limite, eOu);
}

void frm2004Filtrar::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Showing the dialog again must not reload it, or the entries typed so far would be lost.
  if (m_carregado) return;
  m_carregado = true;
  Carregar();
}

void frm2004Filtrar::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  for (int r = 1; r < 4; ++r) {
    const Linha& L = Linhas[size_t(r)];
    // The box overlaps its frame's top edge and is the frame's sibling, so it has to be moved
    // whenever the frame moves and raised to stay in front of it.
    L.Activo->move(L.FrmFiltro->x() + 8, L.FrmFiltro->y() - 2);
    L.Activo->adjustSize();
    L.Activo->raise();
  }
  for (int r = 0; r < 4; ++r) AjustarCampos(r);
}

// The combos hold captions only, so a choice is turned back into a column number here. Numbers
// start at 1 and 0 means none; of two columns with the same caption the first is taken.
int frm2004Filtrar::ColunaPorTitulo(const QString& titulo) const {
  if (!grid) return 0;
  for (int i = 1; i <= grid->Count(); ++i)
    if (grid->Item(i).Caption() == titulo) return i;
  return 0;
}

void frm2004Filtrar::Carregar() {
  try {
    for (int r = 0; r < 4; ++r) {
      Linha& L = Linhas[size_t(r)];
      {
        // Filling the combos would otherwise run PrepararValores and EscolherOperador on
        // half-filled rows.
        const QSignalBlocker b1(L.cbField), b2(L.Operador);
        L.cbField->clear();
        if (grid)
          for (int i = 1; i <= grid->Count(); ++i)
            if (oferecida(grid->Item(i))) L.cbField->addItem(grid->Item(i).Caption());
        if (L.cbField->count() == 0) qx::vb::Raise(qx::vb::ErrInvalidCall, QStringLiteral("A grelha não oferece colunas."));
        L.cbField->setCurrentIndex(0);
        L.Operador->clear();
        L.Operador->addItems(FiltroColuna::Operadores());
        L.Operador->setCurrentIndex(0);
      }
      // Operator 0 takes two values, so the defaults start in range mode; the blocked signals
      // leave these flags to be set by hand.
      L.modoIntervalo = true;
      L.modoLista = false;
      L.txtValor->clear();
      L.txtLimite->clear();
      AjustarCampos(r);
    }
    for (int r = 1; r < 4; ++r) {
      Linhas[size_t(r)].Activo->setChecked(false);
      // toggled fires only on a change, and the box is normally unticked already, so the row is
      // disabled explicitly.
      ActivarLinha(r, false);
    }
    // Comes last, because it selects among the entries filled above and switches on rows the loop
    // has just switched off.
    CarregarFiltros();
  } catch (...) {
    QX2004RotinasBase::MostrarErro(QStringLiteral("LISTA DE CAMPOS NÃO DEFINIDA"), 0);
  }
}

void frm2004Filtrar::CarregarFiltros() {
  if (!grid) return;
  for (int i = 1; i <= grid->Count(); ++i) {
    const qx::grid::GridColumn& coluna = grid->Item(i);
    if (Trim(coluna.Caption()).isEmpty() || coluna.Width() <= 0) continue;
    FiltroColuna::Condicao c;
    // An empty tag or one that does not read as a condition leaves its column without a row.
    if (FiltroColuna::Ler(coluna.Tag(), c) != FiltroColuna::Leitura::Lida) continue;
    // The slot becomes an array index, so it is checked first. The error ends the reading of
    // further columns and is shown by the catch in Carregar.
    if (c.slot < 1 || c.slot > 4)
      qx::vb::Raise(qx::vb::ErrSubscript, QStringLiteral("Condição na posição %1 (de 1 a 4).").arg(c.slot));
    const int r = c.slot - 1;
    Linha& L = Linhas[size_t(r)];
    if (r > 0) ActivarLinha(r, true);
    {
      const QSignalBlocker b1(L.cbField), b2(L.Operador);
      const int campo = L.cbField->findText(coluna.Caption(), Qt::MatchExactly | Qt::MatchCaseSensitive);
      L.cbField->setCurrentIndex(campo < 0 ? 0 : campo);
      // An operator number outside the list selects nothing.
      L.Operador->setCurrentIndex(c.operador >= 0 && c.operador < L.Operador->count() ? c.operador : -1);
    }
    // Set before PrepararValores, which ends in AjustarCampos and lays the row out by this flag.
    L.modoIntervalo = c.operador == 0 || c.operador == 8;
    PrepararValores(r);
    if (L.modoLista) {
      {
        // PrepararValores has just put the first list entry in place, so the stored values go in
        // after it; with signals blocked, the text boxes are then filled by hand.
        const QSignalBlocker b1(L.ListaValor), b2(L.ListaLimite);
        L.ListaValor->setCurrentIndex(indiceValor(L.ListaValor, c.valor));
        L.ListaLimite->setCurrentIndex(indiceValor(L.ListaLimite, c.limite));
      }
      L.txtValor->setText(chave(L.ListaValor));
      L.txtLimite->setText(chave(L.ListaLimite));
    } else {
      L.txtValor->setText(c.valor);
      L.txtLimite->setText(c.limite);
    }
    if (r > 0) {
      const QSignalBlocker b(L.Activo);
      L.Activo->setChecked(true);
      // With any other value the pair keeps its present choice, which is "E" from the constructor
      // on.
      if (c.eOu == 1) L.OptOu->setChecked(true);
      else if (c.eOu == 0) L.OptE->setChecked(true);
    }
  }
}

// Fits the row to its chosen column: a column with a value list gets the two combos, others the
// text boxes. Both combos get the same entries, and the first one becomes the value, replacing
// what the text boxes held.
void frm2004Filtrar::PrepararValores(int r) {
  Linha& L = Linhas[size_t(r)];
  const int k = ColunaPorTitulo(L.cbField->currentText());
  if (k > 0 && grid->Item(k).HasValueList()) {
    const qx::grid::GridValueList& lista = grid->Item(k).ValueList();
    {
      const QSignalBlocker b1(L.ListaValor), b2(L.ListaLimite);
      L.ListaValor->clear();
      L.ListaLimite->clear();
      for (int i = 1; i <= lista.Count(); ++i) {
        const qx::grid::GridValueItem& item = lista.Item(i);
        qint32 valor = 0;
        try {
          // A list value that is no number gets the key 0 and keeps its text in the list.
          valor = qx::vb::CLng(qx::vb::ToDouble(item.Value));
        } catch (...) {
        }
        L.ListaValor->addItem(item.Text, valor);
        L.ListaLimite->addItem(item.Text, valor);
      }
      L.ListaValor->setCurrentIndex(lista.Count() ? 0 : -1);
      L.ListaLimite->setCurrentIndex(lista.Count() ? 0 : -1);
    }
    if (lista.Count()) {
      L.txtValor->setText(chave(L.ListaValor));
      L.txtLimite->setText(chave(L.ListaLimite));
    }
    L.modoLista = true;
  } else {
    L.modoLista = false;
  }
  AjustarCampos(r);
}

void frm2004Filtrar::EscolherOperador(int r) {
  Linha& L = Linhas[size_t(r)];
  const int p = L.Operador->currentIndex();
  // Operators 0 and 8 take two values; the same test stands in CarregarFiltros and both must agree
  // with the order of FiltroColuna::Operadores.
  L.modoIntervalo = p == 0 || p == 8;
  AjustarCampos(r);
}

// Shows and places the value controls from the two mode flags. For a frame 605 pixels wide W is
// 9075: two text boxes get (9075 - 450 - 5850) / 2 + 40 = 1427 twips, or 95 pixels each, with the
// label at 487 and the limit at 501. A single text box gets 3085 twips, or 205 pixels.
void frm2004Filtrar::AjustarCampos(int r) {
  Linha& L = Linhas[size_t(r)];
  const int W = L.FrmFiltro->width() * kTwips;
  const int E = kEsquerdaValor;
  int largura;  // of the value entry, twips
  if (L.modoLista) largura = L.modoIntervalo ? (W - 450 - E) / 2 : W - 240 - E;
  else largura = L.modoIntervalo ? (W - 450 - E) / 2 + 40 : W - 240 - E + 100;
  QWidget* valor = L.modoLista ? static_cast<QWidget*>(L.ListaValor) : static_cast<QWidget*>(L.txtValor);
  QWidget* limite = L.modoLista ? static_cast<QWidget*>(L.ListaLimite) : static_cast<QWidget*>(L.txtLimite);
  L.txtValor->setVisible(!L.modoLista);
  L.txtLimite->setVisible(!L.modoLista && L.modoIntervalo);
  L.ListaValor->setVisible(L.modoLista);
  L.ListaLimite->setVisible(L.modoLista && L.modoIntervalo);
  L.lblLimite->setVisible(L.modoIntervalo);
  // A frame not yet laid out can be narrower than the left edge; qMax keeps the width from falling
  // to zero or below.
  valor->setGeometry(E / kTwips, 18, qMax(1, largura / kTwips), 24);
  if (L.modoIntervalo) {
    const int rotulo = (E + largura + 30) / kTwips;
    L.lblLimite->setGeometry(rotulo, 22, 10, 16);
    limite->setGeometry(rotulo + 10 + 60 / kTwips, 18, qMax(1, largura / kTwips), 24);
  }
}

void frm2004Filtrar::ActivarLinha(int r, bool activa) {
  Linha& L = Linhas[size_t(r)];
  for (QWidget* w : {static_cast<QWidget*>(L.OptE), static_cast<QWidget*>(L.OptOu), static_cast<QWidget*>(L.FrmFiltro),
                     static_cast<QWidget*>(L.cbField), static_cast<QWidget*>(L.Operador),
                     static_cast<QWidget*>(L.ListaValor), static_cast<QWidget*>(L.txtValor),
                     static_cast<QWidget*>(L.ListaLimite), static_cast<QWidget*>(L.txtLimite)})
    if (w) w->setEnabled(activa);
}

void frm2004Filtrar::Aplicar() {
  // The old conditions go first, so a column no longer named by a row ends up without one.
  if (grid)
    for (int i = 1; i <= grid->Count(); ++i) grid->Item(i).setTag(QString());
  for (int r = 0; r < 4; ++r) {
    const Linha& L = Linhas[size_t(r)];
    if (r > 0 && !L.Activo->isChecked()) continue;
    if (L.cbField->currentIndex() < 0) continue;
    const int k = ColunaPorTitulo(L.cbField->currentText());
    // Without a grid the lookup gives 0, so the row is skipped before grid is used.
    if (k <= 0) continue;
    // -1 marks the first row, which joins to nothing; 0 is "E" and 1 is "Ou".
    const short eOu = r == 0 ? -1 : (L.OptE->isChecked() ? 0 : 1);
    // A column has one tag, so when two rows name the same column the later row's condition is the
    // one kept.
    grid->Item(k).setTag(FiltroColuna::Montar(short(r + 1), short(L.Operador->currentIndex()), L.txtValor->text(),
                                              L.txtLimite->text(), eOu));
  }
  ok = true;
  accept();
}

void frm2004Filtrar::Limpar() {
  if (grid)
    for (int i = 1; i <= grid->Count(); ++i) grid->Item(i).setTag(QString());
  // ok is true here too, since the host must run its query again without the conditions.
  ok = true;
  accept();
}
