/*
 * Builds the CSV export dialog and carries out the export it offers. The constructor creates the
 * widgets, and the first show fills in the starting values through Form_Load. Choosing a file
 * enables Botao[0], which leads through ProcessarExportacao to GerarCSV, where the grid's rows are
 * written, and then to ConcluirExportacao. The dialog closes with m_ok set once both steps have
 * succeeded; after a failure it stays open for another try.
 */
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
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "common/MainWindowServices.h"
#include "common/Principal.h"
#include "common/QX2004RotinasBase_Mensagens.h"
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

  auto* raiz = new QVBoxLayout(this);
  CriarTitulo(raiz, QString());
  CriarLinhaFicheiro(raiz);

  auto* opcoes = new QHBoxLayout;
  frPag = new QGroupBox(QStringLiteral("Vamos exportar :"), this);
  frPag->setObjectName(QStringLiteral("frPag"));
  auto* pag = new QGridLayout(frPag);
  OptPag[0] = new QRadioButton(QStringLiteral("Todos os Registos"), frPag);
  OptPag[1] = new QRadioButton(QStringLiteral("No Máximo"), frPag);
  PagInf = new QSpinBox(frPag);
  PagInf->setObjectName(QStringLiteral("PagInf"));
  // QSpinBox stops at 99 unless told otherwise, so without this range a larger row count could not
  // be typed.
  PagInf->setRange(0, 999999999);
  PagInf->setButtonSymbols(QAbstractSpinBox::NoButtons);
  PagInf->setAlignment(Qt::AlignRight);
  PagInf->setMinimumWidth(70);
  for (int i = 0; i < 2; ++i) {
    OptPag[i]->setObjectName(QStringLiteral("OptPag%1").arg(i));
    // clicked answers to the user and not to setChecked, which is why Form_Load calls OptPag_Click
    // itself after choosing the default option.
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

  CriarLinhaMail(raiz);
  frMail = new QFrame(this);
  frMail->setObjectName(QStringLiteral("frMail"));
  auto* mail = new QVBoxLayout(frMail);
  mail->setContentsMargins(0, 0, 0, 0);
  CriarEnderecos(frMail);
  mail->addWidget(frEnderecos);
  raiz->addWidget(frMail);
  CriarFim(raiz);
}

frmExportCSV::~frmExportCSV() = default;

void frmExportCSV::showEvent(QShowEvent* event) {
  // Loaded before the base class handles the event, and once: showing the same dialog again keeps
  // what the user had chosen.
  if (!m_carregada) Form_Load();
  DialogoExportacao::showEvent(event);
}

void frmExportCSV::Form_Load() {
  m_carregada = true;
  lblTitulo->setText(QStringLiteral("Exportar Dados - format CSV "));
  Email().setTipoMail(short(Principal::TipoMail));
  // Botao[0] starts disabled because there is no file to write to yet; BtFile_Click enables it.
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

// The button follows the latest file dialog, so a false result disables it again even when an
// earlier choice had enabled it.
void frmExportCSV::BtFile_Click() { Botao[0]->setEnabled(EscolherFicheiro()); }

bool frmExportCSV::EscolherFicheiro() {
  return EscolherGravar(QStringLiteral("Exportar para CSV/TXT"),
                        QStringLiteral("Ficheiro CSV(*.CSV)| *.CSV|Ficheiro Texto(*.Txt)| *.txt"), QStringLiteral("*.csv"));
}

// Index 0 confirms and any other index abandons. A failed confirmation neither closes the dialog
// nor changes m_ok.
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
  // Trimming turns a blank typed as separator into an empty one, and the fields are then joined
  // with nothing between them.
  const QString separador = qx::vb::Trim(ecrChar->text());
  // A missing grid counts as zero records and so ends in the same message as an empty one, before
  // GridDados is used below.
  const long registos = GridDados ? GridDados->RecordCount() : 0;
  if (registos <= 0) {
    MostrarMensagem(QStringLiteral("Não existem registos para exportar."), TituloEmpresa, 2);
    return false;
  }
  long linhas = registos;
  // The typed maximum is capped at the rows there are: 500 asked of a grid with 120 gives 120.
  // With 0 the loop does not run and the file holds at most the caption line.
  if (OptPag[1]->isChecked()) linhas = qMin<long>(PagInf->value(), registos);

  // written aside: a failed write leaves an earlier file of that name whole
  const QString temporario = qx::report::temporaryPathFor(m_ficheiroExport);
  try {
    QList<int> colunas;
    QStringList cabecalho;
    qx::grid::GridColumns& cols = GridDados->Columns();
    // Both the captions and the row values follow this one list of column numbers, which keeps
    // each value under its own caption.
    for (int c = 1; c <= cols.Count(); ++c)
      if (cols.Item(c).Visible()) {
        colunas << c;
        cabecalho << qx::vb::Trim(cols.Item(c).Caption());
      }

    qx::vb::TextFileWriter ficheiro(temporario, qx::vb::TextFileWriter::Output);
    if (!chkNoCab->isChecked()) ficheiro.PrintLine(cabecalho.join(separador));
    // The grid moves to its first row (writing the edits of the row it leaves); each row's values are
    // then read from the grid's rows in its order without making the row current, and the grid ends
    // on the row that moving row by row leaves current: the one after the last written.
    GridDados->MoveFirst();
    const long atual = GridDados->Row();  // its values through the grid: edits not yet written included
    qx::grid::GridRows& registosGrelha = GridDados->Rows();
    QStringList valores;
    for (long linha = 1; linha <= linhas; ++linha) {
      valores.clear();
      for (int c : colunas) {
        // Grid rows count from 1 while registosGrelha counts from 0, hence linha - 1.
        const QVariant v = linha == atual ? GridDados->Value(c) : registosGrelha.value(linha - 1, c);
        valores << (v.isNull() ? QStringLiteral("Null") : qx::vb::Trim(qx::vb::ToText(v)));
      }
      ficheiro.PrintLine(valores.join(separador));
      // Worked out in floating point and rounded: row 1 of 3 shows 33, row 2 shows 67 and the last
      // row 100.
      Barra->setPercent(int(std::lround(double(linha) * 100.0 / double(linhas))));
    }
    // After 50 of 120 rows the grid ends on row 51; after all 120, on row 120, since 121 does not
    // exist. The lower bound of 1 keeps the row number valid.
    GridDados->setRow(std::max(1L, std::min(linhas + 1, registos)));
    // The file must be complete and closed before commitFile puts it under the chosen name.
    ficheiro.Close();
    qx::report::commitFile(temporario, m_ficheiroExport);
  } catch (const std::exception&) {
    // The writer was declared inside the try block, so it has been destroyed by now and no longer
    // holds the temporary file when that is removed.
    QFile::remove(temporario);
    MostrarErro(QStringLiteral("FALHA AO GERAR FICHEIRO CVS/TXT"), 0);
    return false;
  }
  return true;
}

bool frmExportCSV::ProcessarExportacao() {
  // Both buttons are off during the export so that a second click cannot start another or close
  // the dialog midway; they come back after success and after a reported failure.
  Botao[0]->setEnabled(false);
  Botao[1]->setEnabled(false);
  bool resultado = false;
  try {
    const bool comprimir = ChkZIP->isChecked();
    Barra->setPercent(comprimir ? 80 : 100);
    Barra->setText(QStringLiteral(" Gravar Ficheiro ... "));
    Barra->show();
    // Painted at once, because the export runs in this same call and a normal update would wait
    // for the event loop.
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
