// The listing catalogue opening over 1,000 listings: the time from opening the window (its
// connections, the list's statement, the grid with its default look sorted by number) to its first
// screen painted, against Qt's own QTableView over a QSqlQueryModel reading the same columns of the
// same table sorted by number (its connection opened too) and painted at the grid's size. The
// reference reads a copy of the database file: only the embedded server opens the server's files.
// The catalogue is opened from the database list, whose connection to the server stays open the
// while: one is held here too, so that the server's own files are open before each round, as they
// are when a user opens the window.
// Rounds in turns, the best of each kept (QX_BENCH_RONDAS for more than 5, e.g. under a profiler).

#include <QApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QPointer>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

#include "Catalogo.h"
#include "listings/catalogue/frm2004ListaGestor.h"
#include "platform/grid/GridControl.h"

namespace {

constexpr int kListagens = 1000;

void preencher(qx::db::Connection& cn) {
  const QByteArray desenho = qx::grid::LayoutToUtf16LE(catalogo::desenho(1, QStringLiteral("Listagem"), 1));
  QList<int> numeros;
  for (int i = 1; i <= kListagens; ++i) numeros << i;
  std::shuffle(numeros.begin(), numeros.end(), *QRandomGenerator::global());
  cn.BeginTrans();
  for (const int n : numeros)
    cn.Execute(QStringLiteral("INSERT INTO Listagens (NumListagem, DescListagem, MenuListagem, RefListagem, SubRefListagem, "
                              "SQLListagem, PermiListagem, ConfListagem, TodosListagem, TemListagem, NomeMenuListagem, "
                              "AlertaListagem, VersaoListagem, DataListagem) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 1, ?, ?, 0, '2.00.01', "
                              "'2024-05-06')"),
               {n, QStringLiteral("Listagem de vendas %1").arg(n), n % 5, QStringLiteral("Vendas"), QStringLiteral("Mensal"),
                QStringLiteral("SELECT * FROM Vendas WHERE Ano = %1").arg(2000 + n % 25), QStringLiteral("1.%1").arg(n % 9), desenho,
                n % 3, QStringLiteral("Menu %1").arg(n % 7)});
  cn.CommitTrans();
}

} // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir dir;
  qputenv("QX_EMBEDDED_ROOT", dir.path().toLocal8Bit());
  qputenv("XDG_CONFIG_HOME", (dir.path() + "/config").toLocal8Bit());
  QApplication app(argc, argv);
  QString ficheiro;
  {
    auto cn = catalogo::nova(QStringLiteral("Listas"), {});
    preencher(*cn);
    cn->Close();
  }
  // the reference's copy of the database file, made while no connection holds it
  ficheiro = dir.path() + "/copia.sqlite";
  QString original;
  for (QDirIterator it(dir.path(), {QStringLiteral("Listas.mdf")}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
    original = it.next();
  if (!QFile::copy(original, ficheiro)) {
    std::fprintf(stderr, "no copy of %s\n", qPrintable(original));
    return 1;
  }
  const QString colunas = QStringLiteral("NumListagem, DescListagem, MenuListagem, NomeMenuListagem, RefListagem, SubRefListagem, "
                                         "SQLListagem, PermiListagem, TemListagem, VersaoListagem, DataListagem, AlertaListagem");

  // the database list's connection (to master, as the console's login opens it)
  qx::db::Connection listaBases;
  listaBases.Open(catalogo::ligacao(QStringLiteral("master")));

  MainWindowStandIn principal;
  QSize grelha(700, 400);
  QString primeira;
  double nosso = 1e300, par = 1e300;
  const int rondas = std::max(5, qEnvironmentVariableIntValue("QX_BENCH_RONDAS"));
  for (int ronda = 0; ronda < rondas; ++ronda) {
    QElapsedTimer t;
    t.start();
    QPointer<frm2004ListaGestor> j = frm2004ListaGestor::Abrir();
    j->grab();
    nosso = std::min(nosso, t.nsecsElapsed() / 1e9);
    grelha = j->GridDados->size();
    j->GridDados->MoveFirst();
    primeira = j->GridDados->Value(QStringLiteral("NumListagem")).toString();
    j->close();
    QCoreApplication::processEvents();
    delete j.data();

    t.start();
    {
      QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("par"));
      db.setDatabaseName(ficheiro);
      db.open();
      QSqlQueryModel modelo;
      modelo.setQuery(QStringLiteral("SELECT ") + colunas + QStringLiteral(" FROM Listagens ORDER BY NumListagem"), db);
      QTableView vista;
      vista.resize(grelha);
      vista.setModel(&modelo);
      vista.show();
      vista.grab();
      par = std::min(par, t.nsecsElapsed() / 1e9);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("par"));
  }
  std::printf("catalogue over %d listings: window open to its first screen %.1f ms (first row %s); QTableView + QSqlQueryModel %.1f ms\n",
              kListagens, nosso * 1e3, qPrintable(primeira), par * 1e3);
  std::printf("ratio catalogue-1000: %.2f\n", nosso / par);
  return 0;
}
