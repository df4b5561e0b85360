/*
 * Lets the user browse folders for .znv listing files, shows the header of the one clicked and
 * writes the selected ones into the listings table. Changing folder goes through setPasta, which
 * refills both lists. The preview and the import both read a file with lerFicheiro, which leaves
 * the design in GridEX1 and its properties in m_prop; the display and the database write work from
 * these, so a read must come before them. The opener has to set AdoCn first, and the table name
 * and the menu and screen lists are loaded when the dialog is first shown.
 */
#include "listings/catalogue/frm2004ListaImport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStorageInfo>
#include <QVBoxLayout>

#include "common/MainWindowServices.h"
#include "common/Principal.h"
#include "common/QX2004CommonDlg.h"
#include "common/QX2004RotinasBase_Aplicacao.h"
#include "common/QX2004RotinasBase_Mensagens.h"
#include "gridviews/ConvencoesGrelha.h"
#include "listings/model/cls2004ListaProp.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/desktop/Help.h"

using namespace QX2004RotinasBase;

namespace {

// Shown in the text fields and the status when a file can't be imported, so that values from an
// earlier file don't stay on screen.
const QString kNaoDisponivel = QStringLiteral("#N/D#");
// Green marks a listing that could be read, red a file that is unreadable or out of range, and
// grey an unknown format or a listing without a number.
const QString kVerde = QStringLiteral("QLabel { color: black; font-weight: bold; background: #00c000; }");
const QString kVermelho = QStringLiteral("QLabel { color: white; font-weight: normal; background: red; }");
const QString kCinza = QStringLiteral("QLabel { color: white; font-weight: bold; background: palette(button); }");

// A count as "####" writes it: its digits, nothing for 0.
QString contagem(int n) { return n == 0 ? QString() : QString::number(n); }

QLabel* rotulo(const QString& texto, QWidget* pai) {
  auto* l = new QLabel(texto, pai);
  l->setFrameShape(QFrame::Panel);
  l->setFrameShadow(QFrame::Sunken);
  return l;
}

} // namespace

// Builds the widgets and their connections only. AdoCn isn't set yet at this point, so anything
// that depends on the application's data waits for showEvent.
frm2004ListaImport::frm2004ListaImport(QWidget* parent) : QDialog(OwnerOrMainWindow(parent)) {
  setObjectName(QStringLiteral("frm2004ListaImport"));
  setWindowTitle(Titulo);
  setModal(true);
  auto* raiz = new QGridLayout(this);

  auto* esquerda = new QVBoxLayout;
  ecrDrive = new QComboBox(this);
  ecrDrive->setObjectName(QStringLiteral("ecrDrive"));
  lblPasta = new QLabel(this);
  lblPasta->setWordWrap(true);
  EcrDir = new QListWidget(this);
  EcrDir->setObjectName(QStringLiteral("EcrDir"));
  esquerda->addWidget(ecrDrive);
  esquerda->addWidget(lblPasta);
  esquerda->addWidget(EcrDir, 1);
  raiz->addLayout(esquerda, 0, 0);
  EcrFile = new QListWidget(this);
  EcrFile->setObjectName(QStringLiteral("EcrFile"));
  // Several files can be selected for one import, while the preview follows the current one.
  EcrFile->setSelectionMode(QAbstractItemView::ExtendedSelection);
  raiz->addWidget(EcrFile, 0, 1);

  frCabecalho = new QFrame(this);
  frCabecalho->setObjectName(QStringLiteral("frCabecalho"));
  frCabecalho->setFrameShape(QFrame::StyledPanel);
  auto* c = new QGridLayout(frCabecalho);
  lblTitulo = new QLabel(frCabecalho);
  lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
  lblTitulo->setStyleSheet(QStringLiteral("QLabel { font-weight: bold; color: palette(highlighted-text); background: palette(highlight); }"));
  c->addWidget(lblTitulo, 0, 0, 1, 6);
  EcrNum = new QLineEdit(frCabecalho);
  EcrNum->setObjectName(QStringLiteral("EcrNum"));
  for (int i = 0; i < 4; ++i) {
    text1[i] = new QLineEdit(frCabecalho);
    text1[i]->setObjectName(QStringLiteral("text1(%1)").arg(i));
  }
  EcrData = new QDateEdit(frCabecalho);
  EcrData->setObjectName(QStringLiteral("EcrData"));
  EcrData->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
  EcrForm = new QComboBox(frCabecalho);
  EcrForm->setObjectName(QStringLiteral("EcrForm"));
  EcrMenu = new QComboBox(frCabecalho);
  EcrMenu->setObjectName(QStringLiteral("EcrMenu"));
  c->addWidget(rotulo(QStringLiteral(" Nº"), frCabecalho), 1, 0);
  c->addWidget(EcrNum, 1, 1);
  c->addWidget(rotulo(QStringLiteral(" Versão "), frCabecalho), 1, 2);
  c->addWidget(text1[0], 1, 3);
  c->addWidget(rotulo(QStringLiteral(" De"), frCabecalho), 1, 4);
  c->addWidget(EcrData, 1, 5);
  c->addWidget(rotulo(QStringLiteral("   Ecrã de "), frCabecalho), 2, 0);
  c->addWidget(EcrForm, 2, 1, 1, 2);
  c->addWidget(rotulo(QStringLiteral(" Referente a"), frCabecalho), 2, 3);
  c->addWidget(text1[1], 2, 4, 1, 2);
  c->addWidget(rotulo(QStringLiteral("   Menu de "), frCabecalho), 3, 0);
  c->addWidget(EcrMenu, 3, 1, 1, 2);
  c->addWidget(rotulo(QStringLiteral(" Sub Tema :"), frCabecalho), 3, 3);
  c->addWidget(text1[2], 3, 4, 1, 2);
  c->addWidget(rotulo(QStringLiteral("Nome Menu  "), frCabecalho), 4, 0);
  c->addWidget(text1[3], 4, 1, 1, 5);
  lblStatus = new QLabel(frCabecalho);
  lblStatus->setObjectName(QStringLiteral("lblStatus"));
  lblStatus->setAlignment(Qt::AlignCenter);
  c->addWidget(lblStatus, 5, 0, 1, 6);
  // The header fields only display what the file holds; the import takes its values from m_prop,
  // never from these widgets.
  frCabecalho->setEnabled(false);
  raiz->addWidget(frCabecalho, 1, 0, 1, 2);

  Barra = new QProgressBar(this);
  Barra->setObjectName(QStringLiteral("Barra"));
  Barra->hide();
  raiz->addWidget(Barra, 2, 0, 1, 2);

  auto* baixo = new QHBoxLayout;
  optImp[0] = new QRadioButton(QStringLiteral("Importar as Seleccionadas"), this);
  optImp[1] = new QRadioButton(QStringLiteral("Importar só as novas das seleccionadas"), this);
  // Importing only new listings is the default, so replacing an existing one takes a deliberate
  // choice.
  optImp[1]->setChecked(true);
  chkConf = new QCheckBox(QStringLiteral("Confirmar"), this);
  chkConf->setChecked(true);
  OKButton = new QPushButton(QStringLiteral("Importar"), this);
  OKButton->setObjectName(QStringLiteral("OKButton"));
  OKButton->setDefault(true);
  CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
  CancelButton->setObjectName(QStringLiteral("CancelButton"));
  auto* opcoes = new QVBoxLayout;
  opcoes->addWidget(optImp[0]);
  opcoes->addWidget(optImp[1]);
  baixo->addLayout(opcoes);
  baixo->addWidget(chkConf);
  baixo->addStretch(1);
  baixo->addWidget(OKButton);
  baixo->addWidget(CancelButton);
  raiz->addLayout(baixo, 3, 0, 1, 2);
  // Integer arithmetic: 563 + 60 by 334 + 90, a fixed window of 623 by 424 pixels.
  setFixedSize(8445 / 15 + 60, 5010 / 15 + 90);

  // activated is sent only when the user picks an entry. setPasta also moves the index, and with
  // currentIndexChanged that would call MudarDrive and jump to the root of the volume.
  connect(ecrDrive, qOverload<int>(&QComboBox::activated), this, &frm2004ListaImport::MudarDrive);
  connect(EcrDir, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    // The name is copied out of the item before setPasta clears the list and deletes it. An entry
    // of ".." in /data/lists gives /data/lists/.., which setPasta reduces to /data.
    setPasta(QDir(m_pasta).absoluteFilePath(item->data(Qt::UserRole).toString()));
  });
  connect(EcrFile, &QListWidget::itemClicked, this, &frm2004ListaImport::VerificarFicheiro);
  connect(OKButton, &QPushButton::clicked, this, [this] {
    // Both buttons stay disabled during the run, because its message boxes process events and a
    // second import or a cancel could otherwise start in the middle.
    OKButton->setEnabled(false);
    CancelButton->setEnabled(false);
    ImportarSeleccionadas();
    OKButton->setEnabled(true);
    CancelButton->setEnabled(true);
  });
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
  ConvencoesGrelha::Instalar(this);

  // the drives: the roots of the mounted volumes, the system's root first
  QStringList raizes{QDir::rootPath()};
  // Volumes that aren't ready are left out, and the system root isn't added twice.
  for (const QStorageInfo& v : QStorageInfo::mountedVolumes())
    if (v.isValid() && v.isReady() && !raizes.contains(v.rootPath())) raizes << v.rootPath();
  ecrDrive->addItems(raizes);
}

// Defined here because deleting through the unique_ptr m_prop needs the full type of
// cls2004ListaProp.
frm2004ListaImport::~frm2004ListaImport() = default;

void frm2004ListaImport::showEvent(QShowEvent* e) {
  // The setup runs once, so showing the dialog again keeps the folder and the lists.
  if (!m_carregada) {
    m_carregada = true;
    try {
      // A folder set before the dialog is shown is kept. An error here is swallowed so that the
      // dialog still opens and the user can choose another folder.
      if (m_pasta.isEmpty()) setPasta(QDir::currentPath());
    } catch (...) {
    }
    m_driveLembrado = ecrDrive->currentText();
    m_prop = std::make_unique<cls2004ListaProp>();
    m_tabela = QX2004CommonDlg::NomeTabelaListagens();
    // lerFicheiro checks a file's menu and screen against the number of entries in these lists. If
    // they were empty, every file would count as unreadable.
    PreencherMenusEcras();
  }
  QDialog::showEvent(e);
}

void frm2004ListaImport::PreencherMenusEcras() {
  CarregarMenusAplicacao(EcrMenu);
  CarregarEcransAplicacao(EcrForm);
}

// ================================================================================ browsing

void frm2004ListaImport::setPasta(const QString& pasta) {
  m_pasta = QDir(pasta).absolutePath();
  // the drive list shows the volume the folder lies on
  int melhor = -1, comprimento = -1;
  // The longest matching root wins. For /mnt/usb/lists both / and /mnt/usb match, and the second
  // is chosen because it has more characters. If no root matches, the selection stays as it is.
  for (int i = 0; i < ecrDrive->count(); ++i) {
    const QString r = ecrDrive->itemText(i);
    if (m_pasta.startsWith(r) && r.size() > comprimento) {
      melhor = i;
      comprimento = int(r.size());
    }
  }
  if (melhor >= 0) ecrDrive->setCurrentIndex(melhor);
  listarPasta();
}

void frm2004ListaImport::MudarDrive() {
  const QString drive = ecrDrive->currentText();
  const QDir d(drive);
  // An unreadable drive puts the selection back on the last drive accepted, and the folder shown
  // doesn't change.
  if (!d.exists() || !d.isReadable()) {
    MostrarMensagem(QStringLiteral("DRIVE SELECCIONADO É INVÁLIDO."), windowTitle(), 4);
    ecrDrive->setCurrentIndex(ecrDrive->findText(m_driveLembrado));
    return;
  }
  m_driveLembrado = drive;
  setPasta(drive);
}

void frm2004ListaImport::listarPasta() {
  lblPasta->setText(QDir::toNativeSeparators(m_pasta));
  EcrDir->clear();
  EcrFile->clear();
  const QDir d(m_pasta);
  // A root has no parent, so it gets no ".." entry.
  if (!d.isRoot()) {
    auto* acima = new QListWidgetItem(QStringLiteral(".."), EcrDir);
    acima->setData(Qt::UserRole, QStringLiteral(".."));
  }
  for (const QString& s : d.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase)) {
    // The brackets are only for display; the real folder name is kept in UserRole, where the click
    // handler reads it.
    auto* item = new QListWidgetItem(QStringLiteral("[") + s + QStringLiteral("]"), EcrDir);
    item->setData(Qt::UserRole, s);
  }
  // listing files in any letter case
  for (const QString& f : d.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase))
    if (f.endsWith(QStringLiteral(".znv"), Qt::CaseInsensitive)) EcrFile->addItem(f);
}

// ================================================================================ reading a file

frm2004ListaImport::Leitura frm2004ListaImport::lerFicheiro(const QString& nome) {
  try {
    // GridEX1 is shared by all reads. Clearing it first keeps parts of the previous file's design
    // from mixing with this one.
    GridEX1.Reset();
    GridEX1.LoadLayoutFile(QDir(m_pasta).filePath(nome));
    m_prop = std::make_unique<cls2004ListaProp>();  // each file is judged on what it holds
    const bool lida = m_prop->LoadDadosListagem(GridEX1);
    // With 6 menus only 0 to 5 are accepted, and the same goes for screens. mostrarListagem uses
    // both values as list indexes without checking again. This test comes before the format test,
    // so a file failing both is reported as unreadable.
    if (m_prop->menu() < 0 || m_prop->menu() >= EcrMenu->count() || m_prop->EcraDestino() < 0 ||
        m_prop->EcraDestino() >= EcrForm->count())
      return Leitura::Ilegivel;
    // a design whose SQL could not be read is never written back
    if (!lida || m_prop->SQLIlegivel()) return Leitura::FormatoDesconhecido;
    // Lida doesn't promise a usable number: callers still have to turn away a listing numbered
    // below 1.
    return Leitura::Lida;
  } catch (const std::exception&) {
    return Leitura::Ilegivel;
  }
}

// Sets the number to itself and counts the rows affected: 1 or more if listing 120 is there, 0 if
// not. The data doesn't change. A database error is thrown to the caller, and both callers catch
// it.
bool frm2004ListaImport::existe(qint32 numero) {
  const QString n = QString::number(numero);
  return AdoCn->Execute(QStringLiteral("UPDATE ") + m_tabela + QStringLiteral(" SET NumListagem = ") + n +
                        QStringLiteral(" WHERE NumListagem = ") + n) > 0;
}

// Fills the header with neutral values and takes nothing from m_prop, which may be half read.
void frm2004ListaImport::mostrarInvalido(const QString& titulo, const QString& cores) {
  lblTitulo->setText(titulo);
  EcrNum->setText(QStringLiteral("0"));
  for (QLineEdit* t : text1) t->setText(kNaoDisponivel);
  EcrData->setDate(Principal::DataHoje);
  // The first entry is chosen, or none (-1) when the list is empty.
  EcrForm->setCurrentIndex(EcrForm->count() > 0 ? 0 : -1);
  EcrMenu->setCurrentIndex(EcrMenu->count() > 0 ? 0 : -1);
  lblStatus->setText(kNaoDisponivel);
  lblStatus->setStyleSheet(cores);
}

// Call only after lerFicheiro has returned Lida, since the menu and screen indexes were checked
// there. The status is green even when the number already exists, because such a listing can still
// be imported as a replacement.
void frm2004ListaImport::mostrarListagem(const QString& estado) {
  const cls2004ListaProp& p = *m_prop;
  lblTitulo->setText(p.Titulo());
  EcrNum->setText(QString::number(p.Numero()));
  text1[0]->setText(p.Versao());
  EcrData->setDate(p.DATA());
  EcrForm->setCurrentIndex(p.EcraDestino());
  text1[1]->setText(p.Referente());
  EcrMenu->setCurrentIndex(p.menu());
  text1[2]->setText(p.SubGrupo());
  text1[3]->setText(p.NomeMenu());
  lblStatus->setText(estado);
  lblStatus->setStyleSheet(kVerde);
}

// Previews the clicked file without writing anything new. The tests go from unreadable to unknown
// format to missing number, and only a listing that passes them all is looked up in the table.
void frm2004ListaImport::VerificarFicheiro() {
  QListWidgetItem* item = EcrFile->currentItem();
  if (EcrFile->count() == 0 || !item) return;
  Barra->setRange(0, 3);
  Barra->setValue(1);
  Barra->show();
  const Leitura l = lerFicheiro(item->text());
  Barra->setValue(3);
  try {
    if (l == Leitura::Ilegivel) {
      mostrarInvalido(QStringLiteral("FICHEIRO NÃO LEGÍVEL/OU DE OUTRA APLICAÇÃO"), kVermelho);
    } else if (l == Leitura::FormatoDesconhecido) {
      mostrarInvalido(QStringLiteral("LISTAGEM COM FORMATO NÃO CONHECIDO"), kCinza);
    } else if (m_prop->Numero() < 1) {
      mostrarInvalido(QStringLiteral("LISTAGEM CONFIGURADA EM VERSÃO ANTERIOR"), kCinza);
    } else if (existe(m_prop->Numero())) {
      mostrarListagem(QStringLiteral("JÁ EXISTE UMA LISTAGEM COM ESTE NÚMERO"));
    } else {
      mostrarListagem(m_prop->OldVersao() ? QStringLiteral("NOVA LISTAGEM - VERSÃO ANTERIOR")
                                          : QStringLiteral("Listagem é válida pode importar."));
    }
  } catch (const std::exception&) {
    // A failure of the lookup or of the display also ends in the red state.
    mostrarInvalido(QStringLiteral("FICHEIRO NÃO LEGÍVEL/OU DE OUTRA APLICAÇÃO"), kVermelho);
  }
  Barra->hide();
}

// ================================================================================ importing

void frm2004ListaImport::ImportarSeleccionadas() {
  if (EcrFile->count() == 0) {
    MostrarMensagem(QStringLiteral("NENHUMA LISTAGEM ESTÁ SELECCIONADA."), windowTitle(), 1);
    return;
  }
  // Each selected file ends in one of the other four counters, so 5 selected may be 3 imported, 1
  // invalid and 1 already there. The one exception is the file at which the user stops the run
  // from the confirmation, which counts only as selected.
  int seleccionadas = 0, canceladas = 0, invalidas = 0, jaFeitas = 0, importadas = 0;
  // The bar counts all files in the list, selected or not, because the loop passes over each of
  // them.
  Barra->setRange(0, EcrFile->count());
  Barra->setValue(0);
  Barra->show();
  for (int i = 0; i < EcrFile->count(); ++i) {
    Barra->setValue(Barra->value() + 1);
    QListWidgetItem* item = EcrFile->item(i);
    if (!item->isSelected()) continue;
    ++seleccionadas;
    // Every file is read again here, even one just previewed: GridEX1 and m_prop must hold this
    // file when it is written.
    const Leitura l = lerFicheiro(item->text());
    if (l == Leitura::Ilegivel) {
      ++invalidas;
      mostrarInvalido(QStringLiteral("FICHEIRO NÃO LEGÍVEL/OU DE OUTRA APLICAÇÃO"), kVermelho);
      continue;
    }
    if (l == Leitura::FormatoDesconhecido) {
      ++invalidas;
      mostrarInvalido(QStringLiteral("LISTAGEM COM FORMATO NÃO CONHECIDO"), kCinza);
      continue;
    }
    if (m_prop->Numero() < 1) {
      ++invalidas;
      mostrarInvalido(QStringLiteral("LISTAGEM CONFIGURADA EM VERSÃO ANTERIOR"), kCinza);
      // The file is skipped either way; the answer only decides whether the run goes on. Stopping
      // still leads to the summary.
      if (!MsgBox(QStringLiteral("FICHEIRO VERSÃO ANTERIOR. Continua"), 4, 1, windowTitle(), this)) break;
      continue;
    }
    bool jaExiste = false;
    // Caught per file, so a failed lookup counts this one as invalid and the run continues with
    // the next.
    try {
      jaExiste = existe(m_prop->Numero());
    } catch (const std::exception&) {
      ++invalidas;
      mostrarInvalido(QStringLiteral("FICHEIRO NÃO LEGÍVEL/OU DE OUTRA APLICAÇÃO"), kVermelho);
      continue;
    }
    const QString estado = jaExiste              ? QStringLiteral("LISTAGEM EXISTENTE v3")
                           : m_prop->OldVersao() ? QStringLiteral("NOVA LISTAGEM - VERSÃO ANTERIOR")
                                                 : QStringLiteral("NOVA LISTAGEM v3");
    // In the mode for new listings only, an existing number is skipped before anything is shown or
    // asked. In the other mode it goes on and replaces the stored row.
    if (optImp[1]->isChecked() && jaExiste) {
      ++jaFeitas;
      continue;
    }
    mostrarListagem(estado);
    if (chkConf->isChecked()) {
      // Answer 2 stops the whole run and 1 skips this listing; the remaining answer imports it.
      const int r = MsgBoxSimNaoCancelar(QStringLiteral("Confirma a importação da listagem"), 3, m_prop->Titulo(), this);
      if (r == 2) break;
      if (r == 1) {
        ++canceladas;
        continue;
      }
    }
    // A failed write has already been rolled back and reported, so here it only has to be counted.
    if (GravarListagemImportada(*m_prop)) ++importadas;
    else ++invalidas;
  }
  // The selected and imported lines always appear, the others only when their count is above 0.
  QString resumo = QStringLiteral("RESUMO DE IMPORTAÇÃO\r   Listagens Selecionadas........:") + contagem(seleccionadas) + QLatin1Char('\r');
  if (canceladas > 0) resumo += QStringLiteral("   Importações canceladas........:") + contagem(canceladas) + QLatin1Char('\r');
  if (invalidas > 0) resumo += QStringLiteral("   Importações Inválidas.........:") + contagem(invalidas) + QLatin1Char('\r');
  if (jaFeitas > 0) resumo += QStringLiteral("   Importações Já Efectuadas.....:") + contagem(jaFeitas) + QLatin1Char('\r');
  resumo += QStringLiteral("   Listagens Importadas..........:") + contagem(importadas);
  MostrarMensagem(resumo, QStringLiteral("RESUMO FINAL DE IMPORTAÇÃO"), 1);
  Barra->hide();
}

// The replacement of a listing is one transaction on the catalogue's connection: a failed write puts
// the row it replaced back.
bool frm2004ListaImport::GravarListagemImportada(cls2004ListaProp& p) {
  // The properties come from p but the design comes from GridEX1, so p must belong to the file
  // read last.
  const QString n = QString::number(p.Numero());
  qx::db::Recordset rs;
  bool emTransaccao = false;
  try {
    AdoCn->BeginTrans();
    emTransaccao = true;
    // New and existing numbers take the same path: for a new one the delete removes nothing.
    // Afterwards the query finds no row with this number, and AddNew supplies the only one.
    AdoCn->Execute(QStringLiteral("DELETE FROM ") + m_tabela + QStringLiteral(" WHERE NumListagem = ") + n);
    rs.Open(QStringLiteral("SELECT * FROM ") + m_tabela + QStringLiteral(" WHERE NumListagem = ") + n, *AdoCn, qx::db::adOpenKeyset,
            qx::db::adLockOptimistic);
    rs.AddNew();
    const QString hoje = Principal::DataHoje.toString(QStringLiteral("yyyy-MM-dd"));
    // A kind outside 0 to 3 is stored as 1: 2 stays 2, while 7 or -1 becomes 1.
    const short tipo = p.TipoListagem() >= 0 && p.TipoListagem() <= 3 ? p.TipoListagem() : short(1);
    const QList<QPair<const char*, QVariant>> colunas{
        {"NumListagem", p.Numero()},
        {"DescListagem", p.Titulo()},
        {"MenuListagem", p.menu()},
        {"NomeMenuListagem", (p.NomeMenu() + QLatin1Char(' ')).left(50)},
        {"RefListagem", p.Referente()},
        {"SubRefListagem", p.SubGrupo()},
        {"FormListagem", p.EcraDestino()},
        {"VersaoListagem", p.Versao()},
        {"DataListagem", p.DATA().toString(QStringLiteral("yyyy-MM-dd"))},
        {"PermiListagem", QString()},
        {"SQLListagem", p.SQLAlerta()},
        {"MsgListagem", p.Mensagem()},
        {"AlertaListagem", p.Alerta() ? 1 : 0},
        {"TipoResListagem", p.TipoResultado()},
        {"OperacaoListagem", p.Operacao()},
        {"ResultListagem", p.Resultado()},
        {"ConfListagem", qx::grid::LayoutToUtf16LE(GridEX1.LayoutString())},
        {"TodosListagem", 1},
        {"TemListagem", tipo},
        {"ControloData", hoje},
        {"Registo", hoje},
        {"ControloUser", Principal::UtilizadorActual.CODIGO()},
    };
    for (const auto& [coluna, valor] : colunas) rs.Fields(QString::fromLatin1(coluna)).setValue(valor);
    rs.Update();
    rs.Close();
    // The old row is gone for good only from here on. emTransaccao needs no reset because the
    // method returns at once.
    AdoCn->CommitTrans();
    return true;
  } catch (const std::exception&) {
    // The unfinished row is cancelled and the recordset closed before the rollback. Errors in this
    // cleanup are ignored so that the rollback is still tried and the original failure is what the
    // user sees.
    try {
      if (rs.State() == qx::db::adStateOpen) {
        if (rs.EditMode() != qx::db::adEditNone) rs.CancelUpdate();
        rs.Close();
      }
    } catch (...) {
    }
    try {
      if (emTransaccao) AdoCn->RollbackTrans();
    } catch (...) {
    }
    MostrarErro(QStringLiteral("FALHA AO IMPORTAR LISTAGEM"), 0);
    return false;
  }
}
