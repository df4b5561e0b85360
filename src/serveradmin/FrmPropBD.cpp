/*
 * A modal dialog that shows the properties of one database on three tabs and can write a text
 * report of its indexes. The constructor only builds the widgets; Form_Load then resets them and
 * calls MostrarPropriedades, which reads the database through a ClsPropBD and copies its values
 * into the fields. NomeBD and AdoCn have to be set before Form_Load, and the report uses the same
 * two. Values edited in the fields are not sent back to the server by these methods. The frame of
 * the current tab alone is enabled, tracked by m_separador.
 */
#include "serveradmin/FrmPropBD.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "common/MainWindowServices.h"
#include "common/Principal.h"
#include "common/QX2004RotinasBase_Mensagens.h"
#include "common/QX2004RotinasBase_SQL.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/desktop/Help.h"
#include "platform/desktop/ImageList.h"
#include "platform/desktop/SettingsStore.h"
#include "platform/vb/Ansi.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Format.h"
#include "platform/vb/RuntimeError.h"
#include "serveradmin/qx2004ComumAdmSQL.h"

namespace {

// A section header: bold yellow text on an olive band, with a thin rule under it.
QWidget* cabecalho(const QString& texto, QWidget* pai) {
  auto* w = new QWidget(pai);
  auto* v = new QVBoxLayout(w);
  v->setContentsMargins(0, 4, 0, 0);
  v->setSpacing(1);
  auto* l = new QLabel(texto, w);
  QFont f = l->font();
  f.setBold(true);
  l->setFont(f);
  l->setAutoFillBackground(true);
  l->setStyleSheet(QStringLiteral("background-color: rgb(128,128,0); color: rgb(255,255,0); padding: 1px;"));
  // Keeps the coloured band as wide as its text, while the rule below it stretches across the
  // page.
  l->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
  auto* regra = new QFrame(w);
  regra->setFrameShape(QFrame::HLine);
  regra->setFrameShadow(QFrame::Sunken);
  v->addWidget(l);
  v->addWidget(regra);
  return w;
}

// An empty label for a value that Form_Load fills in later; its text can be selected with the
// mouse for copying.
QLabel* valor(QWidget* pai, const char* nome) {
  auto* l = new QLabel(pai);
  l->setObjectName(QLatin1String(nome));
  l->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return l;
}

// The pattern forces two decimals and groups the thousands, but asks for no digit before the
// decimal point.
QString megas(const qx::vb::Currency& v) { return qx::vb::Format(v, QStringLiteral("#,###.00")) + QStringLiteral("MB"); }

// The value typed in a growth field when it lies in 0..max; otherwise the field reads "1".
void limitar(QLineEdit* campo, int maximo) {
  // Val reads the leading number and gives 0 when there is none, so an empty field or plain
  // letters count as 0 and stay as typed. With a maximum of 100, "150" and "-5" both become "1".
  // When this runs from textChanged, setText calls it once more, and "1" passes, so it stops
  // there.
  const double v = qx::vb::Val(campo->text());
  if (v < 0 || v > maximo) campo->setText(QStringLiteral("1"));
}

} // namespace

FrmPropBD::FrmPropBD(QWidget* owner) : QDialog(OwnerOrMainWindow(owner)) {
  setObjectName(QStringLiteral("FrmPropBD"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  setModal(true);

  auto* raiz = new QVBoxLayout(this);
  SSTab1 = new QTabWidget(this);
  SSTab1->setObjectName(QStringLiteral("SSTab1"));
  raiz->addWidget(SSTab1);
  const char* nomes[] = {"Geral", "Ficheiros", "Opções"};
  // The frame inside each page is what gets enabled or disabled, not the page, so the tabs
  // themselves stay selectable. The index in EcrFrmTab has to equal the tab index, because
  // mudarSeparador uses one as the other.
  for (int i = 0; i < 3; ++i) {
    auto* pagina = new QWidget;
    auto* l = new QVBoxLayout(pagina);
    l->setContentsMargins(4, 4, 4, 4);
    EcrFrmTab[i] = new QFrame(pagina);
    EcrFrmTab[i]->setObjectName(QStringLiteral("EcrFrmTab%1").arg(i));
    l->addWidget(EcrFrmTab[i]);
    // The titles are narrow strings with accented letters, so they are decoded explicitly as
    // UTF-8.
    SSTab1->addTab(pagina, QString::fromUtf8(nomes[i]));
  }

  // ---- Geral
  {
    auto* v = new QVBoxLayout(EcrFrmTab[0]);
    v->setContentsMargins(0, 0, 0, 0);
    auto* topo = new QHBoxLayout;
    Image1 = new QLabel(EcrFrmTab[0]);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(qx::desktop::ThemeIcon(QStringLiteral("drive-multidisk")).pixmap(32, 32));
    Image1->setFixedSize(32, 32);
    lblNomeBD = valor(EcrFrmTab[0], "lblNomeBD");
    QFont f = lblNomeBD->font();
    f.setBold(true);
    lblNomeBD->setFont(f);
    topo->addWidget(Image1);
    topo->addWidget(lblNomeBD, 1);
    v->addLayout(topo);
    v->addWidget(cabecalho(QStringLiteral(" Base de Dados"), EcrFrmTab[0]));
    auto* form = new QFormLayout;
    lblsatus = valor(EcrFrmTab[0], "lblsatus");
    lblCreate = valor(EcrFrmTab[0], "lblCreate");
    lblSize = valor(EcrFrmTab[0], "lblSize");
    lblSpaceDisp = valor(EcrFrmTab[0], "lblSpaceDisp");
    lblCollation = valor(EcrFrmTab[0], "lblCollation");
    form->addRow(QStringLiteral("Estado :"), lblsatus);
    form->addRow(QStringLiteral("Criada em :"), lblCreate);
    form->addRow(QStringLiteral("Tamanho :"), lblSize);
    form->addRow(QStringLiteral("Espaço Disponível :"), lblSpaceDisp);
    form->addRow(QStringLiteral("Collation Name :"), lblCollation);
    v->addLayout(form);
    v->addWidget(cabecalho(QStringLiteral(" Seguranças"), EcrFrmTab[0]));
    auto* form2 = new QFormLayout;
    lblBakData = valor(EcrFrmTab[0], "lblBakData");
    form2->addRow(QStringLiteral("Data da Última segurança de Dados :"), lblBakData);
    v->addLayout(form2);
    v->addStretch(1);
  }

  // ---- Ficheiros
  {
    auto* v = new QVBoxLayout(EcrFrmTab[1]);
    v->setContentsMargins(0, 0, 0, 0);
    const char* titulos[] = {" Dados", " Log's de Transações"};
    // Index 0 is the data file and index 1 the log in the three arrays; MostrarPropriedades fills
    // them by the same numbers.
    for (int i = 0; i < 2; ++i) {
      v->addWidget(cabecalho(QString::fromUtf8(titulos[i]), EcrFrmTab[1]));
      auto* form = new QFormLayout;
      TxtNome[i] = new QLineEdit(EcrFrmTab[1]);
      TxtNome[i]->setObjectName(QStringLiteral("TxtNome%1").arg(i));
      TxtDir[i] = new QLineEdit(EcrFrmTab[1]);
      TxtDir[i]->setObjectName(QStringLiteral("TxtDir%1").arg(i));
      for (QLineEdit* e : {TxtNome[i], TxtDir[i]})
        e->setStyleSheet(QStringLiteral("background-color: palette(tool-tip-base); color: palette(tool-tip-text);"));
      TxtSize[i] = new QDoubleSpinBox(EcrFrmTab[1]);
      TxtSize[i]->setObjectName(QStringLiteral("TxtSize%1").arg(i));
      // Sizes are rounded to whole megabytes, so 12.6 shows as 13 MB. The double spin box allows
      // values beyond what the int of a QSpinBox can hold.
      TxtSize[i]->setDecimals(0);
      TxtSize[i]->setRange(0, 1e12);
      TxtSize[i]->setButtonSymbols(QAbstractSpinBox::NoButtons);
      TxtSize[i]->setSuffix(QStringLiteral(" MB"));
      TxtSize[i]->setGroupSeparatorShown(true);
      TxtSize[i]->setMaximumWidth(140);
      form->addRow(QStringLiteral("Nome Físico :"), TxtNome[i]);
      form->addRow(QStringLiteral("Localização :"), TxtDir[i]);
      form->addRow(QStringLiteral("Tamanho :"), TxtSize[i]);
      v->addLayout(form);
    }
    v->addStretch(1);

    // Growth of each file: kept hidden (nothing shows them), with their rules.
    auto crescimento = [&](QCheckBox*& chk, QGroupBox*& fr, QRadioButton* opt[2], QLineEdit*& mb, QLineEdit*& perc,
                           QSpinBox*& upMb, QSpinBox*& upPerc, const QString& sufixo) {
      // The pointers come in by reference, so this one lambda fills the members for both the data
      // file and the log. The check box and the group box belong to the frame but to no layout, so
      // they take up no room on the page.
      chk = new QCheckBox(QStringLiteral("Crescimento Automático"), EcrFrmTab[1]);
      chk->setObjectName(QStringLiteral("chkCr") + sufixo);
      fr = new QGroupBox(EcrFrmTab[1]);
      fr->setObjectName(QStringLiteral("FrCr") + sufixo);
      // Each pair of radio buttons has its own group box as parent, which keeps the choice for the
      // data file independent of the one for the log.
      opt[0] = new QRadioButton(QStringLiteral("Em MBytes"), fr);
      opt[1] = new QRadioButton(QStringLiteral("Em Percentagem "), fr);
      mb = new QLineEdit(fr);
      mb->setObjectName(QStringLiteral("EcrCre") + sufixo + QStringLiteral("MB"));
      perc = new QLineEdit(fr);
      perc->setObjectName(QStringLiteral("EcrCre") + sufixo + QStringLiteral("Perc"));
      upMb = new QSpinBox(fr);
      upMb->setRange(0, 1000);
      upPerc = new QSpinBox(fr);
      upPerc->setRange(0, 100);
      chk->hide();
      fr->hide();
      connect(chk, &QCheckBox::toggled, fr, &QWidget::setVisible);
      // Copies the pointer values at this moment, so the fields and spin boxes must already exist;
      // moving this above their creation would capture unset pointers. The field not chosen is
      // disabled and painted in the window's colour, and the chosen one gets its normal look back.
      auto escolher = [=](bool emMB) {
        for (QWidget* w : {static_cast<QWidget*>(mb), static_cast<QWidget*>(upMb)}) w->setEnabled(emMB);
        for (QWidget* w : {static_cast<QWidget*>(perc), static_cast<QWidget*>(upPerc)}) w->setEnabled(!emMB);
        (emMB ? perc : mb)->setStyleSheet(QStringLiteral("background-color: palette(window);"));
        (emMB ? mb : perc)->setStyleSheet(QString());
      };
      // Changing the choice makes both buttons emit toggled, one off and one on; testing for on
      // makes just the newly chosen one act. Neither is checked at first, so both fields start
      // enabled.
      connect(opt[0], &QRadioButton::toggled, fr, [=](bool on) { if (on) escolher(true); });
      connect(opt[1], &QRadioButton::toggled, fr, [=](bool on) { if (on) escolher(false); });
      // The link runs one way: the spin box writes the field, but typing in the field does not
      // move the spin box.
      connect(upMb, &QSpinBox::valueChanged, mb, [=](int n) { mb->setText(QString::number(n)); });
      connect(upPerc, &QSpinBox::valueChanged, perc, [=](int n) { perc->setText(QString::number(n)); });
      connect(perc, &QLineEdit::textChanged, perc, [=] { limitar(perc, 100); });
    };
    crescimento(chkCrBD, FrCrBD, optCrBD, EcrCreBDMB, EcrCreBDPerc, UpDnBDMB, UpDnBDPerc, QStringLiteral("BD"));
    crescimento(chkCrLog, FrCrLog, optCrLog, EcrCreLogMB, EcrCreLogPerc, UpDnLogMB, UpDnLogPerc, QStringLiteral("Log"));
    // the data file's megabyte field is checked when it loses the focus, the others on every change
    connect(EcrCreBDMB, &QLineEdit::editingFinished, this, [this] { limitar(EcrCreBDMB, 1000); });
    // The check runs at each keystroke: typing 1500 passes at 1, 15 and 150, then turns into "1"
    // at the last digit because it exceeds 1000.
    connect(EcrCreLogMB, &QLineEdit::textChanged, this, [this] { limitar(EcrCreLogMB, 1000); });
  }

  // ---- Opções
  {
    auto* v = new QVBoxLayout(EcrFrmTab[2]);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(2);
    v->addWidget(cabecalho(QStringLiteral("  Acesso"), EcrFrmTab[2]));
    auto* acesso = new QGridLayout;
    Restrict = new QCheckBox(QStringLiteral("Acesso Restrico"), EcrFrmTab[2]);
    Restrict->setObjectName(QStringLiteral("Restrict"));
    // The two access choices exclude each other because they share the frame as parent; another
    // radio button placed directly in that frame would join the group.
    optAcceso[0] = new QRadioButton(QStringLiteral("Membros de db_owner, db_creator or sysadmin"), EcrFrmTab[2]);
    optAcceso[0]->setObjectName(QStringLiteral("optAcceso0"));
    optAcceso[1] = new QRadioButton(QStringLiteral("Mono utilizador"), EcrFrmTab[2]);
    optAcceso[1]->setObjectName(QStringLiteral("optAcceso1"));
    ReadOnly = new QCheckBox(QStringLiteral("Só de Leitura"), EcrFrmTab[2]);
    ReadOnly->setObjectName(QStringLiteral("ReadOnly"));
    acesso->addWidget(Restrict, 0, 0);
    acesso->addWidget(optAcceso[0], 0, 1);
    acesso->addWidget(optAcceso[1], 1, 1);
    acesso->addWidget(ReadOnly, 1, 0);
    v->addLayout(acesso);
    // toggled fires only when the state changes, so MostrarPropriedades also calls acessoRestrito
    // itself.
    connect(Restrict, &QCheckBox::toggled, this, &FrmPropBD::acessoRestrito);

    v->addWidget(cabecalho(QStringLiteral(" Recuperação"), EcrFrmTab[2]));
    auto* rec = new QFormLayout;
    ListModel = new QComboBox(EcrFrmTab[2]);
    ListModel->setObjectName(QStringLiteral("ListModel"));
    ListModel->setEditable(true);
    rec->addRow(QStringLiteral("Modelo :"), ListModel);
    v->addLayout(rec);

    v->addWidget(cabecalho(QStringLiteral(" Configurações "), EcrFrmTab[2]));
    auto* cfg = new QGridLayout;
    // Takes the member pointer by reference and sets it, then places the box by row and column:
    // four rows, two columns.
    auto caixa = [&](QCheckBox*& c, const char* texto, const char* nome, int linha, int coluna) {
      c = new QCheckBox(QString::fromUtf8(texto), EcrFrmTab[2]);
      c->setObjectName(QLatin1String(nome));
      cfg->addWidget(c, linha, coluna);
    };
    caixa(AnsiNull, "ANSI NULL por Defeito", "AnsiNull", 0, 0);
    caixa(Trigers, "Triggers Recursivos", "Trigers", 1, 0);
    caixa(AutoUpdate, "Actualização Automática de Estatísticas", "AutoUpdate", 2, 0);
    caixa(TornPage, "Detecção de Torn Page", "TornPage", 3, 0);
    caixa(AutoClose, "Fechar automáticamente", "AutoClose", 0, 1);
    caixa(AutoStrink, "Redução Automática de Espaço", "AutoStrink", 1, 1);
    caixa(AutoCreate, "Criação automatica de Estatísticas", "AutoCreate", 2, 1);
    caixa(UseAspas, "Utiliza identificadores entre aspas", "UseAspas", 3, 1);
    v->addLayout(cfg);

    v->addWidget(cabecalho(QStringLiteral(" Compatibilidade"), EcrFrmTab[2]));
    auto* comp = new QFormLayout;
    ListCompatibilidade = new QComboBox(EcrFrmTab[2]);
    ListCompatibilidade->setObjectName(QStringLiteral("ListCompatibilidade"));
    ListCompatibilidade->setEditable(true);
    comp->addRow(QStringLiteral("Modelo :"), ListCompatibilidade);
    v->addLayout(comp);
    v->addStretch(1);
  }

  // ---- buttons under the tabs: "Gerar Index's" at the left, "Cancelar" at the right
  auto* botoes = new QHBoxLayout;
  Botao[3] = new QPushButton(QStringLiteral("Gerar Index's"), this);
  Botao[3]->setObjectName(QStringLiteral("Botao3"));
  Botao[2] = new QPushButton(QStringLiteral("Cancelar"), this);
  Botao[2]->setObjectName(QStringLiteral("Botao2"));
  // In a dialog, push buttons are auto-default unless told otherwise, and Enter in a field would
  // then press one of them and start the report or close the window.
  for (QPushButton* b : {Botao[3], Botao[2]}) b->setAutoDefault(false);
  botoes->addWidget(Botao[3]);
  botoes->addStretch(1);
  botoes->addWidget(Botao[2]);
  raiz->addLayout(botoes);
  connect(Botao[3], &QPushButton::clicked, this, [this] { GerarFicheiroIndex(); });
  connect(Botao[2], &QPushButton::clicked, this, &QDialog::reject);
  // Connected after the pages are in place, because adding the first tab already emits
  // currentChanged, before Form_Load has set m_separador.
  connect(SSTab1, &QTabWidget::currentChanged, this, &FrmPropBD::mudarSeparador);
  // a fixed dialog of the design's size, or larger where a page's labels need more room to show whole
  setFixedSize(sizeHint().expandedTo(QSize(526, 370)));
}

FrmPropBD::~FrmPropBD() = default;

void FrmPropBD::Form_Load() {
  setWindowTitle(QStringLiteral("Propriedades de ") + NomeBD);
  ListModel->clear();
  // The order matters: MostrarPropriedades selects the entry by the number from RecoverModelInt,
  // so position 0 has to stay "Simple" and position 3 "Desconhecido".
  ListModel->addItems({QStringLiteral("Simple"), QStringLiteral("BulkLogged"), QStringLiteral("Full"),
                       QStringLiteral("Desconhecido")});
  ListCompatibilidade->clear();
  // This emits currentChanged only if another tab was current. The lines below therefore set the
  // tab number and the three frames outright, so the state is the same on a first load and on a
  // repeated one.
  SSTab1->setCurrentIndex(0);
  m_separador = 0;
  EcrFrmTab[0]->setEnabled(true);
  EcrFrmTab[1]->setEnabled(false);
  EcrFrmTab[2]->setEnabled(false);
  MostrarPropriedades();
}

// Disables the old frame before enabling the new one, so a call with the tab already current still
// leaves it enabled. The number has to be 0 to 2, as it indexes EcrFrmTab directly.
void FrmPropBD::mudarSeparador(int separador) {
  EcrFrmTab[m_separador]->setEnabled(false);
  EcrFrmTab[separador]->setEnabled(true);
  m_separador = separador;
}

// Changes only whether the two choices can be used; the one selected stays selected.
void FrmPropBD::acessoRestrito(bool ligado) {
  optAcceso[0]->setEnabled(ligado);
  optAcceso[1]->setEnabled(ligado);
}

void FrmPropBD::MostrarPropriedades() {
  // A fresh object for each load, so no value from a previous database remains. The connection has
  // to be given before GetInfoBD, and the object stays in m_prop after this method returns.
  m_prop = std::make_unique<ClsPropBD>();
  m_prop->setAdoCn(AdoCn);
  m_prop->GetInfoBD(NomeBD);
  const ClsPropBD& p = *m_prop;

  lblNomeBD->setText(NomeBD);
  lblsatus->setText(p.EstadoInfo());
  lblCreate->setText(p.CriadaEm());
  lblSize->setText(megas(p.TamanhoMB()));
  lblSpaceDisp->setText(megas(p.LivreMB()));
  lblCollation->setText(p.CollationName());
  lblBakData->setText(p.LastBackupData());

  TxtNome[0]->setText(p.LogicalNameData());
  TxtDir[0]->setText(p.NameFileData());
  TxtSize[0]->setValue(p.TamanhoDataMB().ToDouble());
  TxtNome[1]->setText(p.LogicalNameLog());
  TxtDir[1]->setText(p.NameFileLog());
  TxtSize[1]->setValue(p.TamanhoLogMB().ToDouble());

  ReadOnly->setChecked(p.ReadOnly());
  AnsiNull->setChecked(p.ColumnsNullByDefault());
  Trigers->setChecked(p.RecursiveTriggers());
  AutoUpdate->setChecked(p.AutoUpdateStats());
  TornPage->setChecked(p.TornPageDetection());
  AutoClose->setChecked(p.AutoClose());
  AutoStrink->setChecked(p.AutoShrink());
  AutoCreate->setChecked(p.AutoCreateStats());
  UseAspas->setChecked(p.QuoteDelimiter());

  if (p.SingleUser() || p.RestrictUser()) {
    Restrict->setChecked(true);
    acessoRestrito(true);
    // Restricted access wins if both flags are set: it selects choice 0, while single user alone
    // selects choice 1.
    optAcceso[p.RestrictUser() ? 0 : 1]->setChecked(true);
  } else {
    Restrict->setChecked(false);
    // Needed on a first load: the box is already unchecked, so setChecked emits nothing and the
    // two choices would stay enabled.
    acessoRestrito(false);
    optAcceso[1]->setChecked(true);
  }

  ListModel->setCurrentIndex(p.RecoverModelInt());
  ListCompatibilidade->addItem(QStringLiteral("Nivel ") + p.CurrentCompatibility());
  // Adding the first item to an empty combo box selects it; this clears the selection, so the
  // level is in the drop-down while the box itself starts blank. Form_Load empties the list
  // beforehand, otherwise the level would be added again on each load.
  ListCompatibilidade->setCurrentIndex(-1);
}

// Control characters and those Windows refuses in file names become "_", so the name cannot point
// to another folder: "A/B:C" gives "A_B_C_INDEX.txt". Databases whose names differ only in such
// characters share one report file.
QString FrmPropBD::FicheiroIndex(const QString& nomeBD) {
  QString nome = nomeBD;
  for (QChar& c : nome)
    if (c.unicode() < 32 || QStringLiteral("\\/:*?\"<>|").contains(c)) c = QLatin1Char('_');
  return QDir(qx::desktop::ProgramFolder()).filePath(nome + QStringLiteral("_INDEX.txt"));
}

// Returns true once the report is in place. A failure thrown as a std::exception ends in one
// message naming the file and a false result, without passing on to the caller.
bool FrmPropBD::GerarFicheiroIndex() {
  const QString regra(80, QLatin1Char('-'));
  const QString caminho = FicheiroIndex(NomeBD);
  try {
    // Raised inside the try, so a missing connection is reported in the same way as a failed query
    // or write.
    if (!AdoCn) qx::db::raise(qx::db::Error(qx::db::Error::NotOpen, QStringLiteral("Sem ligação ao servidor.")));
    qx::db::Connection& cn = *AdoCn;
    // the whole report is written aside and replaces the earlier one only when complete
    QSaveFile ficheiro(caminho);
    // Makes open fail when no temporary file can be created, instead of writing over the earlier
    // report directly.
    ficheiro.setDirectWriteFallback(false);
    // Opened before the USE below, so a path that cannot be written ends the work before the
    // connection's current database is changed.
    if (!ficheiro.open(QIODevice::WriteOnly)) qx::vb::Raise(qx::vb::ErrPathFileAccess);
    auto linha = [&](const QString& t) {
      const QByteArray b = qx::vb::ToAnsi(t) + QByteArrayLiteral("\r\n");
      if (ficheiro.write(b) != b.size()) qx::vb::Raise(qx::vb::ErrPathFileAccess);
    };

    // Built before the USE and destroyed on leaving the try block, by success or by exception.
    // That happens before either message is shown, so the connection is not held in this state
    // while the user reads it.
    qx2004ComumAdmSQL::VoltarMaster voltar(cn);
    // The catalogue views and OBJECT_NAME in the queries below resolve in the connection's current
    // database, so this has to come first.
    cn.Execute(QStringLiteral("USE ") + qx2004ComumAdmSQL::Identificador(NomeBD));
    linha(QStringLiteral("VALDRAKONI, LDA"));
    linha(regra);
    linha(QStringLiteral("DATABASE:") + NomeBD);
    linha(regra);
    linha(QStringLiteral("LISTA DE TABELAS E RESPECTIVOS INDEX'S"));

    // The names are read in full and the recordset goes out of scope before the loop opens another
    // one per table on the same connection.
    QStringList tabelas;
    {
      qx::db::Recordset rs;
      // Names beginning with AC or Z are left out. INFORMATION_SCHEMA.TABLES lists views as well,
      // so a view without indexes appears as a bare name.
      rs.Open(QStringLiteral("SELECT TABLE_NAME FROM INFORMATION_SCHEMA.TABLES ") +
                  QStringLiteral(" WHERE TABLE_NAME NOT LIKE 'AC%' AND TABLE_NAME NOT LIKE 'Z%'") +
                  QStringLiteral(" ORDER BY TABLE_NAME"),
              cn, qx::db::adOpenForwardOnly, qx::db::adLockReadOnly);
      while (rs.State() == qx::db::adStateOpen && !rs.Eof()) {
        tabelas << rs.Value(0).toString();
        rs.MoveNext();
      }
    }
    for (const QString& t : tabelas) {
      const QString nome = t.trimmed();
      linha(regra);
      linha(nome);
      qx::db::Recordset rs;
      // Gives one row per index column. The grouping below depends on the order: INDID keeps the
      // rows of an index together and KEYNO puts its columns in key order. Entries with no data
      // pages are filtered out, so a table left with none prints just its name.
      rs.Open(QStringLiteral("SELECT I.NAME, COL_NAME(I.ID, K.COLID) AS X, I.OrigFillFactor, I.INDID") +
                  QStringLiteral(" FROM sysindexes AS I INNER JOIN SYSINDEXKEYS AS K ON I.ID = K.ID AND I.INDID = K.INDID") +
                  QStringLiteral(" WHERE I.DPAGES > 0 AND OBJECT_NAME(I.ID) = ") + QX2004RotinasBase::FormatarUnicodeSQL(nome) +
                  QStringLiteral(" ORDER BY I.ID, I.INDID, K.KEYNO"),
              cn, qx::db::adOpenForwardOnly, qx::db::adLockReadOnly);
      QString indice, cabeca;
      QStringList colunas;
      // Writes the index gathered so far, and nothing while indice is still null, that is, before
      // the first row.
      auto escreverIndice = [&] {
        if (!indice.isNull()) linha(cabeca + colunas.join(QLatin1Char(',')) + QLatin1Char(')'));
      };
      while (rs.State() == qx::db::adStateOpen && !rs.Eof()) {
        const QString n = rs.Value(QStringLiteral("NAME")).toString();
        // A new name closes the previous index and starts the next. Rows (PK, A), (PK, B), (IX, C)
        // with numbers 1 and 2 and fill factors 0 and 90 give "1(0) -PK(A,B)" and "2(90) -IX(C)",
        // each after 20 blanks.
        if (indice.isNull() || n != indice) {
          escreverIndice();
          indice = n;
          colunas.clear();
          // Number and fill factor belong to the index, not the column, so they are taken from its
          // first row only.
          cabeca = QString(20, QLatin1Char(' ')) + QString::number(rs.Value(QStringLiteral("INDID")).toLongLong()) +
                   QLatin1Char('(') + QString::number(rs.Value(QStringLiteral("OrigFillFactor")).toLongLong()) +
                   QStringLiteral(") -") + n + QLatin1Char('(');
        }
        colunas << rs.Value(QStringLiteral("X")).toString();
        rs.MoveNext();
      }
      // The loop writes an index when the next one begins, so the last one is still pending here.
      escreverIndice();
    }
    linha(regra);
    // Until this succeeds the earlier report is untouched; an exception before it destroys the
    // QSaveFile uncommitted, which discards the new text.
    if (!ficheiro.commit()) qx::vb::Raise(qx::vb::ErrPathFileAccess);
  } catch (const std::exception&) {
    // The message gives the path but not the text of the exception.
    QX2004RotinasBase::MostrarErro(QStringLiteral("FALHA AO GERAR O FICHEIRO DE INDEX'S ") + caminho, 0);
    return false;
  }
  QX2004RotinasBase::MostrarMensagem(QStringLiteral("Escrita de Ficheiro concluída"), QX2004RotinasBase::TituloEmpresa, 1, 0,
                                     nullptr, -1, -1);
  return true;
}

void FrmPropBD::keyPressEvent(QKeyEvent* event) {
  // Esc presses "Gerar Index's", the window's cancel button: it writes the report and closes nothing.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    Botao[3]->click();
    // Returning here keeps the key from QDialog, whose own handling of Esc would close the window.
    // Other keys, and Esc with a modifier, are passed on below.
    return;
  }
  QDialog::keyPressEvent(event);
}

bool FrmPropBD::event(QEvent* event) {
  // Set again on each activation, so the help file is this one whenever the user comes back to the
  // window. The event still goes on to QDialog, which needs it for its own handling.
  if (event->type() == QEvent::WindowActivate) qx::desktop::SetCurrentHelpFile(Principal::FicheiroAjuda);
  return QDialog::event(event);
}
