#include "exportmail/frmExportCSV.h"

#include <QCheckBox>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "common/MainWindowServices.h"
#include "common/Principal.h"
#include "common/QX2004CommonDlg.h"
#include "common/QX2004RotinasBase_Mensagens.h"
#include "platform/desktop/ImageList.h"
#include "platform/desktop/StatusDisplay.h"
#include "platform/grid/GridControl.h"
#include "platform/report/ExportCommon.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Strings.h"
#include "platform/vb/TextFile.h"

using namespace QX2004RotinasBase;

frmExportCSV::frmExportCSV(QWidget* owner) : DialogoExportacao(OwnerOrMainWindow(owner)) {
  setObjectName(QStringLiteral("frmExportCSV"));
  setWindowTitle(QStringLiteral("Exportar dados CSV"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  setModal(true);

  auto* raiz = new QVBoxLayout(this);
  lblTitulo = new QLabel(this);
  lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
  lblTitulo->setFrameShape(QFrame::StyledPanel);
  lblTitulo->setAlignment(Qt::AlignCenter);
  lblTitulo->setStyleSheet(QStringLiteral("font-weight: bold; padding: 6px;"));
  raiz->addWidget(lblTitulo);

  auto* linhaFicheiro = new QHBoxLayout;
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
  linhaFicheiro->addWidget(BtFile);
  linhaFicheiro->addWidget(lblFile, 1);
  raiz->addLayout(linhaFicheiro);

  auto* opcoes = new QHBoxLayout;
  frPag = new QGroupBox(QStringLiteral("Vamos exportar :"), this);
  frPag->setObjectName(QStringLiteral("frPag"));
  auto* pag = new QGridLayout(frPag);
  OptPag[0] = new QRadioButton(QStringLiteral("Todos os Registos"), frPag);
  OptPag[1] = new QRadioButton(QStringLiteral("No Máximo"), frPag);
  PagInf = new QSpinBox(frPag);
  PagInf->setObjectName(QStringLiteral("PagInf"));
  PagInf->setRange(0, 999999999);
  PagInf->setButtonSymbols(QAbstractSpinBox::NoButtons);
  PagInf->setAlignment(Qt::AlignRight);
  PagInf->setMinimumWidth(70);
  for (int i = 0; i < 2; ++i) {
    OptPag[i]->setObjectName(QStringLiteral("OptPag%1").arg(i));
    connect(OptPag[i], &QRadioButton::clicked, this, &frmExportCSV::OptPag_Click);
  }
  pag->addWidget(OptPag[0], 0, 0, 1, 2);
  pag->addWidget(OptPag[1], 1, 0);
  pag->addWidget(PagInf, 1, 1);
  pag->setColumnStretch(2, 1);
  opcoes->addWidget(frPag, 1);

  auto* frSep = new QGroupBox(QStringLiteral("Separador campos"), this);
  auto* sep = new QVBoxLayout(frSep);
  ecrChar = new QLineEdit(frSep);
  ecrChar->setObjectName(QStringLiteral("ecrChar"));
  ecrChar->setMaxLength(1);
  ecrChar->setAlignment(Qt::AlignCenter);
  ecrChar->setFixedWidth(40);
  sep->addWidget(ecrChar, 0, Qt::AlignCenter);
  opcoes->addWidget(frSep);
  raiz->addLayout(opcoes);

  chkNoCab = new QCheckBox(QStringLiteral("Excluir Cabeçalhos"), this);
  chkNoCab->setObjectName(QStringLiteral("chkNoCab"));
  raiz->addWidget(chkNoCab);

  auto* linhaMail = new QHBoxLayout;
  chkMail = new QCheckBox(QStringLiteral("Enviar por E-Mail"), this);
  chkMail->setObjectName(QStringLiteral("chkMail"));
  btAdress = new QPushButton(this);
  btAdress->setObjectName(QStringLiteral("btAdress"));
  btAdress->setIcon(qx::desktop::ThemeIcon(QStringLiteral("x-office-address-book")));
  btAdress->setIconSize(QSize(24, 24));
  btAdress->setToolTip(QStringLiteral("Lista de Endereços"));
  btAdress->setAutoDefault(false);
  linhaMail->addWidget(chkMail);
  linhaMail->addStretch(1);
  linhaMail->addWidget(btAdress);
  raiz->addLayout(linhaMail);

  frMail = new QFrame(this);
  frMail->setObjectName(QStringLiteral("frMail"));
  auto* mail = new QVBoxLayout(frMail);
  mail->setContentsMargins(0, 0, 0, 0);
  frEnderecos = new QFrame(frMail);
  frEnderecos->setObjectName(QStringLiteral("frEnderecos"));
  auto* enderecos = new QVBoxLayout(frEnderecos);
  enderecos->setContentsMargins(0, 0, 0, 0);
  enderecos->addWidget(new QLabel(QStringLiteral(" Destinatários do Email"), frEnderecos));
  ListAdress = new QListWidget(frEnderecos);
  ListAdress->setObjectName(QStringLiteral("ListAdress"));
  ListAdress->setMinimumHeight(90);
  enderecos->addWidget(ListAdress);
  mail->addWidget(frEnderecos);
  raiz->addWidget(frMail);

  ChkZIP = new QCheckBox(QStringLiteral("Ficheiro em formato compactado (ZIP)"), this);
  ChkZIP->setObjectName(QStringLiteral("ChkZIP"));
  raiz->addWidget(ChkZIP);

  Barra = new qx::desktop::StatusDisplay(this);
  Barra->setObjectName(QStringLiteral("Barra"));
  raiz->addWidget(Barra);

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
  raiz->addLayout(botoes);
  layout()->setSizeConstraint(QLayout::SetFixedSize);

  connect(chkMail, &QCheckBox::clicked, this, &frmExportCSV::chkMail_Click);
  connect(BtFile, &QToolButton::clicked, this, &frmExportCSV::BtFile_Click);
  connect(btAdress, &QPushButton::clicked, this, &frmExportCSV::btAdress_Click);
}

frmExportCSV::~frmExportCSV() = default;

void frmExportCSV::showEvent(QShowEvent* event) {
  if (!m_carregada) Form_Load();
  DialogoExportacao::showEvent(event);
}

void frmExportCSV::Form_Load() {
  m_carregada = true;
  lblTitulo->setText(QStringLiteral("Exportar Dados - format CSV "));
  Email().setTipoMail(short(Principal::TipoMail));
  Botao[0]->setEnabled(false);
  OptPag[0]->setChecked(true);
  chkMail->setChecked(false);
  ChkZIP->setChecked(false);
  OptPag_Click();
  chkMail_Click();
  PagInf->setValue(0);
  ecrChar->setText(QStringLiteral(";"));
  lblFile->clear();
  ListAdress->clear();
  Barra->hide();
  Email().Iniciar();
}

void frmExportCSV::OptPag_Click() {
  const bool maximo = OptPag[1]->isChecked();
  PagInf->setEnabled(maximo);
  PagInf->setBackgroundRole(maximo ? QPalette::Base : QPalette::Window);
}

void frmExportCSV::BtFile_Click() { Botao[0]->setEnabled(EscolherFicheiro()); }

bool frmExportCSV::EscolherFicheiro() {
  QString filtro = QStringLiteral("Ficheiro CSV(*.CSV)| *.CSV|Ficheiro Texto(*.Txt)| *.txt");
  long indice = 1;
  long flags = QX2004CommonDlg::OFN_EXPLORER | QX2004CommonDlg::OFN_LONGNAMES | QX2004CommonDlg::OFN_HIDEREADONLY;
  QString ficheiro = m_ficheiroExport, titulo;
  const bool ok = QX2004CommonDlg::DlgGravarFicheiro(ficheiro, titulo, true, filtro, indice, QString(),
                                                     QStringLiteral("Exportar para CSV/TXT"), QStringLiteral("*.csv"),
                                                     this, flags);
  m_ficheiroExport = ficheiro;
  if (ok) lblFile->setText(ficheiro);
  return ok;
}

void frmExportCSV::Botao_Click(int index) {
  if (index == 0) {
    if (ProcessarExportacao()) {
      m_ok = true;
      accept();
    }
  } else {
    m_ok = false;
    reject();
  }
}

bool frmExportCSV::GerarCSV() {
  const QString separador = qx::vb::Trim(ecrChar->text());
  const long registos = GridDados ? GridDados->RecordCount() : 0;
  if (registos <= 0) {
    MostrarMensagem(QStringLiteral("Não existem registos para exportar."), TituloEmpresa, 2);
    return false;
  }
  long linhas = registos;
  if (OptPag[1]->isChecked()) linhas = qMin<long>(PagInf->value(), registos);

  // written aside: a failed write leaves an earlier file of that name whole
  const QString temporario = qx::report::temporaryPathFor(m_ficheiroExport);
  try {
    QList<int> colunas;
    QStringList cabecalho;
    qx::grid::GridColumns& cols = GridDados->Columns();
    for (int c = 1; c <= cols.Count(); ++c)
      if (cols.Item(c).Visible()) {
        colunas << c;
        cabecalho << qx::vb::Trim(cols.Item(c).Caption());
      }

    qx::vb::TextFileWriter ficheiro(temporario, qx::vb::TextFileWriter::Output);
    if (!chkNoCab->isChecked()) ficheiro.PrintLine(cabecalho.join(separador));
    GridDados->MoveFirst();
    QStringList valores;
    for (long linha = 1; linha <= linhas; ++linha) {
      valores.clear();
      for (int c : colunas) {
        const QVariant v = GridDados->Value(c);
        valores << (v.isNull() ? QStringLiteral("Null") : qx::vb::Trim(qx::vb::ToText(v)));
      }
      ficheiro.PrintLine(valores.join(separador));
      Barra->setPercent(int(std::lround(double(linha) * 100.0 / double(linhas))));
      GridDados->MoveNext();
    }
    ficheiro.Close();
    qx::report::commitFile(temporario, m_ficheiroExport);
  } catch (const std::exception&) {
    QFile::remove(temporario);
    MostrarErro(QStringLiteral("FALHA AO GERAR FICHEIRO CVS/TXT"), 0);
    return false;
  }
  return true;
}

bool frmExportCSV::ProcessarExportacao() {
  Botao[0]->setEnabled(false);
  Botao[1]->setEnabled(false);
  bool resultado = false;
  try {
    const bool comprimir = ChkZIP->isChecked();
    Barra->setPercent(comprimir ? 80 : 100);
    Barra->setText(QStringLiteral(" Gravar Ficheiro ... "));
    Barra->show();
    repaint();
    if (GerarCSV()) resultado = ConcluirExportacao(comprimir);
  } catch (const std::exception&) {
    MostrarErro(QStringLiteral("FALHA NO PROCESSO DE EXPORTAÇÃO"), 0);
    resultado = false;
  }
  Botao[0]->setEnabled(true);
  Botao[1]->setEnabled(true);
  return resultado;
}

QString frmExportCSV::AssuntoMail(const QString&) const { return m_assunto; }

QString frmExportCSV::NotasMail() const { return m_notas; }
