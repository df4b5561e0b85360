/*
 * Edits the properties of a listing (texts, flags, version and three pictures) and writes them
 * back on OK. Opening fills the lists and copies m_Lista and the grid's picture styles into the
 * controls; until OK the changes stay in the controls. Each picture is a label, a check box and a
 * frame: the box says whether the listing has the picture, and marcar puts the default back when
 * it is cleared. The pictures are stored in the grid's format styles ICON, IMAGEM and LOGO, the
 * matching flags in m_Lista. The caller sets both objects before the window opens and reads bOk
 * afterwards.
 */
#include "listings/designer/frm2004ListaValidar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>

#include "common/Principal.h"
#include "common/QX2004CommonDlg.h"
#include "common/QX2004RotinasBase_Formatos.h"
#include "common/QX2004RotinasBase_Mensagens.h"
#include "listings/designer/TextoEditores.h"
#include "listings/model/cls2004ListaProp.h"
#include "platform/desktop/Help.h"
#include "platform/desktop/ImageList.h"
#include "platform/grid/GridLayout.h"
#include "platform/vb/RuntimeError.h"

namespace {

// A twip is 1/1440 inch, so 15 of them make one pixel at 96 dots per inch. The division drops any
// remainder: 330 twips give 22 pixels, and 340 would give 22 as well.
constexpr int kTwips = 15;
int px(int twips) { return twips / kTwips; }
QRect tw(int x, int y, int w, int h) { return QRect(px(x), px(y), px(w), px(h)); }

// A picture of the program's icon set at a size; a plain framed square where the set is missing.
QPixmap figura(const char* nome, int lado) {
  const QIcon icone = qx::desktop::ThemeIcon(QString::fromLatin1(nome));
  // The set may have no such icon, or have one that yields no pixmap; both cases end in the drawn
  // square, so a caller always gets a picture of the size asked.
  QPixmap p = icone.isNull() ? QPixmap() : icone.pixmap(lado, lado);
  if (p.isNull()) {
    p = QPixmap(lado, lado);
    p.fill(Qt::white);
    QPainter pintor(&p);
    pintor.setPen(Qt::darkGray);
    // An outline drawn with a one-pixel pen reaches one pixel beyond the width given, hence lado -
    // 1: for 32 the frame covers pixels 0 to 31.
    pintor.drawRect(0, 0, lado - 1, lado - 1);
    pintor.drawLine(0, 0, lado - 1, lado - 1);
    pintor.drawLine(0, lado - 1, lado - 1, 0);
  }
  // On a high-density screen the icon may come with a ratio above 1. Setting it to 1 makes one
  // unit of the picture one pixel of it, in the icon set's pictures and the drawn square alike.
  p.setDevicePixelRatio(1);
  return p;
}

// Pairs the key that the combo boxes keep as item data with the theme name of the picture drawn
// for it. The key leads back to the picture when the user picks an entry.
struct Stock {
  const char* chave;
  const char* figura;
};
// The seven icons.
const Stock kIcones[] = {{"UM", "x-office-document"},      {"DOIS", "x-office-spreadsheet"},
                         {"TRES", "x-office-address-book"}, {"QUATRO", "x-office-calendar"},
                         {"CINCO", "accessories-calculator"}, {"SEIS", "package-x-generic"},
                         {"SETE", "emblem-documents"}};
// The eight stock images: "Listagem", "Clientes", "Encomendas", "Etiquetas", "Produção", "Produto",
// "Tesouraria", "Listagem Simples".
const Stock kImagens[] = {{"UM", "x-office-document"},     {"DOIS", "system-users"},
                          {"TRES", "package-x-generic"},    {"QUATRO", "emblem-generic"},
                          {"CINCO", "applications-engineering"}, {"SEIS", "emblem-package"},
                          {"SETE", "accessories-calculator"}, {"OITO", "text-x-generic"}};
// The grid styles that hold the pictures. LerPropriedades and GravarPropriedades spell the same
// names in their own tables, so a change here has to be made there too.
const char* const kEstilos[] = {"ICON", "IMAGEM", "LOGO"};

QPixmap imagemDoEstilo(const qx::grid::GridLayout* g, const QString& chave) {
  // No grid, no such style and a style without a picture all give a null pixmap, which
  // LerPropriedades takes as a picture that is not there.
  if (!g) return {};
  const qx::grid::GridFormatStyle* e = g->FormatStyles().Find(chave);
  if (!e || e->Picture().IsEmpty()) return {};
  return QPixmap::fromImage(e->Picture().ToImage());
}

} // namespace

QStringList frm2004ListaValidar::ChavesIcones() {
  QStringList r;
  // The table's order is the order of the entries in the combo box.
  for (const Stock& s : kIcones) r << QString::fromLatin1(s.chave);
  return r;
}

QStringList frm2004ListaValidar::ChavesImagens() {
  QStringList r;
  for (const Stock& s : kImagens) r << QString::fromLatin1(s.chave);
  return r;
}

QPixmap frm2004ListaValidar::ImagemIcone(const QString& chave) {
  for (const Stock& s : kIcones)
    if (chave == QLatin1String(s.chave)) return figura(s.figura, 32);
  // An unknown key gives a null pixmap, not the default picture.
  return {};
}

QPixmap frm2004ListaValidar::ImagemLista(const QString& chave) {
  for (const Stock& s : kImagens)
    if (chave == QLatin1String(s.chave)) return figura(s.figura, 64);
  return {};
}

QPixmap frm2004ListaValidar::IconePadrao() { return figura("document-properties", 32); }
QPixmap frm2004ListaValidar::ImagemPadrao() { return figura("image-x-generic", 64); }
QPixmap frm2004ListaValidar::LogoPadrao() { return figura("start-here", 64); }

frm2004ListaValidar::frm2004ListaValidar(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frm2004ListaValidar"));
  setWindowTitle(QStringLiteral("Propriedades da Listagem v3 r1.0"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  // 9300 by 6660 twips is 620 by 444 pixels. The controls are placed by hand with no layout, so
  // the size is fixed.
  setFixedSize(px(9300), px(6660));

  LblTitulo = new QLabel(this);
  LblTitulo->setObjectName(QStringLiteral("LblTitulo"));
  LblTitulo->setGeometry(tw(0, 0, 9300, 450));
  LblTitulo->setAlignment(Qt::AlignCenter);
  LblTitulo->setAutoFillBackground(true);
  {
    // The caption colours come from the Active group, so the strip keeps them when the window is
    // inactive.
    QPalette p = LblTitulo->palette();
    p.setColor(QPalette::Window, palette().color(QPalette::Active, QPalette::Highlight));
    p.setColor(QPalette::WindowText, palette().color(QPalette::Active, QPalette::HighlightedText));
    LblTitulo->setPalette(p);
    QFont f = LblTitulo->font();
    f.setPointSize(12);
    f.setBold(true);
    LblTitulo->setFont(f);
  }

  auto rotulo = [this](const QString& texto, const QRect& r) {
    auto* l = new QLabel(texto, this);
    l->setGeometry(r);
    return l;
  };
  // ---- the texts
  rotulo(QStringLiteral(" Copyright"), tw(120, 570, 4800, 240));
  EcrTxt0 = new QLineEdit(this);
  EcrTxt0->setObjectName(QStringLiteral("EcrTxt0"));
  EcrTxt0->setGeometry(tw(120, 810, 5160, 330));
  rotulo(QStringLiteral(" Autor "), tw(120, 1200, 4800, 240));
  EcrTxt1 = new QLineEdit(this);
  EcrTxt1->setObjectName(QStringLiteral("EcrTxt1"));
  EcrTxt1->setGeometry(tw(120, 1440, 5160, 330));
  rotulo(QStringLiteral(" Notas "), tw(120, 1830, 4800, 240));
  EcrTxt2 = new QPlainTextEdit(this);
  EcrTxt2->setObjectName(QStringLiteral("EcrTxt2"));
  EcrTxt2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  EcrTxt2->setGeometry(tw(120, 2070, 5160, 1500));

  // ---- the flags and the version
  chkEdit = new QCheckBox(QStringLiteral("Pode alterar Configuração"), this);
  chkEdit->setObjectName(QStringLiteral("chkEdit"));
  chkEdit->setGeometry(tw(120, 3690, 2700, 300));
  chkSQL = new QCheckBox(QStringLiteral("Pode Editar o Cmd. SQL"), this);
  chkSQL->setObjectName(QStringLiteral("chkSQL"));
  chkSQL->setGeometry(tw(120, 4020, 2700, 300));
  rotulo(QStringLiteral(" Ecrã de Filtros"), tw(2940, 3690, 2340, 240));
  ChkAutoVer = new QCheckBox(QStringLiteral("Ignora Filtro"), this);
  ChkAutoVer->setObjectName(QStringLiteral("ChkAutoVer"));
  ChkAutoVer->setGeometry(tw(2940, 3960, 2340, 300));
  ChkAutoVerDisable = new QCheckBox(QStringLiteral("Força Filtro"), this);
  ChkAutoVerDisable->setObjectName(QStringLiteral("ChkAutoVerDisable"));
  ChkAutoVerDisable->setGeometry(tw(2940, 4290, 2340, 300));
  rotulo(QStringLiteral(" Versão"), tw(120, 4470, 1500, 240));
  ListVersao = new QComboBox(this);
  ListVersao->setObjectName(QStringLiteral("ListVersao"));
  ListVersao->setGeometry(tw(120, 4710, 1800, 330));

  // ---- the pictures: each fitted into its frame
  rotulo(QStringLiteral(" Ícone"), tw(5520, 570, 1500, 240));
  LblFundoIcon = new QLabel(this);
  LblFundoIcon->setObjectName(QStringLiteral("LblFundoIcon"));
  LblFundoIcon->setGeometry(tw(5520, 810, 720, 720));
  // Created without a geometry, like the other two picture labels: AjustarImagem places each
  // against its frame later.
  ImgIcon = new QLabel(this);
  ImgIcon->setObjectName(QStringLiteral("ImgIcon"));
  chkIcon = new QCheckBox(this);
  chkIcon->setObjectName(QStringLiteral("chkIcon"));
  chkIcon->setGeometry(tw(6360, 1020, 300, 300));
  ListaIcons = new QComboBox(this);
  ListaIcons->setObjectName(QStringLiteral("ListaIcons"));
  ListaIcons->setIconSize(QSize(32, 32));
  ListaIcons->setGeometry(tw(6720, 900, 1260, 570));
  btIcon = new QPushButton(QStringLiteral("..."), this);
  btIcon->setObjectName(QStringLiteral("btIcon"));
  btIcon->setGeometry(tw(8100, 990, 450, 360));

  rotulo(QStringLiteral(" Imagem"), tw(5520, 1620, 1500, 240));
  lblFundoImg = new QLabel(this);
  lblFundoImg->setObjectName(QStringLiteral("lblFundoImg"));
  // The frame is a label of its own behind the picture. It keeps the full area, against which
  // pictures of different sizes are fitted.
  lblFundoImg->setFrameShape(QFrame::Box);
  lblFundoImg->setGeometry(tw(5520, 1860, 2160, 1560));
  ImgLis = new QLabel(this);
  ImgLis->setObjectName(QStringLiteral("ImgLis"));
  chkImg = new QCheckBox(this);
  chkImg->setObjectName(QStringLiteral("chkImg"));
  chkImg->setGeometry(tw(7800, 1920, 300, 300));
  btImg = new QPushButton(QStringLiteral("..."), this);
  btImg->setObjectName(QStringLiteral("btImg"));
  btImg->setGeometry(tw(8100, 1890, 450, 360));
  btList = new QPushButton(QStringLiteral("Lista"), this);
  btList->setObjectName(QStringLiteral("btList"));
  btList->setGeometry(tw(7800, 2400, 900, 360));
  ListaImagens = new QComboBox(this);
  ListaImagens->setObjectName(QStringLiteral("ListaImagens"));
  ListaImagens->setIconSize(QSize(64, 64));
  ListaImagens->setGeometry(tw(7740, 2820, 1440, 1140));
  // Stays hidden until btList shows it; a choice or the loss of the focus hides it again.
  ListaImagens->hide();

  lblFundoLogo = new QLabel(QStringLiteral("Logotipo de Autor"), this);
  lblFundoLogo->setObjectName(QStringLiteral("lblFundoLogo"));
  lblFundoLogo->setFrameShape(QFrame::Box);
  lblFundoLogo->setAlignment(Qt::AlignCenter);
  lblFundoLogo->setGeometry(tw(5520, 3600, 2160, 1560));
  ImgLogo = new QLabel(this);
  ImgLogo->setObjectName(QStringLiteral("ImgLogo"));
  ChkLogo = new QCheckBox(this);
  ChkLogo->setObjectName(QStringLiteral("ChkLogo"));
  ChkLogo->setGeometry(tw(7800, 3660, 300, 300));
  btLogo = new QPushButton(QStringLiteral("..."), this);
  btLogo->setObjectName(QStringLiteral("btLogo"));
  btLogo->setGeometry(tw(8100, 3630, 450, 360));

  OKButton = new QPushButton(QStringLiteral("OK"), this);
  OKButton->setObjectName(QStringLiteral("OKButton"));
  OKButton->setGeometry(tw(6060, 5880, 1440, 450));
  CancelButton = new QPushButton(QStringLiteral("Fechar"), this);
  CancelButton->setObjectName(QStringLiteral("CancelButton"));
  CancelButton->setGeometry(tw(7620, 5880, 1440, 450));
  // Auto-default is cleared on every button first, so that a focused button does not take over as
  // default, and OKButton is then made the one that Enter presses.
  for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(false);
  OKButton->setDefault(true);

  // The defaults are kept as copies because marcar returns to them whenever a box is cleared,
  // whatever picture was loaded in between.
  m_copiaIcon = IconePadrao();
  m_copiaLis = ImagemPadrao();
  m_copiaLogo = LogoPadrao();
  ImgIcon->setPixmap(m_copiaIcon);
  ImgLis->setPixmap(m_copiaLis);
  ImgLogo->setPixmap(m_copiaLogo);

  // Setting a box from the code acts as a click only when its state changes.
  connect(chkIcon, &QCheckBox::toggled, this, [this] { marcar(chkIcon, ImgIcon, m_copiaIcon, LblFundoIcon); });
  connect(chkImg, &QCheckBox::toggled, this, [this] { marcar(chkImg, ImgLis, m_copiaLis, lblFundoImg); });
  connect(ChkLogo, &QCheckBox::toggled, this, [this] { marcar(ChkLogo, ImgLogo, m_copiaLogo, lblFundoLogo); });
  // activated is sent for a choice by the user and not for setCurrentIndex, so filling the list at
  // opening does not tick the box. The picture is set before the box, so that marcar fits the new
  // one when the tick changes.
  connect(ListaIcons, &QComboBox::activated, this, [this](int i) {
    ImgIcon->setPixmap(ImagemIcone(ListaIcons->itemData(i).toString()));
    chkIcon->setChecked(true);
  });
  connect(btList, &QPushButton::clicked, this, [this] { ListaImagens->setVisible(!ListaImagens->isVisible()); });
  connect(ListaImagens, &QComboBox::activated, this, [this](int i) {
    ImgLis->setPixmap(ImagemLista(ListaImagens->itemData(i).toString()));
    // Hidden as soon as the choice is made; the key was already read from the entry in the line
    // before.
    ListaImagens->hide();
    chkImg->setChecked(true);
  });
  // Lets eventFilter see when the stock list loses the focus.
  ListaImagens->installEventFilter(this);
  connect(btIcon, &QPushButton::clicked, this, [this] { EscolherImagem(1); });
  connect(btImg, &QPushButton::clicked, this, [this] { EscolherImagem(2); });
  connect(btLogo, &QPushButton::clicked, this, [this] { EscolherImagem(3); });
  connect(OKButton, &QPushButton::clicked, this, &frm2004ListaValidar::GravarPropriedades);
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
  // Closing with the button, with Escape or from the title bar all end in rejected, so each of
  // them clears bOk. The OK path hides the window without that signal.
  connect(this, &QDialog::rejected, this, [this] { bOk = false; });
}

bool frm2004ListaValidar::eventFilter(QObject* watched, QEvent* event) {
  // Opening the drop-down takes the focus from the combo box with the popup reason. Hiding the box
  // then would take the list away before anything could be picked, so that case is left out.
  if (watched == ListaImagens && event->type() == QEvent::FocusOut &&
      static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
    ListaImagens->hide();
  // The event is watched, not consumed: the combo box still handles its own loss of focus.
  return QDialog::eventFilter(watched, event);
}

bool frm2004ListaValidar::event(QEvent* event) {
  // The current help file is shared by the program, so it is set again each time this window
  // becomes active.
  if (event->type() == QEvent::WindowActivate) qx::desktop::SetCurrentHelpFile(Principal::FicheiroAjudaGeral);
  return QDialog::event(event);
}

int frm2004ListaValidar::exec() {
  // Loads before the window is shown; showEvent does the same for a caller that uses show(), and
  // the flag in IniciarPropriedades makes the second call do nothing.
  IniciarPropriedades();
  return QDialog::exec();
}

void frm2004ListaValidar::showEvent(QShowEvent* event) {
  IniciarPropriedades();
  QDialog::showEvent(event);
}

// ---- opening --------------------------------------------------------------------------------------

void frm2004ListaValidar::IniciarPropriedades() {
  // The load happens once per window object, so the listing and the grid must be set before the
  // first show. A later show keeps the controls as they were left.
  if (m_carregada) return;
  m_carregada = true;
  ListaImagens->clear();
  // The entries carry an icon and no text; the key goes in as item data, which the handlers pass
  // to ImagemLista.
  for (const QString& chave : ChavesImagens()) ListaImagens->addItem(QIcon(ImagemLista(chave)), QString(), chave);
  ListaImagens->setCurrentIndex(0);
  ListaIcons->clear();
  for (const QString& chave : ChavesIcones()) ListaIcons->addItem(QIcon(ImagemIcone(chave)), QString(), chave);
  ListaIcons->setCurrentIndex(0);
  // the stock list opens beside the image frame
  ListaImagens->move(lblFundoImg->x() + lblFundoImg->width() + px(60), ListaImagens->y());
  ListVersao->clear();
  // The order is tied to the stored number: GravarPropriedades saves the index plus 3. The entries
  // must exist before LerPropriedades, which selects one of them.
  ListVersao->addItems({QStringLiteral("<= 2003"), QStringLiteral(">= 2004")});
  LerPropriedades();
}

void frm2004ListaValidar::LerPropriedades() {
  // Without a listing the controls keep the state the constructor gave them, with the default
  // pictures.
  if (!m_Lista) return;
  LblTitulo->setText(m_Lista->Titulo());
  chkEdit->setChecked(m_Lista->Editavel());
  chkSQL->setChecked(m_Lista->EditaSQL());
  EcrTxt0->setText(m_Lista->AutorCopyright());
  EcrTxt1->setText(m_Lista->AutorNome());
  TextoEditores::ColocarTexto(EcrTxt2, m_Lista->Observacoes());
  // Any value other than 0 shows as a tick, and saving writes 1 or 0: a stored 2 would come back
  // as 1.
  ChkAutoVer->setChecked(m_Lista->AutoVer() != 0);
  ChkAutoVerDisable->setChecked(m_Lista->AutoVerDisable() != 0);
  // A picture flag whose style is missing (or holds no picture) opens clear, with the default picture.
  const struct {
    // One row per picture, so that the three go through the same steps: the listing's flag, the
    // grid style, the label and the box.
    bool tem;
    const char* estilo;
    QLabel* imagem;
    QCheckBox* caixa;
  } figuras[] = {{m_Lista->TemIcon(), "ICON", ImgIcon, chkIcon},
                 {m_Lista->TemImagem(), "IMAGEM", ImgLis, chkImg},
                 {m_Lista->TemLogotipo(), "LOGO", ImgLogo, ChkLogo}};
  for (const auto& f : figuras) {
    // The grid is consulted only when the flag says that there is a picture; a style filled
    // without its flag is not shown.
    const QPixmap p = f.tem ? imagemDoEstilo(m_grid, QString::fromLatin1(f.estilo)) : QPixmap();
    if (!p.isNull()) {
      // The picture goes in before the tick: the tick runs marcar, which keeps the label's picture
      // when the box is set.
      f.imagem->setPixmap(p);
      f.caixa->setChecked(true);
    } else {
      // On a box that is already clear this sends no signal, and the label simply keeps the
      // default from the constructor.
      f.caixa->setChecked(false);
    }
  }
  // Fitted here for all three, because a box whose state did not change has not run marcar.
  QX2004RotinasBase::AjustarImagem(LblFundoIcon, ImgIcon);
  QX2004RotinasBase::AjustarImagem(lblFundoImg, ImgLis);
  QX2004RotinasBase::AjustarImagem(lblFundoLogo, ImgLogo);
  // Two entries cover all numbers: 3 and below select the first, above 3 the second. Saving writes
  // back 3 or 4, so a listing stored as 2 becomes 3 and one stored as 7 becomes 4.
  ListVersao->setCurrentIndex(m_Lista->VerListagem() <= 3 ? 0 : 1);
  for (QWidget* w : findChildren<QWidget*>()) w->setEnabled(true);
  OKButton->setVisible(true);
}

// ---- pictures ----------------------------------------------------------------------------------------

void frm2004ListaValidar::marcar(QCheckBox* caixa, QLabel* imagem, const QPixmap& copia, QWidget* fundo) {
  // Clearing the box drops the chosen picture for the default one. Ticking it again does not bring
  // the choice back: the label's picture stays as it is and is what would be saved.
  if (!caixa->isChecked()) imagem->setPixmap(copia);
  QX2004RotinasBase::AjustarImagem(fundo, imagem);
}

void frm2004ListaValidar::EscolherImagem(int tipo) {
  QString ficheiro, titulo;
  // The first filter is the one selected, so icons open on .ico files and the two larger pictures
  // on .gif.
  QString filtro = tipo == 1 ? QStringLiteral("Ficheiros Icons|*.ico|Ficheiros GIF|*.gif|Todos os Ficheiros|*.*")
                             : QStringLiteral("Ficheiros GIF|*.gif|Ficheiros JPG|*.jpg|Todos os Ficheiros|*.*");
  bool soLeitura = false;
  long indice = 1, flags = 0;
  // A cancelled dialog leaves the picture and its box as they were.
  if (!QX2004CommonDlg::DlgAbrirFicheiro(ficheiro, titulo, true, false, soLeitura, false, filtro, indice, QString(),
                                         QString(), QString(), nullptr, flags))
    return;
  // The three choices share one numbering: 1 is the icon, 2 the image, and any other value the
  // author's logo.
  QLabel* imagem = tipo == 1 ? ImgIcon : tipo == 2 ? ImgLis : ImgLogo;
  QWidget* fundo = tipo == 1 ? static_cast<QWidget*>(LblFundoIcon) : tipo == 2 ? lblFundoImg : lblFundoLogo;
  QCheckBox* caixa = tipo == 1 ? chkIcon : tipo == 2 ? chkImg : ChkLogo;
  try {
    QImageReader leitor(ficheiro);
    const QImage lida = leitor.read();
    // QImageReader reports failure with a null image and not with an exception. Raising here sends
    // both kinds of failure to the one message below, before the label has been touched.
    if (lida.isNull()) qx::vb::Raise(481, QStringLiteral("Imagem inválida: ") + leitor.errorString());
    imagem->setPixmap(QPixmap::fromImage(lida));
  } catch (const std::exception&) {
    QX2004RotinasBase::MostrarErro(QStringLiteral("Ficheiro ou Tipo Inválido "), 0);
    return;
  }
  QX2004RotinasBase::AjustarImagem(fundo, imagem);
  // Ticked last, so that marcar finds the box set and the new picture already in place, and does
  // not put the default back.
  caixa->setChecked(true);
}

// ---- OK -------------------------------------------------------------------------------------------------

void frm2004ListaValidar::RemoverImagens() {
  if (!m_grid) return;
  // each step goes on when it fails (a style that was missing, one the grid refused)
  for (const char* e : kEstilos) {
    // Each removal has its own try, so a style that is missing does not keep the other two from
    // being removed.
    try {
      m_grid->FormatStyles().Remove(QString::fromLatin1(e));
    } catch (...) {
    }
  }
  // The styles are added again empty. That clears the pictures whose boxes are now off, and gives
  // GravarPropriedades a style to fill for those that are on.
  for (const char* e : kEstilos) {
    try {
      m_grid->FormatStyles().Add(QString::fromLatin1(e));
    } catch (...) {
    }
  }
}

void frm2004ListaValidar::GravarPropriedades() {
  if (m_Lista) {
    m_Lista->setAutorCopyright(EcrTxt0->text());
    m_Lista->setAutorNome(EcrTxt1->text());
    // TextoCaixa is the counterpart of ColocarTexto, which filled this box at opening.
    m_Lista->setObservacoes(TextoEditores::TextoCaixa(EcrTxt2));
    m_Lista->setEditavel(chkEdit->isChecked());
    m_Lista->setEditaSQL(chkSQL->isChecked());
    m_Lista->setAutoVer(ChkAutoVer->isChecked() ? 1 : 0);
    m_Lista->setAutoVerDisable(ChkAutoVerDisable->isChecked() ? 1 : 0);
  }
  // Must come before the loop below, or it would wipe the pictures just stored. The labels hold
  // their own pixmaps, so nothing the user chose is lost by emptying the styles.
  RemoverImagens();
  const struct {
    QCheckBox* caixa;
    const char* estilo;
    QLabel* imagem;
  } figuras[] = {{chkIcon, "ICON", ImgIcon}, {chkImg, "IMAGEM", ImgLis}, {ChkLogo, "LOGO", ImgLogo}};
  for (const auto& f : figuras) {
    const bool tem = f.caixa->isChecked();
    if (m_Lista) {
      // The row is recognised by its check box, as each flag has a setter of its own. The flag is
      // written for a clear box too, which turns off a picture the listing had before.
      if (f.caixa == chkIcon) m_Lista->setTemIcon(tem);
      else if (f.caixa == chkImg) m_Lista->setTemImagem(tem);
      else m_Lista->setTemLogotipo(tem);
    }
    // A clear box leaves its style empty, as RemoverImagens made it. Without a grid the flags
    // above are still written.
    if (!tem || !m_grid) continue;
    try {
      // What is stored is the picture now in the label, whether it came from the grid, the stock
      // list, a file or the default. A failure here is passed over, so the remaining pictures are
      // still saved.
      m_grid->FormatStyles().Item(QString::fromLatin1(f.estilo))
          .setPicture(qx::grid::Picture::FromImage(f.imagem->pixmap().toImage()));
    } catch (...) {
    }
  }
  // Index 0 is stored as 3 and index 1 as 4, matching the test in LerPropriedades.
  if (m_Lista) m_Lista->setVerListagem(short(ListVersao->currentIndex() + 3));
  bOk = true;
  // Hiding the dialog ends exec() but does not set an accepted result, so bOk, and not the value
  // exec() returns, tells the caller that the user confirmed.
  hide();
}
