// What the listing report benchmarks share: processor time of this thread, the embedded server of
// the run with its data table, and one layout of a design by a report of either builder.
#pragma once

#include <QApplication>
#include <QLocale>
#include <QStringList>
#include <QTemporaryDir>
#include <ctime>
#include <functional>
#include <memory>
#include <utility>

#include "listings/model/Cls2004ListaObjecto.h"
#include "listings/model/cls2004ListaObjSeccao.h"
#include "listings/model/cls2004ListaProp.h"
#include "listings/report/ar2004ListaNewCfg.h"
#include "listings/sql/cls2004ListaFazSQL.h"
#include "platform/db/Connection.h"
#include "platform/db/embedded/Admin.h"
#include "platform/grid/GridLayout.h"

namespace bancorelatorio {

inline double cpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// Before the application exists: offscreen unless told otherwise, the servers and the program's
// files in the run's temporary folder.
inline void prepararAmbiente(const QTemporaryDir& dir) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("QX_EMBEDDED_ROOT", dir.filePath("servers").toUtf8());
  qputenv("QX_PROGRAM_DIR", dir.filePath("program").toUtf8());
}

// A server of the run with the database "Dados", its table made by `criar` and filled with `linhas`
// rows, 500 to a statement, each row's values written by `valores`.
inline std::shared_ptr<qx::db::Connection> criarDados(const QString& criar, int linhas, const std::function<QString(int)>& valores) {
  QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Portugal));
  namespace admin = qx::db::embedded::admin;
  admin::createServer("BENCH");
  admin::createLogin("BENCH", "sa", "Bench-1");
  admin::createDatabase("BENCH", "Dados");
  auto cn = std::make_shared<qx::db::Connection>();
  cn->Open(admin::connectionString("BENCH", "sa", "Bench-1", "Dados"));
  cn->Execute(criar);
  cn->BeginTrans();
  for (int i = 0; i < linhas; i += 500) {
    QStringList lote;
    for (int k = i; k < i + 500 && k < linhas; ++k) lote << valores(k);
    cn->Execute("INSERT INTO Dados VALUES " + lote.join(","));
  }
  cn->CommitTrans();
  return cn;
}

// A bench design in a layout: the eleven sections shown, 280 twips high (the detail 300), GH1
// grouped by Regiao; objects added in Arial 8, transparent, without a contour, one after another.
class Desenho {
public:
  explicit Desenho(qx::grid::GridLayout& g) {
    m_seccao.setGrelha(&g);
    for (short n = 1; n <= 11; ++n) {
      m_seccao.AddColumn(n);
      m_seccao.setSeccao(n - 1);
      m_seccao.setVisivel(true);
      m_seccao.setAltura(n == 6 ? 300 : 280);
    }
    seccao(ar2004ListaNewCfg::GH1).setCampo("Regiao");
    m_objecto.setGrelha(&g);
  }
  // The section column of section number s.
  cls2004ListaObjSeccao& seccao(int s) {
    m_seccao.SetColumn(short(s + 1));
    return m_seccao;
  }
  Cls2004ListaObjecto& add(int section, const QString& field, const QString& text, float left, float width = 1400) {
    m_objecto.AddColumn(m_coluna++);
    m_objecto.setSeccao(short(section));
    m_objecto.setCampoNome(field);
    m_objecto.setTexto(text);
    m_objecto.setEsquerda(left);
    m_objecto.setLargura(width);
    m_objecto.setAltura(250);
    m_objecto.setLetraName("Arial");
    m_objecto.setLetraSize(qx::vb::Currency(8));
    m_objecto.setTransparente(true);
    m_objecto.setTemBorders(false);
    return m_objecto;
  }
  // The object as a special field with its command and format.
  static Cls2004ListaObjecto& special(Cls2004ListaObjecto& x, const QString& cmd, const QString& fmt, bool especial = true) {
    x.setEspecial(especial);
    x.setCmdSQL(cmd);
    x.setFormato(fmt);
    return x;
  }

private:
  cls2004ListaObjSeccao m_seccao;
  Cls2004ListaObjecto m_objecto;
  short m_coluna = 12;
};

struct Result {
  double seconds = 0;
  int pages = 0;
};

// One layout of the whole report by a new report of a builder, in processor seconds.
inline Result layout(const std::shared_ptr<qx::db::Connection>& cn, const qx::grid::GridLayout& g, int tipoUso, const QString& sql,
                     const std::function<std::unique_ptr<ar2004ListaNewCfg>()>& novo) {
  cls2004ListaProp p;
  cls2004ListaFazSQL faz;
  qx::grid::GridLayout copy = g;
  std::unique_ptr<ar2004ListaNewCfg> r = novo();
  r->setConnAdo(cn);
  r->setGridCFG(&copy);
  r->setPropriedades(&p);
  r->setFazCmdSQL(&faz);
  r->setTituloMapa("Movimentos");
  r->setTipoUso(tipoUso);
  r->setSQLSource(sql);
  const double start = cpuSeconds();
  r->Run();
  return {cpuSeconds() - start, r->Pages().Count()};
}

// Two layouts in turn, the best of five of each, so that a busy moment of the machine weighs on
// both alike.
inline std::pair<Result, Result> melhorDeCinco(const std::function<Result()>& a, const std::function<Result()>& b) {
  std::pair<Result, Result> melhor{{1e300, 0}, {1e300, 0}};
  for (int i = 0; i < 5; ++i) {
    const Result x = a();
    if (x.seconds < melhor.first.seconds) melhor.first = x;
    const Result y = b();
    if (y.seconds < melhor.second.seconds) melhor.second = y;
  }
  return melhor;
}

} // namespace bancorelatorio
