/*
 * Runs a modal window that copies ticked listings between the server's listings table and a
 * package file, with m_importar deciding the direction. Picking a file checks that it is a
 * database, reads the list and enables the buttons; the ticks then become a SQL filter that drives
 * the copy. For the import the list comes from the package and the server is written; for the
 * export it is the reverse. Two connections are shared by the reading and the copying, and each is
 * reopened before use, so the file named in lblFile and the current connection string apply.
 */
#include "listings/catalogue/frm2004ListaPack.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/MainWindowServices.h"
#include "common/Principal.h"
#include "common/QX2004CommonDlg.h"
#include "common/QX2004RotinasBase_Mensagens.h"
#include "common/QX2004RotinasBase_SQL.h"
#include "platform/db/Connection.h"
#include "platform/db/Dao.h"
#include "platform/db/Recordset.h"
#include "common/QX2004RotinasBase_Ficheiros.h"
#include "platform/desktop/Help.h"
#include "platform/desktop/ImageList.h"
#include "platform/vb/Conversions.h"
#include "tabletransfer/ProgressoQt.h"
#include "tabletransfer/TabelasJanelas.h"
#include "tabletransfer/cls2004Tabelas.h"

using namespace QX2004RotinasBase;

namespace {

constexpr long kContextoAjuda = 2000;

} // namespace

JanelaPackListagens::JanelaPackListagens(bool importar, QWidget* parent)
    : QDialog(OwnerOrMainWindow(parent)), m_importar(importar) {
  setObjectName(importar ? QStringLiteral("frm2004ListaPackImp") : QStringLiteral("frm2004ListaPackExp"));
  setWindowTitle(importar ? QStringLiteral("IMPORTAR PACK LISTAGENS") : QStringLiteral("EXPORTAR COMO PACK DE LISTAGENS"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setModal(true);
  auto* raiz = new QVBoxLayout(this);
  lblFile = new QLabel(this);
  lblFile->setObjectName(QStringLiteral("lblFile"));
  lblFile->setFrameShape(QFrame::Panel);
  lblFile->setFrameShadow(QFrame::Sunken);
  lblFile->setMinimumHeight(22);
  raiz->addWidget(lblFile);
  ListaListagens = new QListWidget(this);
  ListaListagens->setObjectName(QStringLiteral("ListaListagens"));
  // The numbers in the list lines are padded with characters, so they line up only in a
  // fixed-width font.
  QFont fixa(QStringLiteral("Monospace"));
  fixa.setStyleHint(QFont::TypeWriter);
  ListaListagens->setFont(fixa);
  raiz->addWidget(ListaListagens, 1);
  LBLtAB = new QLabel(QStringLiteral(" ..."), this);
  LBLtAB->setObjectName(QStringLiteral("LBLtAB"));
  Barra = new QProgressBar(this);
  Barra->setObjectName(QStringLiteral("Barra"));
  raiz->addWidget(LBLtAB);
  raiz->addWidget(Barra);
  auto* botoes = new QHBoxLayout;
  btFile = new QPushButton(QStringLiteral("Escolher Ficheiro"), this);
  btSel = new QPushButton(QStringLiteral("Seleccionar Todas"), this);
  // Tag holds what the next click on btSel does: "1" ticks every listing, "0" clears every tick.
  btSel->setProperty("Tag", QStringLiteral("1"));
  OKButton = new QPushButton(importar ? QStringLiteral("Importar") : QStringLiteral("Exportar"), this);
  CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
  auto* btHelp = new QPushButton(qx::desktop::StandardIcon(QStringLiteral("HELP")), QString(), this);
  for (QPushButton* b : {btFile, btSel, OKButton, CancelButton, btHelp}) {
    // Without this, Enter pressed in the list could trigger one of the dialog's push buttons.
    b->setAutoDefault(false);
    botoes->addWidget(b);
  }
  // Index 3 puts the stretch after OKButton, which leaves Cancel and help at the right edge.
  botoes->insertStretch(3, 1);
  raiz->addLayout(botoes);
  // Both stay disabled until btFile_Click has read a list. The export window already shows its
  // listings by then, but has no file to write to.
  btSel->setEnabled(false);
  OKButton->setEnabled(false);
  setFixedSize(520, 420);

  connect(btFile, &QPushButton::clicked, this, &JanelaPackListagens::btFile_Click);
  connect(btSel, &QPushButton::clicked, this, &JanelaPackListagens::btSel_Click);
  connect(OKButton, &QPushButton::clicked, this, &JanelaPackListagens::OKButton_Click);
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
  connect(btHelp, &QPushButton::clicked, this, [this] {
    QString ficheiro = Principal::FicheiroAjudaGeral;
    MostrarAjuda(this, kContextoAjuda, ficheiro);
  });
  m_tabela = QX2004CommonDlg::NomeTabelaListagens();
}

JanelaPackListagens::~JanelaPackListagens() {
  // Covers a window destroyed without passing through done().
  TabelasJanelas::FecharLigacao(m_servidor);
  TabelasJanelas::FecharLigacao(m_pacote);
}

frm2004ListaPackImp::frm2004ListaPackImp(QWidget* parent) : JanelaPackListagens(true, parent) {}

// The base constructor has already set m_importar and m_tabela, which the reading needs. The
// import window has no counterpart, since it has nothing to list until a file is picked.
frm2004ListaPackExp::frm2004ListaPackExp(QWidget* parent) : JanelaPackListagens(false, parent) { LerListagensPack(); }

// OK, Cancel, Esc and the title bar's close button all end a QDialog here, so the connections are
// released when the window closes, even if the object lives on.
void JanelaPackListagens::done(int r) {
  TabelasJanelas::FecharLigacao(m_servidor);
  TabelasJanelas::FecharLigacao(m_pacote);
  QDialog::done(r);
}

QString JanelaPackListagens::TextoItem(qint32 numero, const QString& descricao) {
  // Number 125 with the title " Vendas " gives "    125 - Vendas".
  return TextoFixoDireita(QString::number(numero), 7) + QStringLiteral(" - ") + descricao.trimmed();
}

QString JanelaPackListagens::FiltroListagens() const {
  // With 12 and 40 ticked the result is " NumListagem IN ( 0, 12, 40 )"; with no ticks it is "
  // NumListagem IN ( 0 )", the text OKButton_Click compares against. Change the two together,
  // spaces included.
  QString filtro = QStringLiteral(" NumListagem IN ( 0");
  for (int i = 0; i < ListaListagens->count(); ++i) {
    const QListWidgetItem* item = ListaListagens->item(i);
    if (item->checkState() == Qt::Checked) filtro += QStringLiteral(", ") + QString::number(item->data(Qt::UserRole).toInt());
  }
  return filtro + QStringLiteral(" )");
}

// ================================================================================ connections

void JanelaPackListagens::abrirServidor() {
  TabelasJanelas::FecharLigacao(m_servidor);
  m_servidor = TabelasJanelas::AbrirLigacao(Principal::StrLigacao, Principal::TempoLigacao, Principal::TempoComando);
}

void JanelaPackListagens::abrirPacote() {
  TabelasJanelas::FecharLigacao(m_pacote);
  // If Open throws, m_pacote is left holding a connection that is not open. The callers catch the
  // exception, and the next call starts with a new object.
  m_pacote = std::make_unique<qx::db::Connection>();
  m_pacote->Open(TabelasJanelas::LigacaoFicheiro(QStringLiteral("RORADO"), lblFile->text()));
}

void JanelaPackListagens::ligacaoFalhou() {
  MostrarMensagem(QStringLiteral("PARAMETROS INCOMPLETOS NA LIGAÇÃO À BASE DE DADOS"), windowTitle(), 1, 5000, this);
}

// ================================================================================ the list

bool JanelaPackListagens::LerListagensPack() {
  try {
    abrirServidor();
    // The server is opened in both directions, so an import also fails here, before any listing is
    // shown, when the company database cannot be reached.
    if (m_importar) abrirPacote();
    qx::db::Recordset rs;
    rs.Open(QStringLiteral("SELECT NumListagem, DescListagem FROM ") + m_tabela + QStringLiteral(" ORDER BY NUMListagem"),
            m_importar ? *m_pacote : *m_servidor);
    ListaListagens->clear();
    while (!rs.Eof()) {
      const qint32 numero = qint32(qx::vb::Val(qx::vb::ToText(rs.Value(0))));
      const QVariant d = rs.Value(1);
      auto* item = new QListWidgetItem(TextoItem(numero, d.isNull() ? QString() : qx::vb::ToText(d)), ListaListagens);
      // The number is kept as item data so that FiltroListagens need not parse it back out of the
      // displayed text.
      item->setData(Qt::UserRole, numero);
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      item->setCheckState(Qt::Unchecked);
      rs.MoveNext();
    }
    rs.Close();
    return true;
  } catch (const std::exception&) {
    // An error halfway through the rows would otherwise leave a partial list on screen.
    ListaListagens->clear();
    if (m_importar) ligacaoFalhou();
    else MostrarErro(QStringLiteral("FALHA AO LER DADOS DAS LISTAGENS"), 0);
    return false;
  }
}

void JanelaPackListagens::btFile_Click() {
  // Keeps a second click out while the file dialog and the reading run; each way out of the method
  // enables the button again.
  btFile->setEnabled(false);
  QString ficheiro, titulo, filtro = QStringLiteral("Ficheiro de Access(*.mdb)|*.mdb");
  bool soLeitura = false;
  long indice = 1, flags = 0;
  const bool escolhido = QX2004CommonDlg::DlgAbrirFicheiro(ficheiro, titulo, true, false, soLeitura, true, filtro, indice, QString(),
                                                           QString(), QString(), this, flags);
  // The list and the two buttons change together: an empty list must not leave Importar or
  // Exportar enabled.
  auto semLista = [this] {
    ListaListagens->clear();
    btSel->setEnabled(false);
    OKButton->setEnabled(false);
  };
  if (!escolhido) {
    // The label keeps the file shown before; with the list gone nothing can be sent to it.
    semLista();
    btFile->setEnabled(true);
    return;
  }
  lblFile->setText(ficheiro);
  QStringList tabelas;
  try {
    // Listing the tables doubles as the test that the file is a database. The export uses it only
    // for that; the import also searches the names.
    tabelas = qx::db::dao::TableDefs(ficheiro);
  } catch (const std::exception&) {
    // no list and no file shown, and the user is told why
    lblFile->clear();
    semLista();
    MostrarMensagem(QStringLiteral("Ficheiro seleccionado não é uma base de dados válida."), TituloEmpresa, 1);
    btFile->setEnabled(true);
    return;
  }
  bool lida = false;
  if (m_importar) {
    // The name is matched without regard to case, and a package lacking the table is never
    // queried; it ends in the message further down.
    for (const QString& t : tabelas)
      if (t.toUpper() == m_tabela.toUpper()) lida = LerListagensPack();
  } else {
    // Reads the server again, so ticks made before the file was picked are lost.
    lida = LerListagensPack();
  }
  if (lida) {
    btSel->setEnabled(true);
    OKButton->setEnabled(true);
    ListaListagens->setFocus();
  } else {
    semLista();
    MostrarMensagem(QStringLiteral("Base Dados Selecionada sem Tabela de [") + m_tabela + QStringLiteral("] ou sem Listagens"),
                    TituloEmpresa, 1);
  }
  btFile->setEnabled(true);
}

void JanelaPackListagens::btSel_Click() {
  if (ListaListagens->count() == 0) return;
  // The tag is read before it is flipped below, so caption, tag and ticks stay in step. Ticking by
  // hand changes neither caption nor tag.
  const bool marcar = qx::vb::Val(btSel->property("Tag").toString()) != 0;
  for (int i = 0; i < ListaListagens->count(); ++i) ListaListagens->item(i)->setCheckState(marcar ? Qt::Checked : Qt::Unchecked);
  btSel->setText(marcar ? QStringLiteral("Anular Selecção") : QStringLiteral("Seleccionar Todas"));
  btSel->setProperty("Tag", marcar ? QStringLiteral("0") : QStringLiteral("1"));
  ListaListagens->setCurrentRow(0);
}

// ================================================================================ the transfer

void JanelaPackListagens::OKButton_Click() {
  QString filtro;
  try {
    // Both sides are reopened for each run. For the export this is the first time the package is
    // opened through m_pacote.
    abrirServidor();
    abrirPacote();
    filtro = FiltroListagens();
  } catch (const std::exception&) {
    ligacaoFalhou();
    return;
  }
  // Only the leading 0 is present, which means no listing is ticked.
  if (filtro == QStringLiteral(" NumListagem IN ( 0 )")) {
    MostrarMensagem(m_importar ? QStringLiteral("NÃO FORAM SELECCIONADAS LISTAGENS PARA IMPORTAR")
                               : QStringLiteral("NÃO FORAM SELECCIONADAS LISTAGENS PARA EXPORTAR"),
                    windowTitle(), 1);
    return;
  }
  const QString pergunta =
      m_importar ? QStringLiteral("Listagens existentes com o mesmo número serão eliminadas.\rConfirma a importação das Listagens seleccionadas.")
                 : QStringLiteral("SE A TABELA EXISTIR NO DESTINO É ELIMINADA.\rConfirma a Exportação das Listagens seleccionadas.");
  // Nothing has been written up to this point, so a refusal leaves both databases as they were.
  if (!MostrarMensagem(pergunta, windowTitle(), 3)) return;
  if (!CopiarListagensPack(filtro)) return;
  MostrarMensagem(m_importar ? QStringLiteral("LISTAGENS IMPORTADAS COM SUCESSO.") : QStringLiteral("LISTAGENS EXPORTADAS COM SUCESSO."),
                  windowTitle(), 1);
}

bool JanelaPackListagens::CopiarListagensPack(const QString& filtro) {
  LBLtAB->setText(m_tabela);
  // The copy runs on the window's own thread, so the table name is painted now instead of waiting
  // for the event loop.
  LBLtAB->repaint();
  // the import writes the server, the export the package: the transaction is on the side written
  qx::db::Connection& destino = m_importar ? *m_servidor : *m_pacote;
  const QString falha = m_importar ? QStringLiteral("FALHA AO IMPORTAR LISTAGENS SELECIONADAS")
                                   : QStringLiteral("FALHA AO EXPORTAR LISTAGENS SELECIONADAS");
  // Set only once BeginTrans has returned, so the handler does not roll back a transaction that
  // never started.
  bool emTransaccao = false;
  try {
    cls2004Tabelas motor;
    ProgressoCopia::BarraQt barra(Barra, LBLtAB);
    motor.setObjBarra(&barra);
    motor.setAdoDest(&destino);
    motor.setAdoOri(m_importar ? m_pacote.get() : m_servidor.get());
    motor.setTipoBDDest(m_importar ? cls2004Tabelas::BDSQLServer : cls2004Tabelas::BDAccess);
    motor.setTipoBDOri(m_importar ? cls2004Tabelas::BDAccess : cls2004Tabelas::BDSQLServer);
    destino.BeginTrans();
    emTransaccao = true;
    // The rows being replaced are deleted inside the transaction and before the insert. A failed
    // copy therefore brings them back, and the new rows do not meet old ones with the same number.
    if (m_importar) destino.Execute(QStringLiteral("DELETE FROM ") + m_tabela + QStringLiteral(" WHERE ") + filtro);
    // The same filter selects the rows deleted and the rows copied. The import inserts into the
    // existing table, while the export copies the table itself.
    const bool ok = motor.OperacaoTabela(m_tabela, m_tabela, m_importar ? cls2004Tabelas::OpInserirDados : cls2004Tabelas::OpCopiarTabela,
                                         filtro);
    if (ok) {
      destino.CommitTrans();
      return true;
    }
    MsgBox(motor.MsgErro(), 0, 1, windowTitle(), this);
    destino.RollbackTrans();
    MostrarErro(falha, 0);
    return false;
  } catch (const std::exception&) {
    // The rollback can throw as well, for instance on a lost connection. Swallowing that keeps the
    // exception inside the method and lets the user still see the failure message.
    try {
      if (emTransaccao) destino.RollbackTrans();
    } catch (...) {
    }
    MostrarErro(falha, 0);
    return false;
  }
}
