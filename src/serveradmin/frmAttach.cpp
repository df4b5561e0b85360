/*
 * Lets the user choose a data file and, if wanted, a log file, and has the server attach them
 * under a typed name. Anexar opens its own connection, runs the attach statement, applies the
 * default options over the same connection and closes the window. The attach alone decides the
 * result in bOk; an error before it is done leaves the window open for another try. The full-path
 * boxes hold what is sent to the server, and the base-name boxes are for display.
 */
#include "serveradmin/frmAttach.h"

#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/MainWindowServices.h"
#include "common/Principal.h"
#include "common/QX2004CommonDlg.h"
#include "common/QX2004RotinasBase_Mensagens.h"
#include "common/QX2004RotinasBase_SQL.h"
#include "common/frmLoadFile.h"
#include "platform/db/Connection.h"
#include "platform/desktop/Help.h"
#include "serveradmin/qx2004ComumSQLDMO.h"
#include "serveradmin/qx2004ComumAdmSQL.h"

namespace {

const QString Caption = QStringLiteral("Anexar Base de Dados");

} // namespace

frmAttach::frmAttach(QWidget* owner) : QDialog(OwnerOrMainWindow(owner)) {
  setObjectName(QStringLiteral("frmAttach"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  setWindowTitle(Caption);
  setModal(true);

  auto* raiz = new QVBoxLayout(this);
  Label4 = new QLabel(QStringLiteral("Tornar visível no servidor uma base de dados já existente"), this);
  Label4->setStyleSheet(QStringLiteral("font-weight: bold;"));
  raiz->addWidget(Label4);

  const QString rotulos[2] = {QStringLiteral(" Ficheiro .MDF a anexar :"), QStringLiteral(" Ficheiro .LOG a anexar :")};
  for (int i = 0; i < 2; ++i) {
    auto* grelha = new QGridLayout;
    Label2[i] = new QLabel(rotulos[i], this);
    txtNomeBase[i] = new QLineEdit(this);
    // Both boxes of a row are read-only and are filled or emptied together, which keeps the short
    // name and the path in step.
    txtNomeBase[i]->setReadOnly(true);
    txtNomeBase[i]->setObjectName(QStringLiteral("txtNomeBase%1").arg(i));
    btFile[i] = new QPushButton(QStringLiteral("..."), this);
    btFile[i]->setFixedWidth(32);
    btFile[i]->setAutoDefault(false);
    txtNomeCompleto[i] = new QLineEdit(this);
    txtNomeCompleto[i]->setReadOnly(true);
    txtNomeCompleto[i]->setObjectName(QStringLiteral("txtNomeCompleto%1").arg(i));
    grelha->addWidget(Label2[i], 0, 0);
    grelha->addWidget(txtNomeBase[i], 0, 1);
    grelha->addWidget(btFile[i], 0, 2);
    grelha->addWidget(txtNomeCompleto[i], 1, 0, 1, 3);
    raiz->addLayout(grelha);
    // The row number is captured by value, since the loop variable is gone by the time of a click.
    connect(btFile[i], &QPushButton::clicked, this, [this, i] { EscolherFicheiro(i); });
  }

  auto* nome = new QHBoxLayout;
  Label1 = new QLabel(QStringLiteral(" Anexar como :"), this);
  txtNomeBD = new QLineEdit(this);
  txtNomeBD->setObjectName(QStringLiteral("txtNomeBD"));
  nome->addWidget(Label1);
  nome->addWidget(txtNomeBD, 1);
  raiz->addLayout(nome);

  Barra = new QProgressBar(this);
  Barra->setTextVisible(false);
  Barra->setMaximumHeight(10);
  Barra->hide();
  raiz->addWidget(Barra);

  auto* botoes = new QHBoxLayout;
  cmdOK = new QPushButton(QStringLiteral("Anexar"), this);
  cmdCancel = new QPushButton(QStringLiteral("Cancelar"), this);
  cmdOK->setAutoDefault(false);
  cmdCancel->setAutoDefault(false);
  botoes->addStretch(1);
  botoes->addWidget(cmdOK);
  botoes->addWidget(cmdCancel);
  raiz->addLayout(botoes);
  setMinimumWidth(480);
  // The layout holds the window at its size hint, so it grows when Barra appears and shrinks when
  // Barra is hidden.
  layout()->setSizeConstraint(QLayout::SetFixedSize);

  connect(cmdOK, &QPushButton::clicked, this, &frmAttach::Anexar);
  // Cancel, Esc and the close box all leave bOk False
  connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(this, &QDialog::rejected, this, [this] { bOk = false; });
}

// Cuts by count and does not look for a dot: "C:/dados/Loja.mdf" gives "Loja", while "abcd" stays
// whole because the cut would leave nothing.
QString frmAttach::NomeBase(const QString& caminho) {
  const QString proprio = QFileInfo(caminho).fileName().trimmed();
  return proprio.size() <= 4 ? proprio : proprio.left(proprio.size() - 4);
}

void frmAttach::EscolherFicheiro(int indice) {
  QString ficheiro, nome;
  // Each filter is a run of label and pattern pairs split by "|". The second pair admits any file,
  // so the extension of the chosen file is not guaranteed.
  QString filtro = indice == 0 ? QStringLiteral("DADOS SQL(*.MDF)|*.mdf|Todos os Ficheiros(*.*)|*.*")
                               : QStringLiteral("LOG SQL(*.MDF;*.LDF)|*.mdf;*.ldf|Todos os Ficheiros(*.*)|*.*");
  bool soLeitura = false;
  long indiceFiltro = 1, flags = 0;
  if (!QX2004CommonDlg::DlgAbrirFicheiro(ficheiro, nome, true, false, soLeitura, true, filtro, indiceFiltro, QString(),
                                         QString(), QString(), this, flags)) {
    // For the log row this is also the way back to attaching the data file alone, because Anexar
    // picks its statement by whether the log path is empty.
    txtNomeBase[indice]->clear();
    txtNomeCompleto[indice]->clear();
    return;
  }
  txtNomeCompleto[indice]->setText(ficheiro);
  txtNomeBase[indice]->setText(NomeBase(ficheiro));
}

// Leaving this window without a choice keeps the row as it was, unlike a cancelled open dialog.
// The short name comes from the window and does not pass through NomeBase.
void frmAttach::PesquisarFicheiro(int indice) {
  frmLoadFile janela(this);
  janela.exec();
  if (janela.bSelected) {
    txtNomeBase[indice]->setText(janela.NameSelected);
    txtNomeCompleto[indice]->setText(janela.DirSelected);
  }
}

void frmAttach::activarBotoes(bool activos) {
  cmdOK->setEnabled(activos);
  cmdCancel->setEnabled(activos);
}

void frmAttach::Anexar() {
  const QString nomeBD = txtNomeBD->text();
  const QString dados = txtNomeCompleto[0]->text();
  const QString log = txtNomeCompleto[1]->text();
  // what the server would only refuse with a puzzling message is asked for here, before anything is sent
  if (nomeBD.trimmed().isEmpty()) {
    QX2004RotinasBase::MsgBox(QStringLiteral("Indique o nome com que a base de dados vai ser anexada."), 0, 2, Caption, this);
    txtNomeBD->setFocus();
    return;
  }
  if (dados.trimmed().isEmpty()) {
    QX2004RotinasBase::MsgBox(QStringLiteral("Indique o ficheiro .MDF da base de dados a anexar."), 0, 2, Caption, this);
    btFile[0]->setFocus();
    return;
  }

  activarBotoes(false);
  // Override cursors are stacked: each set needs its own restore, or the wait cursor stays over
  // the whole application.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  qx::db::Connection ligacao;
  try {
    qx2004ComumAdmSQL::AbrirLigacao(ligacao);
    // One of the 14 steps marks the open connection and one the attach, which leaves 12 for the
    // options step; qMin holds the bar at 14 if more come.
    Barra->setMaximum(14);
    Barra->setValue(0);
    Barra->show();
    Barra->setValue(1);
    // names and paths go to the server as text values, so it sees them exactly as given
    const QString sql =
        log.isEmpty() ? QStringLiteral("EXEC sp_attach_single_file_db @dbname = ") + QX2004RotinasBase::FormatarUnicodeSQL(nomeBD) +
                            QStringLiteral(", @physname = ") + QX2004RotinasBase::FormatarUnicodeSQL(dados)
                      : QStringLiteral("EXEC sp_attach_db @dbname = ") + QX2004RotinasBase::FormatarUnicodeSQL(nomeBD) +
                            QStringLiteral(", @filename1 = ") + QX2004RotinasBase::FormatarUnicodeSQL(dados) +
                            QStringLiteral(", @filename2 = ") + QX2004RotinasBase::FormatarUnicodeSQL(log);
    // Without a log path the statement is sp_attach_single_file_db, where the server builds a new
    // log; with one, sp_attach_db gets the data file first and the log second.
    ligacao.Execute(sql);
    Barra->setValue(qMin(Barra->value() + 1, Barra->maximum()));
  } catch (const std::exception&) {
    // The error may have come before or after the connection opened, so its state is looked at
    // first. A second error in closing is dropped so that the buttons and the cursor are still put
    // right.
    try {
      if (ligacao.State() == qx::db::adStateOpen) ligacao.Close();
    } catch (const std::exception&) {
    }
    Barra->hide();
    QApplication::restoreOverrideCursor();
    QX2004RotinasBase::MostrarErro(QStringLiteral("FALHA AO ANEXAR BASE DE DADOS"), 0);
    activarBotoes(true);
    return;
  }
  // attached: whatever the options step gives, the caller reloads its list with the new database
  QString erro;
  // Uses the connection that made the attach. The result decides whether the success message
  // appears; the window closes either way.
  const bool opcoes = qx2004ComumSQLDMO::AplicarOpcoesBD(
      nomeBD, ligacao, [this] { Barra->setValue(qMin(Barra->value() + 1, Barra->maximum())); }, erro, false);
  if (opcoes) {
    // The wait cursor is lifted for the message and set again after it, so that the single restore
    // further down fits both paths.
    QApplication::restoreOverrideCursor();
    QX2004RotinasBase::MsgBox(QStringLiteral("BASE DADOS ANEXADA COM SUCESSO."), 0, 1, Caption, this);
    QApplication::setOverrideCursor(Qt::WaitCursor);
  }
  // The database is attached by now, so an error in closing must not keep bOk from being set.
  try {
    ligacao.Close();
  } catch (const std::exception&) {
  }
  // Set before accept, which ends exec() and returns control to the caller that reads it.
  bOk = true;
  activarBotoes(true);
  QApplication::restoreOverrideCursor();
  accept();
}

// The help file is chosen again at each activation, since another window may have set a different
// one meanwhile.
bool frmAttach::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate) qx::desktop::SetCurrentHelpFile(Principal::FicheiroAjuda);
  return QDialog::event(event);
}
