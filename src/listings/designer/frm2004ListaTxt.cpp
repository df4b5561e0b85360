/*
 * Loads the text of NomeFile into an editor once, before the window is first shown, and lets the
 * user replace it with SQL imported from another file. Both exec() and showEvent() call Form_Load,
 * so NomeFile must be set before either happens. Edits live in the text area alone.
 */
#include "listings/designer/frm2004ListaTxt.h"

#include <QScreen>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/Principal.h"
#include "common/QX2004CommonDlg.h"
#include "common/QX2004RotinasBase_Mensagens.h"
#include "listings/designer/FicheiroSQL.h"
#include "platform/desktop/Help.h"
#include "platform/vb/TextFile.h"

frm2004ListaTxt::frm2004ListaTxt(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frm2004ListaTxt"));
  setWindowTitle(QStringLiteral("Visualizador para Texto"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  Editor = new QPlainTextEdit(this);
  Editor->setObjectName(QStringLiteral("Editor"));
  // Long lines scroll sideways, so each line on screen is one line of the file.
  Editor->setLineWrapMode(QPlainTextEdit::NoWrap);
  btImportar = new QPushButton(QStringLiteral("Importar SQL(Dos)"), this);
  btImportar->setObjectName(QStringLiteral("btImportar"));
  CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
  CancelButton->setObjectName(QStringLiteral("CancelButton"));
  for (QPushButton* b : {btImportar, CancelButton}) b->setAutoDefault(false);
  auto* botoes = new QHBoxLayout;
  botoes->addWidget(btImportar);
  botoes->addStretch(1);
  botoes->addWidget(CancelButton);
  auto* raiz = new QVBoxLayout(this);
  raiz->setContentsMargins(8, 8, 8, 8);
  raiz->addWidget(Editor, 1);
  raiz->addLayout(botoes);
  connect(btImportar, &QPushButton::clicked, this, &frm2004ListaTxt::ImportarSQLDos);
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void frm2004ListaTxt::Form_Load() {
  // exec() loads and the show that follows would load again. The flag stops that, and also keeps a
  // later show from overwriting what the user typed or imported.
  if (m_carregada) return;
  m_carregada = true;
  try {
    qx::vb::TextFileReader leitor(NomeFile);
    Editor->setPlainText(leitor.ReadAll());
  } catch (const std::exception&) {
    QX2004RotinasBase::MostrarErro(QStringLiteral("Falha a editar texto."), 0);
  }
}

int frm2004ListaTxt::exec() {
  // Loading first means that a message about an unreadable file comes before the maximised window.
  Form_Load();
  // Where no window manager maximises it, the window takes the screen's free area itself.
  if (QScreen* s = screen()) setGeometry(s->availableGeometry());
  setWindowState(windowState() | Qt::WindowMaximized);
  return QDialog::exec();
}

void frm2004ListaTxt::showEvent(QShowEvent* event) {
  Form_Load();
  QDialog::showEvent(event);
}

bool frm2004ListaTxt::event(QEvent* event) {
  // Set on each activation, because the current help file is shared by the program and another
  // window may have changed it meanwhile.
  if (event->type() == QEvent::WindowActivate) qx::desktop::SetCurrentHelpFile(Principal::FicheiroAjudaGeral);
  return QDialog::event(event);
}

void frm2004ListaTxt::ImportarSQLDos() {
  QString ficheiro, titulo, filtro = QStringLiteral("Ficheiro Texto(*.txt)|*.txt");
  bool soLeitura = false;
  long indice = 1, flags = 0;
  if (!QX2004CommonDlg::DlgAbrirFicheiro(ficheiro, titulo, true, false, soLeitura, false, filtro, indice, QString(),
                                         QString(), QString(), nullptr, flags))
    return;
  QString sql;
  try {
    // Read into a local string, so the editor is touched only after the whole read has succeeded.
    sql = FicheiroSQL::Ler(ficheiro);
  } catch (const std::exception&) {
    // the text area keeps what it showed
    QX2004RotinasBase::MostrarErro(QStringLiteral("FALHA AO LER O FICHEIRO ") + ficheiro, 0);
    return;
  }
  Editor->setPlainText(sql);
}
