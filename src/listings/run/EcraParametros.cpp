/*
 * Builds a form from the parameter fields written inside an SQL text, then writes that text again
 * with the values the user entered. Construir scans the text into Campos, reduces repeated fields
 * to one entry of ParametrosEcra and creates a label and control for each entry. ConstruirSQL
 * later goes through Campos again and reads the matching controls. The control lists run in
 * parallel, indexed by parameter number from 1, with element 0 a hidden template. Campos holds
 * positions in the scanned text, so ConstruirSQL needs the same text that Construir was given.
 */
#include "listings/run/EcraParametros.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include "common/Principal.h"
#include "common/QX2004RotinasBase_SQL.h"
#include "listings/run/ErrosExecucao.h"
#include "listings/sql/Cls2004ListaParSql.h"
#include "listings/sql/cls2004ListaFazSQL.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Format.h"
#include "platform/vb/RuntimeError.h"
#include "platform/vb/Strings.h"

using namespace qx::vb;

namespace {

constexpr int kTwips = 15;  // twips to a screen pixel
// Whole-number division drops the remainder: 165 twips give 11 pixels, and 100 give 6.
int Px(int twips) { return twips / kTwips; }

QString Tipo(const QString& letra) { return UCase(letra); }

} // namespace

EcraParametros::EcraParametros(const Opcoes& opcoes, QWidget* parent) : QFrame(parent), m_opcoes(opcoes) {
  setObjectName(QStringLiteral("frFiltro"));
  setFixedSize(Px(m_opcoes.Largura), Px(m_opcoes.Altura));
  setFrameShape(m_opcoes.Contorno ? QFrame::Box : QFrame::NoFrame);
  Area = new QScrollArea(this);
  Area->setObjectName(QStringLiteral("Area"));
  Area->setFrameShape(QFrame::NoFrame);
  Area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The content is sized by hand in AjustarConteudo, so the area must not resize it.
  Area->setWidgetResizable(false);
  Area->setGeometry(contentsRect());
  m_conteudo = new QWidget;
  m_conteudo->setObjectName(QStringLiteral("conteudo"));
  Area->setWidget(m_conteudo);

  lblMsg = new QLabel(QStringLiteral("LISTAGEM SEM PARÂMETROS"), m_conteudo);
  lblMsg->setObjectName(QStringLiteral("lblMsg"));
  lblMsg->setAlignment(Qt::AlignCenter);
  lblMsg->setStyleSheet(QStringLiteral("font-weight: bold;"));
  lblMsg->hide();

  // The hidden templates (element 0), with the design's sizes.
  auto* etiqueta = new QLabel(m_conteudo);
  etiqueta->setObjectName(QStringLiteral("pEtiq0"));
  etiqueta->resize(Px(m_opcoes.LarguraEtiqueta), Px(m_opcoes.AlturaControlo));
  pEtiq.append(etiqueta);
  auto* data = new QDateEdit(m_conteudo);
  data->setObjectName(QStringLiteral("pData0"));
  pData.append(data);
  auto* texto = new QLineEdit(m_conteudo);
  texto->setObjectName(QStringLiteral("ptext0"));
  ptext.append(texto);
  auto* numero = new QLineEdit(m_conteudo);
  numero->setObjectName(QStringLiteral("pNum0"));
  pNum.append(numero);
  auto* lista = new QComboBox(m_conteudo);
  lista->setObjectName(QStringLiteral("PLista0"));
  PLista.append(lista);
  for (QWidget* w : std::initializer_list<QWidget*>{data, texto, numero, lista}) w->resize(Px(m_opcoes.LarguraControlo), Px(m_opcoes.AlturaControlo));
  for (QWidget* w : std::initializer_list<QWidget*>{etiqueta, data, texto, numero, lista}) w->hide();

  AjustarConteudo();
  // The row that gets the focus is brought into the area.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* agora) {
    // The signal reports focus changes in the whole application, so only widgets inside this
    // form's content may move the area.
    if (agora && m_conteudo->isAncestorOf(agora)) Area->ensureWidgetVisible(agora, 0, Px(165));
  });
}

// Brings the form back to its empty state, keeping element 0 of each list. Entries are null for
// the control types a parameter does not use, and deleting null does nothing.
void EcraParametros::Limpar() {
  for (int n = 1; n < pEtiq.size(); ++n)
    for (QWidget* w : std::initializer_list<QWidget*>{pEtiq[n], pData[n], ptext[n], pNum[n], PLista[n]}) delete w;
  pEtiq.resize(1);
  pData.resize(1);
  ptext.resize(1);
  pNum.resize(1);
  PLista.resize(1);
  Campos.clear();
  ParametrosEcra.clear();
  ValoresEtiqueta.clear();
  // The last control has just been deleted; a pointer kept here would be passed to setTabOrder by
  // the next build.
  m_ultimo = nullptr;
  lblMsg->hide();
  AjustarConteudo();
}

// Returns the number of distinct parameters, which can be lower than the number of fields. Fields
// "D Início", "D Fim" and "D Início" make three entries in Campos but two parameters, and the
// third field shares the first one's control.
int EcraParametros::Construir(const QString& sql, cls2004ListaFazSQL& faz, const Cls2004ListaParSql* parametros) {
  Limpar();
  // The scan: each field found, the next search right after its closing "]"; a malformed field ends it.
  int posicao = 1;
  while (true) {
    QString coluna, tipo, etiqueta, valor, operador;
    int inicio = posicao, fim = 0;
    if (!faz.CalculaCampo(sql, coluna, tipo, etiqueta, valor, operador, inicio, fim)) break;
    Campos.append(CampoParametro{tipo, coluna, operador, Trim(etiqueta), valor, inicio, fim});
    posicao = fim + 1;
  }
  for (int i = 0; i < Campos.size(); ++i) {
    if (!AdicionarParametro(i + 1)) continue;
    try {
      // AdicionarParametro has just appended the entry, so the list's size is its number, the same
      // one IndiceParametro returns for this field later.
      ConstruirParametro(int(ParametrosEcra.size()), Campos[i], parametros);
    } catch (const std::exception& e) {
      // A parameter that fails stays in ParametrosEcra, so the ones after it keep their numbers
      // and places. When the failure is passed on, the content is sized first so that the rows
      // already made are laid out.
      if (!m_opcoes.ContinuarAposFalha) {
        AjustarConteudo();
        throw;
      }
      ErrosExecucao::Mostrar(QStringLiteral("Preparar Ecrã de Filtro."), e);
    }
  }
  if (ParametrosEcra.isEmpty()) lblMsg->show();
  AjustarConteudo();
  return int(ParametrosEcra.size());
}

// Creates the label and the one control that the type letter asks for, and stores them at index n.
// The letters D, T, N and L have controls; another letter gets a label alone.
void EcraParametros::ConstruirParametro(int n, const CampoParametro& campo, const Cls2004ListaParSql* parametros) {
  // The lists grow together, filled with null, so index n exists in each of them. ConstruirSQL and
  // ControloDe rely on null to tell which controls were not made.
  while (pEtiq.size() <= n) {
    pEtiq.append(nullptr);
    pData.append(nullptr);
    ptext.append(nullptr);
    pNum.append(nullptr);
    PLista.append(nullptr);
  }
  // Odd entries open a row at the left, even ones share it at the right.
  const int esquerda = (n % 2 == 1) ? m_opcoes.EsquerdaImpar : m_opcoes.EsquerdaPar;
  // Two parameters share a row through whole-number division: n = 1 and 2 give row 0, n = 3 and 4
  // give row 1.
  const int topo = m_opcoes.TopoPrimeiraLinha + ((n - 1) / 2) * m_opcoes.EntreLinhas;
  auto* etiqueta = new QLabel(campo.Etiqueta + QStringLiteral(": "), m_conteudo);
  etiqueta->setObjectName(QStringLiteral("pEtiq%1").arg(n));
  etiqueta->setFrameShape(QFrame::Box);
  etiqueta->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  etiqueta->setGeometry(Px(esquerda), Px(topo), Px(m_opcoes.LarguraEtiqueta), Px(m_opcoes.AlturaControlo));
  etiqueta->show();
  pEtiq[n] = etiqueta;

  const QString padrao = Trim(campo.Valor);
  // A default "X:n" or "P:n" takes the caller's parameter n (a list's default is its value list).
  auto valorPadrao = [&] {
    return m_opcoes.ValoresComoEscritos || !parametros ? padrao : parametros->ParametroInterno(padrao);
  };
  const QRect onde(Px(esquerda + m_opcoes.LarguraEtiqueta + 30), Px(topo), Px(m_opcoes.LarguraControlo),
                   Px(m_opcoes.AlturaControlo));
  const QString tipo = Tipo(campo.Tipo);
  QWidget* controlo = nullptr;
  if (tipo == QLatin1String("D")) {
    auto* data = new QDateEdit(m_conteudo);
    data->setCalendarPopup(true);
    data->setDisplayFormat(ShortDateMask());
    data->setObjectName(QStringLiteral("pData%1").arg(n));
    pData[n] = data;
    controlo = data;
    // The default PMC takes the date from the configuration and locks the control.
    // PrimeiroControlo then passes over it, but ConstruirSQL still reads its date.
    if (UCase(padrao) == QLatin1String("PMC")) {
      data->setDate(QX2004RotinasBase::TextoParaData(Principal::Configuracao.PmcData().toString(QStringLiteral("yyyy-MM-dd"))));
      data->setEnabled(false);
    } else {
      data->setDate(QX2004RotinasBase::TextoParaData(valorPadrao()));
    }
  } else if (tipo == QLatin1String("T")) {
    auto* texto = new QLineEdit(valorPadrao(), m_conteudo);
    texto->setObjectName(QStringLiteral("ptext%1").arg(n));
    texto->setCursorPosition(0);
    if (m_opcoes.SeleccionarTexto) texto->installEventFilter(this);
    ptext[n] = texto;
    controlo = texto;
  } else if (tipo == QLatin1String("N")) {
    // The default goes through a number and back to text, so the box starts with the same form
    // that ConstruirSQL produces when it reads it.
    auto* numero = new QLineEdit(CStr(QX2004RotinasBase::TextoParaValor(valorPadrao())), m_conteudo);
    numero->setObjectName(QStringLiteral("pNum%1").arg(n));
    numero->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    numero->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[-+]?[0-9]*([.,][0-9]*)?")), numero));
    pNum[n] = numero;
    controlo = numero;
  } else if (tipo == QLatin1String("L")) {
    auto* lista = new QComboBox(m_conteudo);
    lista->setObjectName(QStringLiteral("PLista%1").arg(n));
    PLista[n] = lista;
    controlo = lista;
    // The combo must already be in PLista, because CarregarListaValores finds it by its index. The
    // list takes the default as written, not through valorPadrao.
    CarregarListaValores(n, padrao);
    // A list without an entry has no first entry to select.
    if (lista->count() == 0) Raise(ErrInvalidCall, QStringLiteral("A lista de valores do parâmetro \"%1\" não tem nenhum valor.").arg(campo.Etiqueta));
    lista->setCurrentIndex(0);
  }
  if (controlo) {
    QRect geometria = onde;
    // The design's width is too narrow for a date with its calendar button in this toolkit: the date
    // keeps its right edge and grows leftwards over the gap and the label's empty left part (labels
    // are right-aligned), so the year is not cut and the columns stay where the design puts them.
    if (controlo == pData.value(n)) {
      // The growth is limited to half the label's width. With a hint of 110 pixels and a width of
      // 100, the date's left edge moves 10 to the left and the label is shortened to keep the 2
      // pixel gap.
      const int falta = qMin(controlo->sizeHint().width() - geometria.width(), etiqueta->width() / 2);
      if (falta > 0) {
        geometria.setLeft(geometria.left() - falta);
        etiqueta->resize(qMax(0, geometria.left() - Px(30) - etiqueta->x()), etiqueta->height());
      }
    }
    controlo->setGeometry(geometria);
    controlo->show();
    // Chains each control to the one before it, so the Tab key follows the parameters' order.
    if (m_ultimo) QWidget::setTabOrder(m_ultimo, controlo);
    m_ultimo = controlo;
  }
}

// Each item's text is what the user sees, and its value is kept as the entry's data, which
// ConstruirSQL reads. An index without a combo is ignored.
void EcraParametros::CarregarListaValores(int indice, const QString& lista) {
  if (indice < 0 || indice >= PLista.size() || !PLista[indice]) return;
  QComboBox* combo = PLista[indice];
  combo->clear();
  for (const ItemLista& item : LerListaValores(lista)) combo->addItem(item.Texto, item.Valor);
}

// Takes a field number from 1 and returns false when an equal parameter already exists. The first
// field with a given type and label therefore decides the default shown.
bool EcraParametros::AdicionarParametro(int campo) {
  const CampoParametro& c = Campos.at(campo - 1);
  if (IndiceParametro(campo) > 0) return false;
  ParametrosEcra.append(ParametroEcra{Trim(c.Tipo), Trim(c.Etiqueta), Trim(c.Valor)});
  return true;
}

// Returns the parameter's number from 1, or 0 when there is none. Type and label are compared as
// written apart from outer blanks, so "d" and "D" with the same label are two parameters; the
// default takes no part.
int EcraParametros::IndiceParametro(int campo) const {
  const CampoParametro& c = Campos.at(campo - 1);
  const QString tipo = Trim(c.Tipo), etiqueta = Trim(c.Etiqueta);
  for (int i = 0; i < ParametrosEcra.size(); ++i)
    if (ParametrosEcra[i].Tipo == tipo && ParametrosEcra[i].Etiqueta == etiqueta) return i + 1;
  return 0;
}

// Returns true when the label was already there. Otherwise it appends the label with an empty
// value, which the caller must fill in.
bool EcraParametros::RegistarEtiqueta(const QString& etiqueta) {
  for (const ValorEtiqueta& v : ValoresEtiqueta)
    if (v.Etiqueta == etiqueta) return true;
  ValoresEtiqueta.append(ValorEtiqueta{etiqueta, QString()});
  return false;
}

// Copies the text between fields unchanged and writes each field as column, operator and value. It
// also returns in resumo the labels with their values, and raises an error when a control is
// missing or a value is not accepted.
QString EcraParametros::ConstruirSQL(const QString& sql, QString& resumo, cls2004ListaFazSQL& faz) {
  // Cleared before the early return, so a text without fields does not keep the values and summary
  // of a previous call.
  ValoresEtiqueta.clear();
  resumo.clear();
  if (Campos.isEmpty()) return sql;
  QString r;
  int c = 1;
  for (int i = 0; i < Campos.size(); ++i) {
    const CampoParametro& campo = Campos[i];
    const int k = IndiceParametro(i + 1);
    // Positions count from 1. With a first field from 20 to 40, this copies 19 characters, and the
    // next copy starts at 41.
    r += Mid(sql, c, campo.Inicio - c);
    r += campo.Campo + QLatin1Char(' ') + campo.Operador + QLatin1Char(' ');
    const QString tipo = Tipo(campo.Tipo);
    QString mostrado, valor;
    bool comValor = true;
    // The lines after each check use the control directly, so they depend on this call not
    // returning.
    auto falta = [&] { Raise(ErrInvalidCall, QStringLiteral("O parâmetro \"%1\" não tem controlo no ecrã.").arg(campo.Etiqueta)); };
    auto escrever = [&](const QString& texto) {
      const ValorCampoFiltro v = cls2004ListaFazSQL::EscreverValorCampo(tipo, campo.Etiqueta, texto);
      if (!v.Valido) Raise(ErrInvalidCall, v.Mensagem);
      r += v.TextoSQL;
    };
    if (tipo == QLatin1String("D")) {
      if (k < 1 || k >= pData.size() || !pData[k]) falta();
      const QDate data = pData[k]->date();
      // The statement gets the date as year-month-day whatever the display format; only the
      // summary uses the general date format.
      escrever(data.toString(QStringLiteral("yyyy-MM-dd")));
      mostrado = GeneralDate(QDateTime(data, QTime(0, 0)));
      valor = data.toString(QStringLiteral("yyyy-MM-dd"));
    } else if (tipo == QLatin1String("T")) {
      if (k < 1 || k >= ptext.size() || !ptext[k]) falta();
      const QString texto = ptext[k]->text();
      escrever(texto);
      mostrado = valor = texto;
    } else if (tipo == QLatin1String("N")) {
      if (k < 1 || k >= pNum.size() || !pNum[k]) falta();
      const QString numero = CStr(QX2004RotinasBase::TextoParaValor(pNum[k]->text()));
      escrever(numero);
      mostrado = valor = numero;
    } else if (tipo == QLatin1String("L")) {
      if (k < 1 || k >= PLista.size() || !PLista[k]) falta();
      QComboBox* lista = PLista[k];
      // A combo left empty by a failed build is still in PLista, with no current entry, and ends
      // here.
      if (lista->currentIndex() < 0) Raise(ErrInvalidCall, QStringLiteral("O parâmetro \"%1\" não tem nenhum valor escolhido.").arg(campo.Etiqueta));
      valor = QX2004RotinasBase::VirgulaParaPonto(QString::number(lista->currentData().toInt()));
      r += valor;
      mostrado = lista->currentText();
    } else {
      comValor = false;  // a label without a control: the column and operator stand alone
    }
    // The label goes into the summary at its first use only, as in "Ano[2020] ". Fields that
    // repeat it still get their value in the statement, whatever their type.
    if (comValor && !RegistarEtiqueta(campo.Etiqueta)) {
      resumo += campo.Etiqueta + QLatin1Char('[') + mostrado + QStringLiteral("] ");
      // Valid only right after RegistarEtiqueta has returned false, when the last entry is the one
      // for this label.
      ValoresEtiqueta.last().Valor = valor;
    }
    c = campo.Fim + 1;
  }
  r += Mid(sql, c);
  // Runs once the statement is complete, since it needs every label's value. A second pass works
  // on text that already holds the values placed by the first.
  for (int passagem = 0; passagem < (m_opcoes.DuasPassagens ? 2 : 1); ++passagem)
    for (const ValorEtiqueta& v : ValoresEtiqueta) faz.InsereValorCmdSQL(r, v.Etiqueta, v.Valor);
  return r;
}

// A parameter has at most one control, so the first one found is the answer. An index outside the
// lists gives null, as value() does for a missing element.
QWidget* EcraParametros::ControloDe(int n) const {
  for (QWidget* w : std::initializer_list<QWidget*>{pData.value(n), ptext.value(n), pNum.value(n), PLista.value(n)})
    if (w) return w;
  return nullptr;
}

// Starts at 1 to leave out the hidden templates, and returns null when no control is enabled.
QWidget* EcraParametros::PrimeiroControlo() const {
  for (int n = 1; n < pEtiq.size(); ++n)
    if (QWidget* w = ControloDe(n); w && w->isEnabled()) return w;
  return nullptr;
}

void EcraParametros::AjustarConteudo() {
  const QRect area = contentsRect();
  Area->setGeometry(area);
  int fundo = 0;
  // The bottom of a QRect is its last pixel row inside, so one is added to get the height used.
  for (int n = 1; n < pEtiq.size(); ++n)
    if (pEtiq[n]) fundo = qMax(fundo, pEtiq[n]->geometry().bottom() + 1);
  // The content is never shorter than the area, and the top margin is repeated below the last row.
  // With an area of 300, rows ending at 292 and a margin of 10, the height is 302 and the content
  // scrolls.
  const int altura = qMax(area.height(), fundo > 0 ? fundo + Px(m_opcoes.TopoPrimeiraLinha) : 0);
  // The vertical bar takes its width from the area only when the content is taller. Without the
  // subtraction the right edge would lie under the bar, and the horizontal bar is switched off.
  const int largura = area.width() - (altura > area.height() ? Area->verticalScrollBar()->sizeHint().width() : 0);
  m_conteudo->resize(largura, altura);
  lblMsg->setGeometry(0, 0, largura, area.height());
}

bool EcraParametros::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn) {
    // The selection waits for the event loop because the line edit handles the focus event after
    // this filter and could change it. The line edit is the timer's context, so nothing runs if it
    // is deleted first.
    if (auto* texto = qobject_cast<QLineEdit*>(watched)) QTimer::singleShot(0, texto, [texto] { texto->selectAll(); });
  }
  return QFrame::eventFilter(watched, event);
}
