/*
 * Builds the widgets shared by the export dialogs and runs the steps that follow a written export.
 * The path chosen in EscolherGravar is held in m_ficheiroExport; once a derived dialog has written
 * the file, ConcluirExportacao may turn it into an archive, settles m_ficheiroMail and passes that
 * path to EnviarMail. The recipients live in the message returned by Email(), which the address
 * picker fills and ListAdress merely mirrors. The Criar methods must run first, because the other
 * methods use the widgets without a null check.
 */
#include "exportmail/DialogoExportacao.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/MainWindowServices.h"
#include "common/Principal.h"
#include "common/QX2004CommonDlg.h"
#include "common/QX2004RotinasBase_Ficheiros.h"
#include "common/QX2004RotinasBase_Mensagens.h"
#include "exportmail/frm07EMailAdress.h"
#include "platform/desktop/ImageList.h"
#include "platform/desktop/StatusDisplay.h"
#include "platform/desktop/Zip.h"
#include "platform/vb/Err.h"
#include "platform/vb/RuntimeError.h"

using namespace QX2004RotinasBase;

// Creates no widgets: the pointers stay null until the derived dialog calls the Criar methods.
DialogoExportacao::DialogoExportacao(QWidget* owner) : QDialog(owner) {
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  setModal(true);
}

DialogoExportacao::~DialogoExportacao() = default;

void DialogoExportacao::CriarTitulo(QBoxLayout* l, const QString& texto) {
  lblTitulo = new QLabel(texto, this);
  lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
  lblTitulo->setFrameShape(QFrame::StyledPanel);
  lblTitulo->setAlignment(Qt::AlignCenter);
  lblTitulo->setStyleSheet(QStringLiteral("font-weight: bold; padding: 6px;"));
  l->addWidget(lblTitulo);
}

void DialogoExportacao::CriarLinhaFicheiro(QBoxLayout* l) {
  auto* linha = new QHBoxLayout;
  BtFile = new QToolButton(this);
  BtFile->setObjectName(QStringLiteral("BtFile"));
  BtFile->setIcon(qx::desktop::ThemeIcon(QStringLiteral("document-save-as")));
  BtFile->setIconSize(QSize(24, 24));
  BtFile->setToolTip(QStringLiteral("Escolher o ficheiro"));
  lblFile = new QLabel(this);
  lblFile->setObjectName(QStringLiteral("lblFile"));
  lblFile->setFrameShape(QFrame::StyledPanel);
  lblFile->setFrameShadow(QFrame::Sunken);
  lblFile->setMinimumWidth(360);
  lblFile->setTextInteractionFlags(Qt::TextSelectableByMouse);
  linha->addWidget(BtFile);
  linha->addWidget(lblFile, 1);
  l->addLayout(linha);
  connect(BtFile, &QToolButton::clicked, this, [this] { BtFile_Click(); });
}

void DialogoExportacao::CriarLinhaMail(QBoxLayout* l) {
  auto* linha = new QHBoxLayout;
  chkMail = new QCheckBox(QStringLiteral("Enviar por E-Mail"), this);
  chkMail->setObjectName(QStringLiteral("chkMail"));
  btAdress = new QPushButton(this);
  btAdress->setObjectName(QStringLiteral("btAdress"));
  btAdress->setIcon(qx::desktop::ThemeIcon(QStringLiteral("x-office-address-book")));
  btAdress->setIconSize(QSize(24, 24));
  btAdress->setToolTip(QStringLiteral("Lista de Endereços"));
  // Qt makes buttons in a dialog auto-default; switched off so that Enter does not open the
  // address picker.
  btAdress->setAutoDefault(false);
  linha->addWidget(chkMail);
  linha->addStretch(1);
  linha->addWidget(btAdress);
  l->addLayout(linha);
  // clicked is not emitted by setChecked, so code that ticks the box itself must also call
  // chkMail_Click to bring the mail area into step.
  connect(chkMail, &QCheckBox::clicked, this, &DialogoExportacao::chkMail_Click);
  connect(btAdress, &QPushButton::clicked, this, &DialogoExportacao::btAdress_Click);
}

// The frame is parented to pai but put into no layout, so the caller has to place it.
void DialogoExportacao::CriarEnderecos(QWidget* pai) {
  frEnderecos = new QFrame(pai);
  frEnderecos->setObjectName(QStringLiteral("frEnderecos"));
  auto* enderecos = new QVBoxLayout(frEnderecos);
  enderecos->setContentsMargins(0, 0, 0, 0);
  enderecos->addWidget(new QLabel(QStringLiteral(" Destinatários do Email"), frEnderecos));
  ListAdress = new QListWidget(frEnderecos);
  ListAdress->setObjectName(QStringLiteral("ListAdress"));
  ListAdress->setMinimumHeight(90);
  enderecos->addWidget(ListAdress);
}

void DialogoExportacao::CriarFim(QBoxLayout* l) {
  ChkZIP = new QCheckBox(QStringLiteral("Ficheiro em formato compactado (ZIP)"), this);
  ChkZIP->setObjectName(QStringLiteral("ChkZIP"));
  l->addWidget(ChkZIP);
  Barra = new qx::desktop::StatusDisplay(this);
  Barra->setObjectName(QStringLiteral("Barra"));
  l->addWidget(Barra);
  auto* botoes = new QHBoxLayout;
  botoes->addStretch(1);
  const QString textos[2] = {QStringLiteral("Confirmar"), QStringLiteral("Abandonar")};
  const QString icones[2] = {QStringLiteral("SELECCIONAR"), QStringLiteral("SAIR")};
  for (int i = 0; i < 2; ++i) {
    Botao[i] = new QPushButton(qx::desktop::StandardIcon(icones[i]), textos[i], this);
    Botao[i]->setObjectName(QStringLiteral("Botao%1").arg(i));
    Botao[i]->setAutoDefault(false);
    Botao[i]->setMinimumWidth(110);
    connect(Botao[i], &QPushButton::clicked, this, [this, i] { Botao_Click(i); });
    botoes->addWidget(Botao[i]);
  }
  l->addLayout(botoes);
  // Keeps the window at the layout's size hint, so it shrinks when ConcluirExportacao hides Barra.
  // This works only when l is the dialog's own top-level layout.
  l->setSizeConstraint(QLayout::SetFixedSize);
}

bool DialogoExportacao::EscolherGravar(const QString& titulo, const QString& filtro, const QString& extensao,
                                       QString* tituloFicheiro) {
  QString lista = filtro, nome;
  long indice = 1;
  long flags = QX2004CommonDlg::OFN_EXPLORER | QX2004CommonDlg::OFN_LONGNAMES | QX2004CommonDlg::OFN_HIDEREADONLY;
  QString ficheiro = m_ficheiroExport;
  const bool ok =
      QX2004CommonDlg::DlgGravarFicheiro(ficheiro, nome, true, lista, indice, QString(), titulo, extensao, this, flags);
  // Stored before ok is looked at, so a cancel also replaces the earlier path; only the label
  // waits for OK.
  m_ficheiroExport = ficheiro;
  if (tituloFicheiro) *tituloFicheiro = nome;
  if (ok) lblFile->setText(ficheiro);
  return ok;
}

Cls07Email& DialogoExportacao::Email() {
  if (!m_email) m_email = std::make_unique<Cls07Email>();
  return *m_email;
}

// Compares the last point with the last slash. "/tmp/Mapa.pdf" has them at 9 and 4, so the first 9
// characters are kept and the result is "/tmp/Mapa.zip"; "/a.b/Mapa" has them at 2 and 4, so the
// whole path is kept and becomes "/a.b/Mapa.zip". With neither present both are -1 and ".zip" is
// simply appended.
QString DialogoExportacao::CaminhoZip(const QString& ficheiro) {
  if (ficheiro.trimmed().isEmpty())
    qx::vb::Raise(qx::vb::ErrInvalidCall, QStringLiteral("Não há ficheiro exportado para comprimir."));
  // the extension of the name only: a point in a folder's name is not one
  const qsizetype barra = ficheiro.lastIndexOf(QLatin1Char('/'));
  const qsizetype ponto = ficheiro.lastIndexOf(QLatin1Char('.'));
  const QString base = ponto > barra ? ficheiro.left(ponto) : ficheiro;
  return base + QStringLiteral(".zip");
}

void DialogoExportacao::ZipMinorStatus(const QString& ItemName, int Percent) {
  Barra->setText(ItemName);
  Barra->setPercent(Percent);
}

bool DialogoExportacao::CriarZip(const QString& arquivo, const QString& origem) {
  const qx::desktop::ZipResult r = qx::desktop::CreateZip(
      arquivo, {origem}, [this](const QString& item, int percent) { ZipMinorStatus(item, percent); });
  return r.ok();
}

// An archive already at the target path is deleted before the new one is written, so it is lost
// even when the compression then fails. m_ficheiroMail is set here on success only; on False the
// caller has to set it.
bool DialogoExportacao::ComprimirFicheiro() {
  QString arquivo;
  try {
    arquivo = CaminhoZip(m_ficheiroExport);
  } catch (const std::exception&) {
    MostrarErro(QStringLiteral("FALHA AO COMPRIMIR FICHEIRO"), 0);
    return false;
  }
  // from here on each step's failure is passed over and the next one runs
  if (QFileInfo::exists(arquivo)) QFile::remove(arquivo);
  if (!CriarZip(arquivo, m_ficheiroExport)) return false;  // the export file stays and is mailed
  QFile::remove(m_ficheiroExport);
  m_ficheiroMail = arquivo;
  return true;
}

// A hand-over that fails without an exception shows its message and still gives True; only an
// exception gives False. The recipients are not touched, so they must be in the message
// beforehand.
bool DialogoExportacao::EnviarMail(const QString& ficheiro) {
  try {
    Cls07Email& email = Email();
    email.setTipoMail(short(Principal::TipoMail));
    email.setMapiProfile(QString());
    email.setMapiSenha(QString());
    // EnviarDocumentoMail has to run before UserCancel is read, since it resets that flag at its
    // start. The empty last argument counts as blank and attaches nothing.
    if (!email.EnviarDocumentoMail(AssuntoMail(ficheiro), NotasMail(), ficheiro, QString()) && !email.UserCancel())
      MostrarMensagem(email.Mensagem(), TituloEmpresa, 1);
  } catch (const std::exception& e) {
    // Prefers the text of the runtime error and falls back on the exception's own when that is
    // empty.
    const QString descricao = qx::vb::Err().Description.isEmpty() ? QString::fromLocal8Bit(e.what()) : qx::vb::Err().Description;
    MostrarMensagem(QStringLiteral("Enviar Mail:") + descricao, TituloEmpresa, 1);
    return false;
  }
  return true;  // handed over, failed or cancelled, the step itself ended normally
}

// Takes the wish to compress from its argument and not from ChkZIP. A failed compression does not
// lower the result: the uncompressed file is mailed instead. Barra can be hidden only after the
// compression, which reports its progress there.
bool DialogoExportacao::ConcluirExportacao(bool comprimir) {
  if (!comprimir || !ComprimirFicheiro()) m_ficheiroMail = m_ficheiroExport;
  Barra->hide();
  bool resultado = true;
  if (chkMail->isChecked()) resultado = EnviarMail(m_ficheiroMail);
  return resultado;
}

// Uses frMail, which none of the Criar methods sets; the derived dialog must assign it before this
// can run.
void DialogoExportacao::chkMail_Click() {
  const bool ligado = chkMail->isChecked();
  frMail->setEnabled(ligado);
  btAdress->setEnabled(ligado);
  ListAdress->setBackgroundRole(ligado ? QPalette::Base : QPalette::Window);
  // A list paints its items on its viewport, so the role has to change there as well for the grey
  // to show.
  ListAdress->viewport()->setBackgroundRole(ligado ? QPalette::Base : QPalette::Window);
}

void DialogoExportacao::MostrarEnderecos(const QString& separador) {
  ListAdress->clear();
  const Cls07Email& email = Email();
  // The order must match the message's list numbers: 0 To, 1 Cc, 2 Bcc.
  const QString prefixos[3] = {QStringLiteral("Para:"), QStringLiteral("Cc:"), QStringLiteral("Bcc:")};
  for (int lista = 0; lista < 3; ++lista)
    for (int i = 1; i <= email.AdressCount(lista); ++i)
      ListAdress->addItem(prefixos[lista] + separador + email.GetAdress(lista, i));
}

// The picker writes straight into this dialog's message, so EmailAdress must be set before exec().
// The answer is read from the message's ok flag, not from exec(); without it the displayed list
// stays as it was.
void DialogoExportacao::btAdress_Click() {
  frm07EMailAdress picker(OwnerOrMainWindow(nullptr));
  picker.EmailAdress = &Email();
  picker.exec();
  if (Email().ok()) MostrarEnderecos(QString());
}
