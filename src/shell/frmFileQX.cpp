/*
 * Lets the user pick an access file and writes into it a connection line for NomeBD under the
 * current login. The caller sets NomeBD and runs Form_Load, which leaves everything but the file
 * button and Abandonar out of use. Choosing a file reads it, if it exists, to guess its kind and
 * fill the title boxes, and then enables the fields. Executar composes the lines, checks their
 * characters and only then opens the file. The radio buttons decide between the two kinds, and the
 * rebuild box decides whether a group file is replaced or extended.
 */
#include "shell/frmFileQX.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "common/MainWindowServices.h"
#include "common/Principal.h"
#include "common/QX2004CommonDlg.h"
#include "common/QX2004RotinasBase_Mensagens.h"
#include "platform/desktop/Help.h"
#include "platform/vb/Ansi.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/RuntimeError.h"
#include "platform/vb/TextFile.h"
#include "shell/CodigoProtegido.h"

frmFileQX::frmFileQX(QWidget* owner) : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) {
  setObjectName("frmFileQX");
  setWindowTitle("Criar/Modificar Ficheiro de Acesso");
  setModal(true);

  auto* coluna = new QVBoxLayout(this);
  // The layout owns the window's size: it follows the contents and the user cannot resize it.
  coluna->setSizeConstraint(QLayout::SetFixedSize);
  auto* separadores = new QTabWidget(this);
  auto* geral = new QWidget;
  separadores->addTab(geral, "Geral");
  coluna->addWidget(separadores);
  auto* g = new QVBoxLayout(geral);

  auto* frBD = new QGroupBox(geral);
  // The database is shown for information; the group stays disabled because the caller decides it
  // through NomeBD.
  frBD->setEnabled(false);
  auto* linhaBD = new QFormLayout(frBD);
  ListaBD = new QComboBox(frBD);
  ListaBD->setObjectName("ListaBD");
  ListaBD->setStyleSheet("QComboBox { background: #ffff80; color: black; }");
  ListaBD->setMinimumWidth(260);
  linhaBD->addRow("Base de Dados :", ListaBD);
  g->addWidget(frBD);

  auto* tipo = new QHBoxLayout;
  tipo->addWidget(new QLabel("Tipo de Ficheiro a Gerar/Modificar :", geral));
  opTipo[0] = new QRadioButton("InstQX.txt", geral);
  opTipo[0]->setObjectName("opTipo(0)");
  opTipo[1] = new QRadioButton("GrupoQX.txt", geral);
  opTipo[1]->setObjectName("opTipo(1)");
  tipo->addWidget(opTipo[0]);
  tipo->addWidget(opTipo[1]);
  tipo->addStretch();
  g->addLayout(tipo);

  frGrupo = new QGroupBox("Opções do GrupoQX.txt", geral);
  frGrupo->setObjectName("frGrupo");
  auto* grupo = new QFormLayout(frGrupo);
  chkGrupo = new QCheckBox("Refazer todo o Ficheiro", frGrupo);
  chkGrupo->setObjectName("chkGrupo");
  grupo->addRow(chkGrupo);
  txtAP = new QLineEdit(frGrupo);
  txtAP->setObjectName("txtAP");
  TxtEP = new QLineEdit(frGrupo);
  TxtEP->setObjectName("TxtEP");
  txtBD = new QLineEdit(frGrupo);
  txtBD->setObjectName("txtBD");
  grupo->addRow("Titulo :", txtAP);
  grupo->addRow("Sub Titulo :", TxtEP);
  grupo->addRow("Linha :", txtBD);
  g->addWidget(frGrupo);

  auto* ficheiro = new QHBoxLayout;
  ficheiro->addWidget(new QLabel("Ficheiro :", geral));
  txtFile = new QLineEdit(geral);
  txtFile->setObjectName("txtFile");
  txtFile->setReadOnly(true);
  txtFile->setEnabled(false);
  txtFile->setMinimumWidth(320);
  btAdd = new QPushButton("...", geral);
  btAdd->setObjectName("btAdd");
  btAdd->setFixedWidth(32);
  ficheiro->addWidget(txtFile, 1);
  ficheiro->addWidget(btAdd);
  g->addLayout(ficheiro);

  auto* botoes = new QHBoxLayout;
  botoes->addStretch();
  OKButton = new QPushButton("Executar", this);
  OKButton->setObjectName("OKButton");
  CancelButton = new QPushButton("Abandonar", this);
  CancelButton->setObjectName("CancelButton");
  botoes->addWidget(OKButton);
  botoes->addWidget(CancelButton);
  coluna->addLayout(botoes);

  // The clicked signal comes from the user, not from setChecked, so code that changes the kind has
  // to see to it that AjustarGrupo runs; ActivarCampos does that.
  connect(opTipo[0], &QRadioButton::clicked, this, &frmFileQX::AjustarGrupo);
  connect(opTipo[1], &QRadioButton::clicked, this, &frmFileQX::AjustarGrupo);
  connect(btAdd, &QPushButton::clicked, this, &frmFileQX::btAdd_Click);
  connect(OKButton, &QPushButton::clicked, this, &frmFileQX::OKButton_Click);
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void frmFileQX::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow())
    qx::desktop::SetCurrentHelpFile(Principal::FicheiroAjuda);
}

void frmFileQX::Form_Load() {
  ListaBD->clear();
  ListaBD->addItem(NomeBD);
  ListaBD->setCurrentIndex(0);
  // Chosen before ActivarCampos, whose closing call to AjustarGrupo reads the radio buttons.
  opTipo[0]->setChecked(true);
  ActivarCampos(false);
}

void frmFileQX::AjustarGrupo() {
  const bool grupo = opTipo[1]->isChecked();
  frGrupo->setEnabled(grupo);
  chkGrupo->setEnabled(grupo);
}

// Switches between "no file chosen" and "file chosen". Texts are cleared only when switching off,
// so the titles that LerFicheiroAcesso has just loaded survive the switching on.
void frmFileQX::ActivarCampos(bool activar) {
  if (!activar) {
    txtAP->clear();
    txtBD->clear();
    txtFile->clear();
    TxtEP->clear();
  }
  opTipo[0]->setEnabled(activar);
  opTipo[1]->setEnabled(activar);
  frGrupo->setEnabled(activar);
  chkGrupo->setEnabled(activar);
  // The three group boxes take the window's colour while no file is chosen and the normal edit
  // colour afterwards.
  const QColor cor = activar ? palette().color(QPalette::Base) : palette().color(QPalette::Window);
  for (QLineEdit* e : {txtAP, TxtEP, txtBD}) {
    QPalette p = e->palette();
    p.setColor(QPalette::Base, cor);
    e->setPalette(p);
  }
  // Runs after the general enabling, to disable the group options again when the InstQX.txt kind
  // is selected.
  AjustarGrupo();
  OKButton->setEnabled(activar);
}

void frmFileQX::btAdd_Click() {
  if (EscolherFicheiro()) {
    ActivarCampos(true);
  } else {
    // Cancelling the dialog also drops a file chosen earlier: its path is cleared and Executar is
    // disabled.
    ActivarCampos(false);
  }
}

bool frmFileQX::EscolherFicheiro() {
  QString ficheiro, titulo;
  QString filtro = QStringLiteral("Ficheiro texto (*.txt)|*.txt");
  long indice = 1;
  long flags = 0;
  if (!QX2004CommonDlg::DlgGravarFicheiro(ficheiro, titulo, false, filtro, indice, QString(),
                                          QStringLiteral("Criar/Modificar Ficheiro"), QString(), this, flags))
    return false;
  // An existing file sets the kind by its content; a new one starts as InstQX.txt.
  if (QFileInfo(ficheiro).isFile()) {
    LerFicheiroAcesso(ficheiro);
  } else {
    opTipo[0]->setChecked(true);
  }
  // EscreverFicheiroAcesso takes the path from this box, so the box must hold the full path and
  // not just the file name.
  txtFile->setText(ficheiro);
  return true;
}

// Recognises a group file by its having both an AP= and an EP= line, in any letter case and at any
// position. The first of each wins and later ones are ignored. BD= lines are not loaded, so the
// connection label is left for the user to type.
void frmFileQX::LerFicheiroAcesso(const QString& caminho) {
  bool temAP = false;
  bool temEP = false;
  try {
    qx::vb::TextFileReader f(caminho);
    while (!f.Eof()) {
      const QString linha = f.LineInput();
      const QString chave = linha.left(3).toUpper();
      if (chave == "AP=" && !temAP) {
        temAP = true;
        // The prefix is three characters long: "AP=Vendas" puts "Vendas" in the box.
        txtAP->setText(linha.mid(3));
      } else if (chave == "EP=" && !temEP) {
        temEP = true;
        TxtEP->setText(linha.mid(3));
      }
    }
  } catch (...) {
    // An unreadable file counts as the "InstQX.txt" kind; what was read stays in the boxes.
    opTipo[0]->setChecked(true);
    return;
  }
  if (temAP && temEP) {
    opTipo[1]->setChecked(true);
  } else {
    // One of the two lines alone is not enough, so whatever it put in a box is taken out again.
    opTipo[0]->setChecked(true);
    txtAP->clear();
    TxtEP->clear();
    txtBD->clear();
  }
}

// The server and login come from the program's current state, while only the database and the
// moment are parameters. The time matters because TextoSenha derives the protected password from
// it: the same login gives different lines at different seconds.
QString frmFileQX::LinhaLigacao(const QString& nomeBD, const QDateTime& agora) {
  return "Provider=MSDataShape.1;Persist Security Info=False;Connect Timeout=45;Data Source=" +
         Principal::Configuracao.DnsSQL() + ";Data Provider=MSDASQL.1;" + "SERVER=" + Principal::NomeServidor + ";" +
         "DATABASE=" + nomeBD + ";" + "UID=" + Principal::UtilizadorActual.CODIGO() + ";" + "PWD=" +
         CodigoProtegido::TextoSenha(Principal::UtilizadorActual.Senha(), agora.time());
}

QStringList frmFileQX::LinhasComentario(const QDateTime& agora) {
  return {"' " + QString(41, '='), "' Criado pelo Lumivaris v2006 ",
          "' " + agora.toString("MM-dd-yyyy") + " " + agora.toString("HH:mm:ss")};
}

// Composes all lines in memory first and touches the file last. An exception on the way shows the
// error window and gives False.
bool frmFileQX::EscreverFicheiroAcesso() {
  const QString caminho = txtFile->text().trimmed();
  try {
    // A single reading of the clock serves both the password text and the comment stamp, so the
    // two agree within a file.
    const QDateTime agora = qx::vb::Now();
    const QString linha = LinhaLigacao(NomeBD, agora);
    QStringList linhas;
    qx::vb::TextFileWriter::Mode modo = qx::vb::TextFileWriter::Output;
    // Three layouts: InstQX.txt is the bare line and the comments; a rebuilt group file has
    // titles, comments and one BD= line; otherwise one BD= line is added.
    if (opTipo[0]->isChecked()) {
      linhas << linha << LinhasComentario(agora);
    } else if (chkGrupo->isChecked()) {
      linhas << "AP=" + txtAP->text() << "EP=" + TxtEP->text() << LinhasComentario(agora)
             << "BD=" + txtBD->text() + "=" + linha;
    } else {
      // An empty label falls back to the database name: for Loja the line begins
      // BD=Loja=Provider=. Append keeps the titles and earlier connections.
      linhas << "BD=" + (txtBD->text().isEmpty() ? NomeBD : txtBD->text()) + "=" + linha;
      modo = qx::vb::TextFileWriter::Append;
    }
    // A character the code page lacks would reach the business applications as "?".
    for (const QString& l : linhas)
      for (const QChar c : l)
        if (qx::vb::AnsiCode(c) < 0)
          qx::vb::Raise(qx::vb::ErrInvalidCall, QStringLiteral("O texto tem caracteres que não existem no código de "
                                                              "caracteres do ficheiro (Windows-1252)."));
    // Opened only after the character check, because Output mode empties an existing file: a
    // refused text leaves the old content as it was.
    qx::vb::TextFileWriter f(caminho, modo);
    for (const QString& l : linhas) f.PrintLine(l);
    f.Close();
  } catch (...) {
    QX2004RotinasBase::MostrarErro("Falha ao escrever no ficheiro", 0);
    return false;
  }
  return true;
}

void frmFileQX::OKButton_Click() {
  const QString senha = Principal::UtilizadorActual.Senha();
  // The limit of 5 and the untrimmed length must match CodigoProtegido::TextoSenha, or the warning
  // would not fit what gets written. A blank password needs no question, since nothing is written
  // for it.
  if (!senha.trimmed().isEmpty() && senha.size() <= 5) {
    // Such a short password is written as typed: the file then holds it in the clear.
    if (!QX2004RotinasBase::MostrarMensagem(
            "A senha do utilizador tem 5 caracteres ou menos e ficará escrita no ficheiro tal como é, sem "
            "protecção.\r\nDeseja criar o ficheiro assim mesmo?",
            QX2004RotinasBase::TituloEmpresa, 5, 0, this))
      return;
  }
  // After a failure the window stays open with its fields, so the user can choose another file or
  // try again.
  if (!EscreverFicheiroAcesso()) return;
  QX2004RotinasBase::MostrarMensagem("Operação concluída com sucesso.", QX2004RotinasBase::TituloEmpresa, 1, 0,
                                     OwnerOrMainWindow(nullptr));
  accept();
}
