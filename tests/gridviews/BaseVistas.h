#pragma once
// The grid-view tests' world: an embedded server with a company database holding table Layout (as
// the shell creates it) and a small table of articles; a grid window of the tests' own that keeps
// views as the listing catalogue does (IdForm 30000), following the controller's calling order.

#include <QDir>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>

#include "QxTest.h"
#include "common/Principal.h"
#include "common/TabelasListagens.h"
#include "gridviews/cls2004ViewGrelha.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/embedded/Admin.h"
#include "platform/desktop/DataCombo.h"
#include "platform/grid/Carrier.h"
#include "platform/grid/GridControl.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Strings.h"

namespace vistas {

inline const QString Servidor = QStringLiteral("QXVISTAS");
inline const QString Login = QStringLiteral("sa");
inline const QString Senha = QStringLiteral("Vis'2;t");

inline QString Ligacao(const QString& bd) {
  return qx::db::embedded::admin::connectionString(Servidor, Login, Senha, bd);
}

inline std::unique_ptr<qx::db::Connection> Ligar(const QString& bd) {
  auto cn = std::make_unique<qx::db::Connection>();
  cn->Open(Ligacao(bd));
  return cn;
}

// A database with table Layout and the articles, made once per test program.
inline void CriarBD(const QString& bd) {
  namespace admin = qx::db::embedded::admin;
  if (!admin::serverExists(Servidor)) {
    admin::createServer(Servidor);
    admin::createLogin(Servidor, Login, Senha);
  }
  if (admin::databases(Servidor).contains(bd, Qt::CaseInsensitive)) return;
  const QString pasta = qxtest::scratchPath(QStringLiteral("bd"));
  QDir().mkpath(pasta);
  admin::createDatabase(Servidor, bd, pasta);
  auto cn = Ligar(bd);
  cn->Execute(TabelasListagens::CriarTabelaSQL(TabelasListagens::Layout()));
  cn->Execute(QStringLiteral("CREATE TABLE Artigos (Codigo nvarchar(10) NOT NULL PRIMARY KEY, Nome nvarchar(40) NULL, "
                             "Zona int NULL, Preco float NULL, Data datetime NULL)"));
  const char* linhas[] = {
      "('A1', 'Parafuso', 1, 0.5, '2024-01-10')", "('A2', 'Porca', 2, 0.25, '2024-02-11')",
      "('A3', 'Anilha d''Ouro', 1, 12, '2024-03-12')", "('B1', 'Prego', 3, 0.1, '2024-04-13')",
      "('B2', 'Broca', 2, 7.5, '2024-05-14')", "('C1', 'Cola 100%', 1, 3, '2024-06-15')",
  };
  for (const char* l : linhas) cn->Execute(QStringLiteral("INSERT INTO Artigos VALUES ") + QString::fromUtf8(l));
}

// One row of Layout; returns its IdLayout.
inline int GravarVista(qx::db::Connection& cn, int idForm, const QString& nome, const QString& dono, int priv,
                       const QVariant& layout, int uso = 0) {
  qx::db::Recordset rs;
  rs.Open(QStringLiteral("SELECT * FROM Layout WHERE 1 = 0"), cn, qx::db::adOpenKeyset, qx::db::adLockOptimistic);
  rs.AddNew();
  rs.Fields(QStringLiteral("IdForm")).setValue(idForm);
  rs.Fields(QStringLiteral("DescLayout")).setValue(nome);
  rs.Fields(QStringLiteral("CodUsr")).setValue(dono);
  rs.Fields(QStringLiteral("PrivLayout")).setValue(priv);
  rs.Fields(QStringLiteral("UsoLayout")).setValue(uso);
  if (layout.isValid())
    rs.Fields(QStringLiteral("TxtLayout")).setValue(qx::grid::LayoutToUtf16LE(layout.toString()));
  rs.Update();
  return rs.Value(QStringLiteral("IdLayout")).toInt();
}

// The layout of the articles grid as a host shows it, with a caption per column and the given tags.
inline QString LayoutArtigos(const QStringList& tags = {}, const QString& legenda = QStringLiteral("Nome")) {
  qx::grid::GridLayout l;
  const QStringList chaves{"Codigo", "Nome", "Zona", "Preco"};
  for (int i = 0; i < chaves.size(); ++i) {
    qx::grid::GridColumn& c = l.Columns().Add(chaves[i], 0, 1, chaves[i]);
    c.setDataField(chaves[i]);
    c.setDataType(chaves[i] == "Zona" || chaves[i] == "Preco" ? qx::grid::DataTypeNumber : qx::grid::DataTypeText);
    if (i < tags.size()) c.setTag(tags[i]);
  }
  l.Columns().Item("Nome").setCaption(legenda);
  return l.LayoutString();
}

// A grid window that keeps views, as the listing catalogue does: its own connection, the views combo,
// the articles query joined with the controller's filter, and the controller's calling order.
class Janela : public QWidget {
public:
  explicit Janela(const QString& bd, int idForm = 30000) {
    auto* layout = new QVBoxLayout(this);
    combo = new qx::desktop::DataCombo(this);
    grelha = new qx::grid::GridControl(this);
    layout->addWidget(combo);
    layout->addWidget(grelha);
    cn = Ligar(bd);
    vista.setIdForm(idForm);
    vista.setgrelha(grelha);
    vista.setCombo(combo);
    vista.setAdoCn(cn.get());
    QObject::connect(combo, &qx::desktop::DataCombo::Change, this, [this] {
      ++mudancas;
      if (vista.SetLayout(qx::vb::Val(combo->BoundText()))) Recarregar(true);
    });
  }

  // The first load: the principal view through the combo, else the window's own defaults.
  void Abrir() {
    if (!vista.OpenLayoutForm()) {
      Recarregar(true);
      vista.setStringLayout(grelha->LayoutString());
    }
  }

  void Recarregar(bool primeira) {
    const QString layout = grelha->LayoutString();
    QString sql = consulta;
    const QString filtro = vista.SQLFiltro();
    if (!qx::vb::Trim(filtro).isEmpty()) sql += (sql.toUpper().contains("WHERE") ? " AND " : " WHERE ") + filtro;
    ultimaConsulta = sql;
    auto novo = std::make_unique<qx::db::Recordset>();
    novo->Open(sql, *cn, qx::db::adOpenKeyset, qx::db::adLockOptimistic);
    grelha->setRecordset(novo.get());
    rs = std::move(novo);
    for (int i = 1; i <= grelha->Columns().Count(); ++i) grelha->Columns().Item(i).setCaption("Col " + grelha->Columns().Item(i).Key());
    if (vista.Activa()) {
      if (!primeira) vista.setStringLayout(layout);
      vista.ConfiguraGrelha();
    }
  }

  QStringList Codigos() {
    QStringList out;
    const int c = grelha->Columns().IndexOf("Codigo");
    for (long r = 0; r < grelha->RecordCount(); ++r) out << grelha->Rows().value(r, c).toString();
    return out;
  }

  qx::desktop::DataCombo* combo;
  qx::grid::GridControl* grelha;
  std::unique_ptr<qx::db::Connection> cn;
  std::unique_ptr<qx::db::Recordset> rs;
  cls2004ViewGrelha vista;
  QString consulta = QStringLiteral("SELECT Codigo, Nome, Zona, Preco FROM Artigos");
  QString ultimaConsulta;
  int mudancas = 0;
};

} // namespace vistas
