/*
 * Exports a report's pages to a file and hands the result on for compression or mailing. The
 * caller's settings, such as TipoExport, NomeFicheiro, Folhas and Directo, are read on the first
 * show, so they must be set before it. An export picks the pages into m_fonte, either the caller's
 * viewer itself or the hidden Apoio filled with a selection; PaginasExportar finds the pages there
 * and ExportarFicheiro writes them to m_ficheiroExport. ConcluirExportacao then finishes the job,
 * and the dialog closes if that succeeds.
 */
#include "exportmail/frm07Export.h"

#include "exportmail/TiposExportacao.h"

#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "common/MainWindowServices.h"
#include "common/Principal.h"
#include "common/QX2004RotinasBase_Ficheiros.h"
#include "common/QX2004RotinasBase_Mensagens.h"
#include "platform/desktop/Help.h"
#include "platform/desktop/ImageList.h"
#include "platform/desktop/SettingsStore.h"
#include "platform/desktop/StatusDisplay.h"
#include "platform/report/ReportViewer.h"
#include "platform/vb/Strings.h"

using namespace QX2004RotinasBase;
using qx::report::PageCollection;

namespace {

// Supplies the heading and the suffix added to a proposed file name. The save dialog takes its
// texts from TiposExportacao::Tipo instead, so a new kind needs an entry in both tables.
struct Tipo {
  const char* chave;
  const char* titulo;
  const char* extensao;
};

// The Excel filter writes the workbook format of Excel 2007 and later, which Excel refuses to open
// quietly under the old ".xls" name: the dialog names it ".xlsx".
const Tipo kTipos[] = {
    {"EXCEL", "EXPORTAR FICHEIRO DE EXCEL (*.xlsx)", ".xlsx"},
    {"RTF", "EXPORTAR FICHEIRO DE WORD (*.rtf)", ".rtf"},
    {"PDF", "EXPORTAR FICHEIRO PDF (*.PDF)", ".pdf"},
    {"HTML", "EXPORTAR FICHEIRO HTML (*.htm)", ".html"},
    {"TXT2", "EXPORTAR FICHEIRO PLANO DE TEXTO (*.txt)", ".txt"},
    {"TXT", "EXPORTAR FICHEIRO DE TEXTO (;) (*.txt)", ".txt"},
};

// Compares whole keys in upper case: "pdf" finds PDF, and TXT is not mistaken for TXT2. An unknown
// kind gives nullptr, which both callers replace with a default.
const Tipo* ProcurarTipo(const QString& tipo) {
  const QString t = tipo.toUpper();
  for (const Tipo& k : kTipos)
    if (t == QLatin1String(k.chave)) return &k;
  return nullptr;
}

QFrame* Moldura(QWidget* pai, const QString& nome) {
  auto* f = new QFrame(pai);
  f->setObjectName(nome);
  f->setFrameShape(QFrame::NoFrame);
  return f;
}

} // namespace

QString frm07Export::TituloTipo(const QString& tipo) {
  const Tipo* k = ProcurarTipo(tipo);
  return k ? QString::fromUtf8(k->titulo) : QStringLiteral("EXPORTAR SEM DEFINIÇÃO");
}

// An unknown kind gives an empty text, so Form_Load then leaves the file name as it was.
QString frm07Export::ExtensaoTipo(const QString& tipo) {
  const Tipo* k = ProcurarTipo(tipo);
  return k ? QString::fromLatin1(k->extensao) : QString();
}

// The parts are added from top to bottom in the order of these calls. Nothing is read from the
// caller's settings yet.
frm07Export::frm07Export(QWidget* owner) : DialogoExportacao(OwnerOrMainWindow(owner)) {
  setObjectName(QStringLiteral("frm07Export"));
  setWindowTitle(QStringLiteral("Exportar"));

  auto* raiz = new QVBoxLayout(this);
  CriarTitulo(raiz, QStringLiteral("EXPORTAR MAPA"));
  CriarLinhaFicheiro(raiz);

  frPag = new QGroupBox(QStringLiteral("Vamos exportar :"), this);
  frPag->setObjectName(QStringLiteral("frPag"));
  auto* pag = new QGridLayout(frPag);
  // The index is the choice tested later: 0 all pages, 1 a range, 2 the current page.
  const QString opcoes[3] = {QStringLiteral("Todas as Páginas"), QStringLiteral("Da Página "), QStringLiteral("Pagina Actual")};
  for (int i = 0; i < 3; ++i) {
    OptPag[i] = new QRadioButton(opcoes[i], frPag);
    OptPag[i]->setObjectName(QStringLiteral("OptPag%1").arg(i));
    connect(OptPag[i], &QRadioButton::clicked, this, &frm07Export::OptPag_Click);
  }
  PagInf = new QSpinBox(frPag);
  PagInf->setObjectName(QStringLiteral("PagInf"));
  PagSup = new QSpinBox(frPag);
  PagSup->setObjectName(QStringLiteral("PagSup"));
  for (QSpinBox* s : {PagInf, PagSup}) {
    // A spin box stops at 99 by default; without the wider range, the last page of a 250-page
    // report would be set as 99.
    s->setRange(0, 999999);
    s->setButtonSymbols(QAbstractSpinBox::NoButtons);
    s->setAlignment(Qt::AlignRight);
    s->setMinimumWidth(60);
  }
  pag->addWidget(OptPag[0], 0, 0, 1, 4);
  pag->addWidget(OptPag[1], 1, 0);
  pag->addWidget(PagInf, 1, 1);
  pag->addWidget(new QLabel(QStringLiteral("a"), frPag), 1, 2, Qt::AlignCenter);
  pag->addWidget(PagSup, 1, 3);
  pag->addWidget(OptPag[2], 2, 0, 1, 4);
  pag->setColumnStretch(4, 1);
  raiz->addWidget(frPag);

  CriarLinhaMail(raiz);
  frMail = Moldura(this, QStringLiteral("frMail"));
  auto* mail = new QGridLayout(frMail);
  mail->setContentsMargins(0, 0, 0, 0);
  const QString vistas[2] = {QStringLiteral("x-office-address-book"), QStringLiteral("mail-attachment")};
  const QString dicas[2] = {QStringLiteral("Destinatários"), QStringLiteral("Anexos")};
  auto* botoesVer = new QVBoxLayout;
  for (int i = 0; i < 2; ++i) {
    OptVer[i] = new QRadioButton(frMail);
    OptVer[i]->setObjectName(QStringLiteral("OptVer%1").arg(i));
    OptVer[i]->setIcon(qx::desktop::ThemeIcon(vistas[i]));
    OptVer[i]->setToolTip(dicas[i]);
    connect(OptVer[i], &QRadioButton::clicked, this, [this, i] { OptVer_Click(i); });
    botoesVer->addWidget(OptVer[i]);
  }
  botoesVer->addStretch(1);
  mail->addLayout(botoesVer, 0, 0);
  CriarEnderecos(frMail);
  mail->addWidget(frEnderecos, 0, 1);

  FrAnexos = Moldura(frMail, QStringLiteral("FrAnexos"));
  auto* anexos = new QVBoxLayout(FrAnexos);
  anexos->setContentsMargins(0, 0, 0, 0);
  anexos->addWidget(new QLabel(QStringLiteral(" Documentos a  Anexar (+)"), FrAnexos));
  ListaAnexos = new QListWidget(FrAnexos);
  ListaAnexos->setObjectName(QStringLiteral("ListaAnexos"));
  anexos->addWidget(ListaAnexos);
  BtGetFiles = new QPushButton(QStringLiteral("Carregar Anexos"), FrAnexos);
  BtGetFiles->setObjectName(QStringLiteral("BtGetFiles"));
  BtGetFiles->setAutoDefault(false);
  anexos->addWidget(BtGetFiles);
  // The attachments share the grid cell of the addresses, and OptVer_Click shows one of the two at
  // a time.
  mail->addWidget(FrAnexos, 0, 1);
  mail->setColumnStretch(1, 1);
  raiz->addWidget(frMail);
  CriarFim(raiz);

  // A viewer that is never shown: it holds the selected pages when less than the whole report is
  // exported.
  Apoio = new qx::report::ReportViewer(this);
  Apoio->setObjectName(QStringLiteral("Apoio"));
  Apoio->hide();
  connect(BtGetFiles, &QPushButton::clicked, this, &frm07Export::BtGetFiles_Click);
}

frm07Export::~frm07Export() = default;

// Loads before the window appears. On the first show of a direct export the confirm button gets
// the focus, so the user can accept at once.
void frm07Export::showEvent(QShowEvent* event) {
  if (!m_carregada) Form_Load();
  DialogoExportacao::showEvent(event);
  if (Directo && !m_activada) Botao[0]->setFocus();
  m_activada = true;
}

bool frm07Export::event(QEvent* event) {
  // This is set at each activation, not just the first, so the help file is right again after
  // another window has changed it.
  if (event->type() == QEvent::WindowActivate) qx::desktop::SetCurrentHelpFile(Principal::FicheiroAjudaGeral);
  return DialogoExportacao::event(event);
}

void frm07Export::Form_Load() {
  m_carregada = true;
  m_activada = false;

  const QString tipo = TipoExport.toUpper();
  lblTitulo->setText(TituloTipo(tipo));
  // The caller gives the name without its suffix: "Mapa" becomes "Mapa.pdf" for PDF. The
  // m_carregada test in showEvent keeps a second show from adding it twice.
  NomeFicheiro += ExtensaoTipo(tipo);

  Email().setTipoMail(short(Principal::TipoMail));

  // Exporting stays off until a target file is known.
  Botao[0]->setEnabled(false);
  OptPag[0]->setChecked(true);
  chkMail->setChecked(false);
  ChkZIP->setChecked(false);
  // Setting a button in code doesn't emit clicked, so the handlers are called by hand to bring the
  // dependent controls into line.
  OptPag_Click();
  chkMail_Click();
  PagInf->setValue(1);
  PagSup->setValue(Folhas ? Folhas->Pages().Count() : 0);
  lblFile->clear();
  ListAdress->clear();
  Barra->hide();
  Email().Iniciar();

  // A direct export comes prepared: recipient, file in the program folder and mailing already
  // chosen.
  if (Directo) {
    if (!qx::vb::Trim(MailAdress).isEmpty()) Email().AddAdress(0, MailAdress);
    MostrarEnderecos(QStringLiteral(" "));
    m_ficheiroExport = qx::desktop::ProgramFolder() + QLatin1Char('/') + NomeFicheiro;
    lblFile->setText(m_ficheiroExport);
    chkMail->setChecked(true);
    chkMail_Click();
    Botao[0]->setEnabled(true);
  }
  // The suffix is already included and is at most 5 characters long, so a name made of ".xlsx"
  // alone is not taken as a file, while "AB.pdf" with 6 is. This also replaces the path set for a
  // direct export; a name that is already absolute keeps its own folder.
  if (NomeFicheiro.size() > 5 && !qx::vb::Trim(NomeFicheiro).isEmpty()) {
    // a name without folder lands in the program folder, where the program writes its files
    m_ficheiroExport = QDir(qx::desktop::ProgramFolder()).absoluteFilePath(NomeFicheiro);
    lblFile->setText(m_ficheiroExport);
    Botao[0]->setEnabled(true);
  }

  // Without a document id there is no choice between recipients and attachments, and the
  // recipients stay in view.
  OptVer[0]->setVisible(DocID != 0);
  OptVer[1]->setVisible(DocID != 0);
  FrAnexos->hide();
  OptVer[0]->setChecked(true);
  OptVer_Click(0);
}

void frm07Export::OptPag_Click() {
  const bool intervalo = OptPag[1]->isChecked();
  for (QSpinBox* s : {PagInf, PagSup}) {
    s->setEnabled(intervalo);
    s->setBackgroundRole(intervalo ? QPalette::Base : QPalette::Window);
  }
}

void frm07Export::OptVer_Click(int index) {
  frEnderecos->setVisible(index == 0);
  FrAnexos->setVisible(index != 0);
}

void frm07Export::BtGetFiles_Click() { MsgBox(QStringLiteral("Rotina não implementada nesta aplicação!")); }

// The confirm button follows the outcome: it is enabled if a file was chosen and disabled
// otherwise.
void frm07Export::BtFile_Click() { Botao[0]->setEnabled(EscolherFicheiro(TipoExport.toUpper())); }

// An unknown kind returns false without opening the save dialog.
bool frm07Export::EscolherFicheiro(const QString& tipo) {
  const TiposExportacao::Tipo* t = TiposExportacao::Procurar(tipo);
  if (!t) return false;
  return EscolherGravar(t->Legenda, t->Filtro, t->Extensao, &m_tituloFicheiro);
}

// A failed export leaves the dialog open, so the user can change the choices and try again.
void frm07Export::Botao_Click(int index) {
  if (index == 0) {
    if (ProcessarExportacao()) accept();
  } else {
    reject();
  }
}

// Looks first at the viewer's own pages, then at those of the report it shows; nullptr means there
// is nothing to write. The result points into m_fonte and is good only while those pages stay
// unchanged.
const PageCollection* frm07Export::PaginasExportar() const {
  if (!m_fonte) return nullptr;
  if (m_fonte->Pages().Count() > 0) return &m_fonte->Pages();
  if (qx::report::Report* r = m_fonte->ShownReport(); r && r->Pages().Count() > 0) return &r->Pages();
  return nullptr;
}

bool frm07Export::ProcessarExportacao() {
  // Both buttons are off while the export runs and are enabled again at the end, also after a
  // failure caught below.
  Botao[0]->setEnabled(false);
  Botao[1]->setEnabled(false);
  const bool comprimir = ChkZIP->isChecked();
  Barra->show();
  bool resultado = false;
  try {
    const int total = Folhas ? Folhas->Pages().Count() : 0;
    if (OptPag[0]->isChecked()) {
      m_fonte = Folhas;
      Barra->setPercent(25);
      Barra->setText(QStringLiteral(" Copiar Páginas "));
    } else if (OptPag[2]->isChecked()) {
      Barra->setPercent(25);
      Barra->setText(QStringLiteral(" Copiar Páginas "));
      // Apoio may still hold the pages of an earlier attempt.
      Apoio->Pages().Clear();
      // PagActual counts from 1 and Item from 0, so page 3 is Item(2). A page outside the report
      // leaves Apoio empty, which leads to the message below.
      if (PagActual > 0 && PagActual <= total) Apoio->Pages().Insert(0, Folhas->Pages().Item(PagActual - 1));
      m_fonte = Apoio;
    } else {
      Barra->setPercent(0);
      Barra->setText(QStringLiteral(" Copiar Páginas "));
      // The range is cut to the pages that exist: 0 to 15 in a report of 10 becomes 1 to 10.
      const int inicio = qMax(PagInf->value(), 1);
      const int fim = qMin(PagSup->value(), total);
      Apoio->Pages().Clear();
      int copiadas = 0;
      // Each page is inserted at the front, so going backwards keeps the order: for 2 to 4 the
      // pages go in as 4, 3, 2 and end up as 2, 3, 4, with the bar at 33, 66 and 100. A reversed
      // range copies nothing and never reaches the division.
      for (int p = fim; p >= inicio; --p) {
        Apoio->Pages().Insert(0, Folhas->Pages().Item(p - 1));
        ++copiadas;
        Barra->setPercent(int(qint64(copiadas) * 100 / (fim - inicio + 1)));
      }
      m_fonte = Apoio;
    }
    // With compression still to come, the bar stops at 80.
    Barra->setPercent(comprimir ? 80 : 100);
    Barra->setText(QStringLiteral(" Gravar Ficheiro ... "));
    // Paints at once, because the writing below doesn't return to the event loop and the new text
    // would otherwise appear late.
    repaint();

    // This test must come before ExportarFicheiro, which returns true for no pages;
    // ConcluirExportacao would then run without a file having been written.
    if (!PaginasExportar()) {
      // nothing would be written: say so and stay open, so that the user can choose other pages
      Barra->hide();
      MostrarMensagem(QStringLiteral("Não existem páginas para exportar."), TituloEmpresa, 2);
    } else if (ExportarFicheiro(TipoExport)) {
      resultado = ConcluirExportacao(comprimir);
    }
  } catch (const std::exception&) {
    // ExportarFicheiro reports its own errors, so this covers the copying of pages and the
    // concluding step.
    MostrarErro(QStringLiteral("FALHA NO PROCESSO DE EXPORTAÇÃO"), 0);
    resultado = false;
  }
  Botao[0]->setEnabled(true);
  Botao[1]->setEnabled(true);
  return resultado;
}

bool frm07Export::ExportarFicheiro(const QString& tipo) {
  const QString t = tipo.toUpper();
  try {
    const PageCollection* paginas = PaginasExportar();
    if (!paginas) return true;  // nothing to write is no failure of a filter
    QString titulo;
    // The title comes from the caller's viewer even when m_fonte is Apoio, which received just the
    // pages.
    if (Folhas)
      if (const qx::report::Report* r = Folhas->ShownReport()) titulo = r->DocumentName();
    TiposExportacao::Exportar(*paginas, t, m_ficheiroExport, titulo);
  } catch (const std::exception&) {
    MostrarErro(QStringLiteral("FALHA AO EXPORTAR FICHEIRO"), 0);
    return false;
  }
  return true;
}

QString frm07Export::AssuntoMail(const QString& ficheiro) const {
  return QStringLiteral(" ENVIAR ") + NomeFicheiroExistente(ficheiro);
}

QString frm07Export::NotasMail() const { return QStringLiteral("Documento em anexo"); }
