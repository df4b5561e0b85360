/*
 * Adds to the shared command editor the controls for an external command: a button that picks a
 * file and a list of placeholders. Both hand their text to the base class through InserirTexto.
 * The list stays empty until CarregarProprio runs, and it starts with no entry chosen.
 */
#include "listings/designer/frm2004ListaCmd.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/QX2004CommonDlg.h"

frm2004ListaCmd::frm2004ListaCmd(QWidget* parent) : EditorComandoListagem(parent) {
  setObjectName(QStringLiteral("frm2004ListaCmd"));
  btComando = new QPushButton(QStringLiteral("Comando ..."), FrEditor);
  btComando->setObjectName(QStringLiteral("btComando"));
  // Keeps Enter in the window from pressing this button and opening the file dialog.
  btComando->setAutoDefault(false);
  ListaCmds = new QComboBox(FrEditor);
  ListaCmds->setObjectName(QStringLiteral("ListaCmds0"));
  btModelo = new QToolButton(FrEditor);
  btModelo->setObjectName(QStringLiteral("btModelo0"));
  btModelo->setText(QStringLiteral("<"));
  btModelo->setToolTip(QStringLiteral("Inserir"));
  PainelProprio()->addWidget(btComando);
  auto* linha = new QHBoxLayout;
  linha->addWidget(btModelo);
  linha->addWidget(ListaCmds, 1);
  PainelProprio()->addLayout(linha);
  connect(btComando, &QPushButton::clicked, this, &frm2004ListaCmd::EscolherFicheiro);
  connect(btModelo, &QToolButton::clicked, this, &frm2004ListaCmd::InserirModelo);
}

QString frm2004ListaCmd::MensagemIlegivel() const {
  return QStringLiteral("O comando desta listagem não pôde ser lido (código de verificação ou senha inválidos): "
                        "não pode ser alterado.");
}

// The list shows these texts and InserirModelo inserts them literally, braces included, so a
// change here also changes what is written into new commands.
QStringList frm2004ListaCmd::Parametros() {
  return {QStringLiteral("{CONNECTION}"), QStringLiteral("{EMPRESA}"), QStringLiteral("{NIF}"),
          QStringLiteral("{P:1}"),        QStringLiteral("{P:2}"),     QStringLiteral("{P:3}"),
          QStringLiteral("{P:4}"),        QStringLiteral("{USER}"),    QStringLiteral("{USERNAME}")};
}

void frm2004ListaCmd::CarregarProprio() { CarregarParametros(); }

void frm2004ListaCmd::CarregarParametros() {
  // Emptying first lets the list be loaded again without doubling its entries.
  ListaCmds->clear();
  ListaCmds->addItems(Parametros());
  // A combo box selects its first item when filled; -1 undoes that, so "<" inserts nothing until
  // the user has chosen.
  ListaCmds->setCurrentIndex(-1);
}

void frm2004ListaCmd::InserirModelo() {
  if (ListaCmds->currentIndex() < 0) return;
  InserirTexto(ListaCmds->itemText(ListaCmds->currentIndex()));
}

// The path goes in as it stands, without quotes: the external command's line is a program and its
// arguments as the run reads them.
void frm2004ListaCmd::EscolherFicheiro() {
  QString ficheiro, titulo;
  // Uso is read at the click, so the caller may set it after construction.
  QString filtro = Uso == 0 ? QStringLiteral("Programas(*.exe)|*.exe") : QStringLiteral("Ficheiros Texto(*.txt)|*.txt");
  bool soLeitura = false;
  long indice = 1, flags = 0;
  if (!QX2004CommonDlg::DlgAbrirFicheiro(ficheiro, titulo, true, false, soLeitura, false, filtro, indice, QString(),
                                         QString(), QString(), nullptr, flags))
    return;
  InserirTexto(ficheiro);
}
