/*
 * Saves, overwrites or deletes a grid's layout as a named view in a database table, over a
 * connection that lives only while the dialog is open. Carregar runs at show time: it takes the
 * current view from the host's combo, decides which buttons make sense and opens the connection.
 * Actualizar and Nova check the input, write through GravarVista and refill the combo through
 * CarregarVistas; Eliminar deletes and refills. They then leave through Terminar, and done closes
 * the connection and resets the settings meant for one showing.
 */
#include "gridviews/frm2004Layout.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/Principal.h"
#include "common/QX2004RotinasBase_Mensagens.h"
#include "common/QX2004RotinasBase_SQL.h"
#include "gridviews/ConvencoesGrelha.h"
#include "gridviews/cls2004ViewGrelha.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/desktop/DataCombo.h"
#include "platform/grid/GridControl.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Strings.h"

using qx::vb::Trim;

namespace {

const QString kTitulo = QStringLiteral("Controlo de Vistas");
// The widths of DescLayout and CodUsr.
constexpr int kNomeMaximo = 25;
// ValoresAceites checks these widths before a write, so the user gets a clear message and the
// dialog stays open.
constexpr int kDonoMaximo = 10;

} // namespace

frm2004Layout::frm2004Layout(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral(" Gestão de Vistas"));
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  auto* layout = new QVBoxLayout(this);
  auto* banner = new QLabel(QStringLiteral("Gestão de Vistas da Grelha"), this);
  QFont f = banner->font();
  f.setBold(true);
  banner->setFont(f);
  layout->addWidget(banner);

  auto* linhaNome = new QHBoxLayout;
  linhaNome->addWidget(new QLabel(QStringLiteral(" Nome da Vista"), this));
  txtNome = new QLineEdit(this);
  txtNome->setMaxLength(20);
  txtNome->setMinimumWidth(220);
  ConvencoesGrelha::SeleccionarAoEntrar(txtNome);
  linhaNome->addWidget(txtNome, 1);
  layout->addLayout(linhaNome);

  chkPrincipal = new QCheckBox(QStringLiteral("Vista Principal"), this);
  chkSistema = new QCheckBox(QStringLiteral("Passar a Vista do Sistema"), this);
  // Both boxes start hidden: Carregar decides on the first once the connection is open, and
  // setVistaSYS on the second.
  chkPrincipal->hide();
  chkSistema->hide();
  layout->addWidget(chkPrincipal);
  layout->addWidget(chkSistema);

  auto* botoes = new QHBoxLayout;
  btActualizar = new QPushButton(QStringLiteral("&Actualizar"), this);
  btEliminar = new QPushButton(QStringLiteral("&Eliminar"), this);
  btNova = new QPushButton(QStringLiteral("&Nova"), this);
  btCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
  for (QPushButton* b : {btActualizar, btEliminar, btNova, btCancelar}) {
    b->setAutoDefault(false);
    botoes->addWidget(b);
  }
  layout->addLayout(botoes);

  connect(btActualizar, &QPushButton::clicked, this, &frm2004Layout::Actualizar);
  connect(btEliminar, &QPushButton::clicked, this, &frm2004Layout::Eliminar);
  connect(btNova, &QPushButton::clicked, this, &frm2004Layout::Nova);
  connect(btCancelar, &QPushButton::clicked, this, &frm2004Layout::Terminar);
  ConvencoesGrelha::Instalar(this);
}

frm2004Layout::~frm2004Layout() = default;

// isHidden reflects the box's own setting; isVisible would be false for as long as the dialog
// itself is not shown.
bool frm2004Layout::VistaSYS() const { return !chkSistema->isHidden(); }

void frm2004Layout::setVistaSYS(bool mostrar) {
  // GravarVista and ValoresAceites read the tick even when the box is hidden, so it is cleared
  // with each change of visibility.
  chkSistema->setChecked(false);
  chkSistema->setVisible(mostrar);
}

QString frm2004Layout::Tabela() const { return cls2004ViewGrelha::NomeTabelaLayout(Dono); }

void frm2004Layout::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (m_carregado) return;
  m_carregado = true;
  Carregar();
}

void frm2004Layout::Carregar() {
  // The box limits typing to 20 characters; a name put into it by the program comes whole.
  auto porNome = [this](const QString& nome) {
    // QLineEdit cuts a set text at its maximum length, so the limit grows first: a name of 23
    // characters raises it to 23, one of 12 leaves it at 20.
    txtNome->setMaxLength(qMax(20, int(nome.size())));
    txtNome->setText(nome);
  };
  // 1. The selected view.
  porNome(myObj ? myObj->Text() : QString());
  // 0 stands for no current view; it also results when the combo's bound text cannot be converted.
  m_idActual = 0;
  if (myObj) {
    try {
      m_idActual = qx::vb::CLng(qx::vb::Val(myObj->BoundText()));
    } catch (...) {
      m_idActual = 0;
    }
  }
  // 2. The buttons by the number of views listed.
  const int n = myObj ? myObj->VisibleCount() : 0;
  // Used for a fixed name, which the user may neither edit nor reach with the keyboard.
  auto travarNome = [this] {
    txtNome->setReadOnly(true);
    txtNome->setEnabled(false);
    txtNome->setFocusPolicy(Qt::NoFocus);
  };
  // With no view listed there is nothing to delete, and without an id nothing to update. Under a
  // fixed name there is to be one view, so "&Nova" stays enabled only while the list is empty, and
  // the name comes from NomeVista.
  if (n <= 1) {
    if (n == 0) btEliminar->setEnabled(false);
    if (m_idActual == 0) btActualizar->setEnabled(false);
    if (bFixa) {
      porNome(NomeVista);
      if (n == 1) btNova->setEnabled(false);
      travarNome();
    }
  } else if (bFixa) {
    btNova->setEnabled(false);
    // With several views the box keeps the selected view's name from step 1; it is only locked.
    travarNome();
  }
  // 3. The owner.
  if (Trim(LocalUser).isEmpty()) LocalUser = Principal::UtilizadorActual.CODIGO();
  // 4. A connection of its own: the grid's data when the host named it, else the current database.
  QString ligacao = Principal::StrLigacaoGrelha;
  // The shared string serves one opening only; left in place, it would send the next dialog to
  // this grid's database.
  Principal::StrLigacaoGrelha.clear();
  if (ligacao.isEmpty()) ligacao = AppStatus ? Principal::StrLigacaoBD : Principal::StrLigacao;
  try {
    m_cn = std::make_unique<qx::db::Connection>();
    m_cn->setCursorLocation(qx::db::adUseServer);
    m_cn->setConnectionTimeout(Principal::TempoLigacao);
    m_cn->setCommandTimeout(Principal::TempoComando);
    m_cn->Open(ligacao);
  } catch (...) {
    // The button handlers use m_cn without testing it, so the three that write are disabled;
    // "Cancelar" still works.
    m_cn.reset();
    QX2004RotinasBase::MostrarErro(QStringLiteral("FALHA AO LIGAR À BASE DE DADOS DAS VISTAS"), 0);
    btActualizar->setEnabled(false);
    btEliminar->setEnabled(false);
    btNova->setEnabled(false);
    return;
  }
  // 5. "Vista Principal": ticked when the current view is a principal view of the current user (the
  // statement sets the flag to itself, so it only counts the row).
  try {
    // The row count is the answer: 1 or more means the id, the flag and the user all matched.
    const long n = m_cn->Execute(QStringLiteral("UPDATE layOut SET PrivLayout = Privlayout ") +
                                 QStringLiteral(" WHERE IdLayout = ") + QString::number(m_idActual) +
                                 QStringLiteral(" AND PrivLayout = 1 ") + QStringLiteral(" AND CodUsr = ") +
                                 QX2004RotinasBase::FormatarTextoSQL(Principal::UtilizadorActual.CODIGO()));
    chkPrincipal->setChecked(n >= 1);
  } catch (...) {
    QX2004RotinasBase::MostrarErro(QStringLiteral("FALHA AO LER A VISTA PRINCIPAL"), 0);
  }
  // 6.
  chkPrincipal->setVisible(!bFixa && Principal::UtilizadorActual.CODIGO().toUpper() != QLatin1String("KWRV"));
}

bool frm2004Layout::ValoresAceites() {
  // The box can hold more than 20 characters when Carregar put a longer name in it; 25 are
  // accepted, 26 refused.
  if (txtNome->text().size() > kNomeMaximo) {
    QX2004RotinasBase::MostrarMensagem(
        QStringLiteral("O nome da vista não pode ter mais de %1 caracteres.").arg(kNomeMaximo), kTitulo, 1, 0, this);
    return false;
  }
  // The owner is worked out as GravarVista will write it, so the check covers the value that is
  // stored.
  const QString dono = chkSistema->isChecked() ? QStringLiteral("KWRV") : Trim(LocalUser);
  if (dono.size() > kDonoMaximo) {
    QX2004RotinasBase::MostrarMensagem(
        QStringLiteral("O utilizador \"%1\" tem mais de %2 caracteres: não pode ser dono de uma vista.")
            .arg(dono)
            .arg(kDonoMaximo),
        kTitulo, 1, 0, this);
    return false;
  }
  return true;
}

// Writes the grid's layout to the current row or to a new one. It returns false, writing nothing,
// when an update finds no row with that id and owner, as happens with a system view. Database
// errors go to the caller.
bool frm2004Layout::GravarVista(bool bNova) {
  const QByteArray bytes = qx::grid::LayoutToUtf16LE(myGrelha ? myGrelha->LayoutString() : QString());
  // CarregarVistas disables the combo when no view is listed; the view saved now has to be
  // selectable.
  if (myObj && !myObj->isEnabled()) myObj->setEnabled(true);
  QString sql = QStringLiteral("SELECT * FROM ") + Tabela() + QStringLiteral(" WHERE IdLayout = ") +
                QString::number(m_idActual);
  // This condition keeps users from overwriting views that are not theirs; it is dropped only when
  // the view is being turned into a system view.
  if (!chkSistema->isChecked())
    sql += QStringLiteral(" AND CodUsr = ") + QX2004RotinasBase::FormatarTextoSQL(LocalUser);
  qx::db::Recordset rs;
  rs.Open(sql, *m_cn, qx::db::adOpenKeyset, qx::db::adLockOptimistic);
  bool resultado = false;
  if (bNova || !rs.Eof()) {
    // For a new view the query only supplies an updatable recordset, so it does not matter whether
    // it found a row.
    if (bNova) rs.AddNew();
    rs.Fields(QStringLiteral("IdForm")).setValue(m_idForm);
    rs.Fields(QStringLiteral("TxtLayout")).setValue(bytes);
    rs.Fields(QStringLiteral("DescLayout")).setValue(txtNome->text());
    rs.Fields(QStringLiteral("CodUsr")).setValue(chkSistema->isChecked() ? QStringLiteral("KWRV") : Trim(LocalUser));
    rs.Fields(QStringLiteral("UsoLayout")).setValue(m_uso);
    rs.Fields(QStringLiteral("PrivLayout")).setValue(chkPrincipal->isChecked() ? 1 : 0);
    rs.Update();
    // The id of a new row is read back only after Update has stored it.
    if (bNova) m_idActual = qx::vb::CLng(qx::vb::ToDouble(rs.Value(QStringLiteral("IdLayout"))));
    resultado = true;
  }
  rs.Close();
  return resultado;
}

// Lists the views of this form and use that belong to LocalUser or to the system, and selects the
// first.
void frm2004Layout::CarregarVistas() {
  if (!myObj) return;
  const QString sql = QStringLiteral("SELECT * ") + QStringLiteral(" FROM ") + Tabela() +
                      QStringLiteral(" WHERE IdForm = ") + QString::number(m_idForm) +
                      QStringLiteral(" AND UsoLayout = ") + QString::number(m_uso) +
                      QStringLiteral(" AND ( CodUsr = ") + QX2004RotinasBase::FormatarTextoSQL(LocalUser) +
                      QStringLiteral(" OR CodUsr = 'KWRV' )");
  // The combo takes the recordset as its row source, so it is shared and not a local that ends
  // with this method.
  auto rs = std::make_shared<qx::db::Recordset>();
  rs->Open(sql, *m_cn, qx::db::adOpenKeyset, qx::db::adLockOptimistic);
  // The source and its two columns are set before any selection, since the bound text is looked up
  // by IdLayout.
  myObj->setRowSource(rs);
  myObj->setListField(QStringLiteral("Desclayout"));
  myObj->setBoundColumn(QStringLiteral("IdLayout"));
  if (rs->Eof()) {
    myObj->setEnabled(false);
    myObj->setText(QString());
    // The bound value 0 makes the next Carregar see that there is no current view.
    myObj->setBoundText(QStringLiteral("0"));
  } else {
    myObj->setEnabled(true);
    myObj->setBoundText(QString::number(qx::vb::CLng(qx::vb::ToDouble(rs->Value(QStringLiteral("IdLayout"))))));
  }
}

void frm2004Layout::Actualizar() {
  if (m_idActual > 0) {
    // Refused input returns without Terminar, so the user can correct it.
    if (!ValoresAceites()) return;
    try {
      if (GravarVista(false)) {
        CarregarVistas();
        // CarregarVistas has selected the first view, so the updated one is selected again.
        if (myObj) myObj->setBoundText(QString::number(m_idActual));
      } else {
        QX2004RotinasBase::MostrarMensagem(QStringLiteral("Não Pode Actualizar! Vista do Sistema."), kTitulo, 1, 0, this);
      }
    } catch (...) {
      QX2004RotinasBase::MostrarErro(QStringLiteral("FALHA AO ACTUALIZAR A VISTA"), 0);
    }
  }
  Terminar();
}

void frm2004Layout::Eliminar() {
  try {
    const long n = m_cn->Execute(QStringLiteral("DELETE FROM ") + Tabela() + QStringLiteral(" WHERE IdLayout = ") +
                                 QString::number(m_idActual) + QStringLiteral(" and CodUsr = ") +
                                 QX2004RotinasBase::FormatarTextoSQL(LocalUser));
    // The delete asks for id and owner together; a count of 0 means the view belongs to someone
    // else, and the list stays as it is.
    if (n == 1) CarregarVistas();
    else QX2004RotinasBase::MostrarMensagem(QStringLiteral("Não Pode Eliminar! Vista do Sistema."), kTitulo, 1, 0, this);
  } catch (...) {
    QX2004RotinasBase::MostrarErro(QStringLiteral("FALHA AO ELIMINAR A VISTA"), 0);
  }
  Terminar();
}

void frm2004Layout::Nova() {
  if (!ValoresAceites()) return;
  try {
    // The result can be ignored: for a new row it is true unless an exception is thrown.
    GravarVista(true);
    CarregarVistas();
    if (myObj) myObj->setText(txtNome->text());
  } catch (...) {
    QX2004RotinasBase::MostrarErro(QStringLiteral("FALHA AO GRAVAR A NOVA VISTA"), 0);
  }
  Terminar();
}

// The dialog's result is Rejected even after a successful save, so the host cannot tell the
// outcome from it.
void frm2004Layout::Terminar() { reject(); }

void frm2004Layout::done(int r) {
  if (m_cn) {
    try {
      // A failing close is ignored so that the dialog can still end.
      m_cn->Close();
    } catch (...) {
    }
    m_cn.reset();
  }
  // LocalUser and AppStatus hold for one showing, so a host sets them each time; clearing
  // m_carregado makes the next showing load again.
  LocalUser.clear();
  AppStatus = false;
  m_carregado = false;
  QDialog::done(r);
}
