/*
 * Lets the user search a grid column by operator and value, moving the grid's current row one
 * match at a time. The first show fills the column and operator boxes; choosing a column or an
 * operator then sets two flags, list mode and interval mode, and AjustarCampos shows and places
 * the entry boxes to suit them. Procurar turns the choices into arguments for the grid's Find and
 * compares the current row before and after to decide whether to show the message.
 */
#include "gridviews/frm2004Procurar.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "common/Principal.h"
#include "gridviews/ConvencoesGrelha.h"
#include "platform/desktop/KeyEvents.h"
#include "platform/grid/GridControl.h"
#include "platform/vb/Strings.h"

namespace {

// Units per pixel: AjustarCampos works out widths in the finer unit and divides by this when
// placing the boxes.
constexpr int kTwips = 15;
// The position in this list is what counts: kCondicoes runs parallel to it, EscolherOperador
// treats 6 and 7 as the intervals, and Carregar preselects 8.
const char* const kOperadores[] = {"Maior ou Iqual a ", "Maior do que ", "Menor ou Iqual a ", "Menor do que ", "Iqual a ",
                                   "Diferente de ",     "No Intervalo ", "Fora do Intervalo ", "Contem ",     "Não Contem "};
// Position 0, "Maior ou Iqual a ", gives condition 4, and position 4, "Iqual a ", gives 0.
const int kCondicoes[] = {4, 2, 5, 3, 0, 1, 6, 7, 8, 9};

} // namespace

int frm2004Procurar::CondicaoProcura(int posicao) {
  // A position outside 0 to 9, such as -1 for no choice, searches with 8, the condition of "Contem
  // ".
  return posicao >= 0 && posicao < 10 ? kCondicoes[posicao] : 8;
}

frm2004Procurar::frm2004Procurar(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral(" Pesquisa"));
  setWindowFlags(Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  auto* layout = new QVBoxLayout(this);
  auto* banner = new QLabel(QStringLiteral(" Pesquisa de valores na lista de dados"), this);
  QFont f = banner->font();
  f.setBold(true);
  banner->setFont(f);
  layout->addWidget(banner);

  auto* g = new QGridLayout;
  g->addWidget(new QLabel(QStringLiteral(" Coluna"), this), 0, 0);
  g->addWidget(new QLabel(QStringLiteral(" Operador"), this), 0, 1);
  g->addWidget(new QLabel(QStringLiteral(" Valor(es)"), this), 0, 2);
  cbField = new QComboBox(this);
  cbField->setMinimumWidth(150);
  Operador = new QComboBox(this);
  Operador->setMinimumWidth(130);
  m_area = new QFrame(this);
  m_area->setMinimumSize(330, 26);
  // The five widgets inside m_area have no layout; AjustarCampos gives them their geometry, so it
  // must run whenever the size or a mode changes.
  txtValor = new QLineEdit(m_area);
  ListaValor = new QComboBox(m_area);
  lblLimite = new QLabel(QStringLiteral("a"), m_area);
  txtLimite = new QLineEdit(m_area);
  ListaLimite = new QComboBox(m_area);
  g->addWidget(cbField, 1, 0);
  g->addWidget(Operador, 1, 1);
  g->addWidget(m_area, 1, 2);
  g->setColumnStretch(2, 1);
  layout->addLayout(g);

  MSG = new QLabel(QStringLiteral("  MANTEVE POSIÇÃO NA LISTA"), this);
  MSG->setStyleSheet(QStringLiteral("color: #a00000; font-weight: bold;"));
  auto* botoes = new QHBoxLayout;
  botoes->addWidget(MSG, 1);
  const char* textos[] = {"&Seguinte", "&Anterior", "&Fechar"};
  for (int i = 0; i < 3; ++i) {
    Botao[size_t(i)] = new QPushButton(QString::fromUtf8(textos[i]), this);
    // Keeps QDialog from picking one of these buttons as its default for Enter.
    Botao[size_t(i)]->setAutoDefault(false);
    botoes->addWidget(Botao[size_t(i)]);
  }
  layout->addLayout(botoes);
  // Focus order: column, operator, value box, value list, limit list, the three buttons, limit box.
  setTabOrder(cbField, Operador);
  setTabOrder(Operador, txtValor);
  setTabOrder(txtValor, ListaValor);
  setTabOrder(ListaValor, ListaLimite);
  setTabOrder(ListaLimite, Botao[0]);
  setTabOrder(Botao[0], Botao[1]);
  setTabOrder(Botao[1], Botao[2]);
  setTabOrder(Botao[2], txtLimite);

  connect(Botao[0], &QPushButton::clicked, this, [this] { Procurar(1); });
  connect(Botao[1], &QPushButton::clicked, this, [this] { Procurar(-1); });
  connect(Botao[2], &QPushButton::clicked, this, &QDialog::reject);
  connect(cbField, qOverload<int>(&QComboBox::currentIndexChanged), this, &frm2004Procurar::EscolherColuna);
  connect(Operador, qOverload<int>(&QComboBox::currentIndexChanged), this, &frm2004Procurar::EscolherOperador);
  // The choice is copied, trimmed, into the hidden text box, which therefore already holds it if a
  // column without a list is chosen next.
  connect(ListaValor, qOverload<int>(&QComboBox::currentIndexChanged), this,
          [this] { txtValor->setText(qx::vb::Trim(ListaValor->currentText())); });
  connect(ListaLimite, qOverload<int>(&QComboBox::currentIndexChanged), this,
          [this] { txtLimite->setText(qx::vb::Trim(ListaLimite->currentText())); });
  ConvencoesGrelha::Instalar(this);
}

int frm2004Procurar::ColunaPorTitulo(const QString& titulo) const {
  if (!grid) return 0;
  // Column numbers start at 1, which leaves 0 free to mean no column; when captions repeat, the
  // lowest number wins.
  for (int i = 1; i <= grid->Count(); ++i)
    if (grid->Item(i).Caption() == titulo) return i;
  return 0;
}

int frm2004Procurar::Coluna() const { return cbField->currentIndex() < 0 ? 0 : ColunaPorTitulo(cbField->currentText()); }

void frm2004Procurar::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (m_carregado) return;
  m_carregado = true;
  Carregar();
}

void frm2004Procurar::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  AjustarCampos();
}

void frm2004Procurar::Carregar() {
  m_encontrada = false;
  {
    // Filling the boxes would otherwise run EscolherColuna and EscolherOperador on half-filled
    // lists.
    const QSignalBlocker b1(cbField), b2(Operador);
    cbField->clear();
    QString lembrada;
    const int actual = Obj ? Obj->Col() : 0;
    if (grid)
      for (int p = 1; p <= grid->Count(); ++p) {
        // The box lists the columns in display order, while ColunaPorTitulo looks them up by
        // number, so a position in the box is not a column number.
        const qx::grid::GridColumn& c = grid->ItemByPosition(p);
        if (!c.Visible()) continue;
        cbField->addItem(c.Caption());
        // The grid gives its current column by number.
        if (c.Index() == actual) lembrada = c.Caption();
      }
    // With no current column, or one that is hidden or has a blank caption, the first entry is
    // taken, or none if the box is empty.
    if (qx::vb::Trim(lembrada).isEmpty()) {
      cbField->setCurrentIndex(cbField->count() ? 0 : -1);
    } else {
      cbField->setCurrentIndex(cbField->findText(lembrada, Qt::MatchExactly | Qt::MatchCaseSensitive));
      m_encontrada = true;
    }
    Operador->clear();
    for (const char* o : kOperadores) Operador->addItem(QString::fromUtf8(o));
    Operador->setCurrentIndex(8);
  }
  txtValor->clear();
  txtLimite->clear();
  m_lista = false;
  m_intervalo = false;
  AjustarCampos();
  cbField->setFocus();
  if (m_encontrada) {
    // Two tabs take the focus from the column box past the operator to the value box, so the user
    // can type the value at once.
    Principal::Teclado.PressKeyVK(qx::desktop::VK_TAB);
    Principal::Teclado.PressKeyVK(qx::desktop::VK_TAB);
  }
  MSG->hide();
}

void frm2004Procurar::EscolherColuna() {
  const int k = Coluna();
  // A null grid gives k = 0, so this test also guards the calls on grid.
  if (k > 0 && grid->Item(k).HasValueList()) {
    const qx::grid::GridValueList& lista = grid->Item(k).ValueList();
    {
      // With signals blocked the text boxes do not follow the lists while they are filled, so they
      // are set by hand afterwards; an empty list leaves them as they were.
      const QSignalBlocker b1(ListaValor), b2(ListaLimite);
      ListaValor->clear();
      ListaLimite->clear();
      for (int i = 1; i <= lista.Count(); ++i) {
        ListaValor->addItem(lista.Item(i).Text);
        ListaLimite->addItem(lista.Item(i).Text);
      }
      ListaValor->setCurrentIndex(lista.Count() ? 0 : -1);
      ListaLimite->setCurrentIndex(lista.Count() ? 0 : -1);
    }
    if (lista.Count()) {
      txtValor->setText(qx::vb::Trim(ListaValor->currentText()));
      txtLimite->setText(qx::vb::Trim(ListaLimite->currentText()));
    }
    m_lista = true;
  } else {
    m_lista = false;
  }
  AjustarCampos();
}

void frm2004Procurar::EscolherOperador() {
  const int p = Operador->currentIndex();
  m_intervalo = p == 6 || p == 7;
  AjustarCampos();
}

void frm2004Procurar::AjustarCampos() {
  // A list interval in a 330-pixel area: W = 4950, each box (4950 - 450) / 2 = 2250, or 150
  // pixels. The label starts at 2280 / 15 = 152 and the limit box at 152 + 10 + 4 = 166, ending at
  // 316. A single list takes 4710 / 15 = 314 pixels.
  const int W = m_area->width() * kTwips;
  const int E = 0;  // the value entry starts at the frame's left edge
  int largura;
  if (m_lista) largura = m_intervalo ? (W - 450 - E) / 2 : W - 240 - E;
  else largura = m_intervalo ? (W - 450 - E) / 2 + 40 : W - 240 - E + 100;
  QWidget* valor = m_lista ? static_cast<QWidget*>(ListaValor) : static_cast<QWidget*>(txtValor);
  QWidget* limite = m_lista ? static_cast<QWidget*>(ListaLimite) : static_cast<QWidget*>(txtLimite);
  txtValor->setVisible(!m_lista);
  txtLimite->setVisible(!m_lista && m_intervalo);
  ListaValor->setVisible(m_lista);
  ListaLimite->setVisible(m_lista && m_intervalo);
  lblLimite->setVisible(m_intervalo);
  const int h = m_area->height();
  // The lower bound of 1 keeps a very narrow area from giving a negative width.
  valor->setGeometry(E / kTwips, 0, qMax(1, largura / kTwips), h);
  if (m_intervalo) {
    const int rotulo = (E + largura + 30) / kTwips;
    lblLimite->setGeometry(rotulo, 0, 10, h);
    limite->setGeometry(rotulo + 10 + 60 / kTwips, 0, qMax(1, largura / kTwips), h);
  }
}

void frm2004Procurar::Procurar(int direccao) {
  if (!Obj) return;
  const int coluna = Coluna();
  const int condicao = CondicaoProcura(Operador->currentIndex());
  // In list mode the text is taken from the lists untrimmed, not from the trimmed copies in the
  // text boxes.
  const QString valor = m_lista ? ListaValor->currentText() : txtValor->text();
  const QString limite = m_lista ? ListaLimite->currentText() : txtLimite->text();
  // The current row is both where Find starts and the mark for the message: the same row
  // afterwards means the step did not move.
  const long antes = Obj->Row();
  Obj->Find(coluna, condicao, valor, limite, antes, direccao);
  MSG->setVisible(Obj->Row() == antes);
}
