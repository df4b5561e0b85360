// The grid run window over 1,000,000 documents joined to their customers, with aliases and
// editable columns: the time from the run (the statement composed, its macro commands, cleaning and
// alias map, then the grid set-up with saved views and the default view) to the grid's first screen
// painted, against opening the same statement's updatable record set directly, binding it to a grid
// of the same size and painting its first screen, measured in the same run. The window's two
// deliberate pauses (10 ms before a run at once, 300 ms before the set-up) are left out: the steps
// they start are called directly.

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>

#include "common/Principal.h"
#include "common/TabelasListagens.h"
#include "listings/model/cls2004ListaProp.h"
#include "listings/run/GrelhaResultado.h"
#include "listings/run/frm06VerListagem.h"
#include "listings/sql/Cls2004ListaParSql.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/embedded/Admin.h"
#include "platform/grid/GridControl.h"

namespace admin = qx::db::embedded::admin;

namespace {

constexpr int kBase = 15625;  // doubled six times: 1,000,000 documents
const QString kSql = QStringLiteral(
    "SELECT D.IdDoc, D.Numero AS NUMERO, D.Cliente AS CLIENTE, C.Nome AS EDT_TX_NOME, D.Obs AS EDT_TX_OBS,\r\n"
    "       D.Total AS TOTAL, D.DataDoc AS EDT_DT_DATA\r\n"
    "FROM Documentos D INNER JOIN Clientes C ON C.Codigo = D.Cliente\r\nORDER BY D.IdDoc");

double bestOf(int runs, const std::function<void()>& f) {
  double best = 1e300;
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer t;
    t.start();
    f();
    best = std::min(best, t.nsecsElapsed() / 1e9);
  }
  return best;
}

void preencher(qx::db::Connection& cn) {
  for (const TabelasListagens::Tabela* t : TabelasListagens::Todas()) cn.Execute(TabelasListagens::CriarTabelaSQL(*t));
  cn.Execute("CREATE TABLE Clientes (Codigo nvarchar(10) NOT NULL PRIMARY KEY, Nome nvarchar(40) NULL)");
  cn.Execute("CREATE TABLE Documentos (IdDoc int NOT NULL PRIMARY KEY, Numero nvarchar(12) NULL, "
             "Cliente nvarchar(10) NULL, DataDoc datetime NULL, Obs nvarchar(40) NULL, Total float NULL)");
  cn.BeginTrans();
  for (int i = 0; i < 1000; ++i)
    cn.Execute("INSERT INTO Clientes VALUES (?, ?)", {QString("C%1").arg(i), QString("Cliente %1").arg(i)});
  for (int i = 1; i <= kBase; ++i)
    cn.Execute("INSERT INTO Documentos VALUES (?, ?, ?, ?, ?, ?)",
               {i, QString("FT %1").arg(i), QString("C%1").arg(i % 1000), QDate(2025, 1, 1).addDays(i % 365),
                QString("obs %1").arg(i % 17), 1.5 * (i % 101)});
  for (int n = kBase; n < 64 * kBase; n *= 2)
    cn.Execute(QString("INSERT INTO Documentos SELECT IdDoc + %1, Numero, Cliente, DataDoc, Obs, Total FROM Documentos")
                   .arg(n));
  cn.CommitTrans();
}

} // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir dir;
  qputenv("QX_EMBEDDED_ROOT", dir.path().toLocal8Bit());
  QApplication app(argc, argv);
  admin::createServer("BENCH");
  admin::createLogin("BENCH", "sa", "b3nch!");
  admin::createDatabase("BENCH", "Dados");
  const QString ligacao = admin::connectionString("BENCH", "sa", "b3nch!", "Dados");
  auto cn = std::make_shared<qx::db::Connection>();
  cn->Open(ligacao);
  preencher(*cn);
  Principal::StrLigacao = ligacao;
  const long linhas = cn->ExecuteRecordset("SELECT COUNT(*) FROM Documentos D INNER JOIN Clientes C ON C.Codigo = D.Cliente")
                          ->Value(0)
                          .toLongLong();

  cls2004ListaProp p;
  p.setNumero(900);
  p.setTitulo("Documentos");
  p.setCmdSQL(kSql);
  qx::grid::GridLayout desenho;
  p.SaveDadosListagem(desenho, "Listagens");
  const QString layout = desenho.LayoutString();
  QString limpo = kSql;
  GrelhaResultado::LimparComandoSQL(limpo);

  QString primeira;
  QSize tamanho;
  const double janela = bestOf(3, [&] {
    auto* j = new frm06VerListagem;
    j->AdoCn = cn;
    j->ListagemLayout = layout;
    j->Parametros = std::make_shared<Cls2004ListaParSql>();
    j->NumeroListagem = 900;
    j->resize(1100, 700);
    j->Form_Load();
    j->TimerAuto->stop();
    j->ListarDados();
    j->Timer1->stop();
    j->Timer1_Timer();
    j->GridEX1->grab();
    tamanho = j->GridEX1->size();
    primeira = j->GridEX1->Rows().value(0, 1).toString();
    delete j;
  });

  // The bound record set directly, on a grid of the window's grid's size.
  const double directo = bestOf(3, [&] {
    qx::grid::GridControl g;
    g.resize(tamanho);
    qx::db::Recordset rs;
    rs.Open(limpo, *cn, qx::db::adOpenKeyset, qx::db::adLockOptimistic);
    g.setRecordset(&rs);
    g.grab();
    g.setRecordset(nullptr);
  });

  std::printf("grid run window, %ld rows of two joined tables, aliases and EDT_ columns: first screen in %.3f s (first row %s)\n",
              linhas, janela, qPrintable(primeira));
  std::printf("record set of the same statement bound directly: first screen in %.3f s\n", directo);
  std::printf("ratio grid run window / record set bound directly: %.2f\n", janela / directo);
  return 0;
}
