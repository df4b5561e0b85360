// The T-SQL front end's rewrite grows with the length of a statement, not its square: a chain of
// 20,000 terms against one of 2,000, measured in one run (target: a ratio near 10). Chains of
// texts ('a' + 'a' + …, joined with ||) and of columns whose type is known only when the row is
// read (qx_add), and a select list of as many columns with aliases.

#include <QCoreApplication>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

#include "platform/db/embedded/Lexer.h"
#include "platform/db/embedded/Rewriter.h"

using namespace qx::db::embedded;

namespace {

// A session that knows one database and no identity columns: all a SELECT of expressions needs.
class Host : public RewriteHost {
public:
  Dialect dialect() const override { return Dialect::TSql; }
  QString currentDatabaseName() const override { return QStringLiteral("master"); }
  QString schemaOf(const QString&) override { return QStringLiteral("main"); }
  QString identityColumn(const QString&, const QString&, QStringList*) override { return {}; }
  bool identityInsert(const QString&, const QString&) override { return false; }
};

double cpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// Processor milliseconds of reading and rewriting the statement (the least of nine runs: what the
// work itself costs, the least disturbed by whatever else the machine runs).
double rewriteMs(const QString& sql) {
  Host host;
  std::vector<double> runs;
  for (int r = 0; r < 9; ++r) {
    const double start = cpuMs();
    int params = 0;
    const std::vector<Statement> statements = splitBatch(tokenize(sql, Dialect::TSql, &params));
    const Translation tr = translate(statements.at(0), host);
    runs.push_back(cpuMs() - start);
    if (tr.sql.isEmpty()) std::printf("(rewrite empty)\n");
  }
  return *std::min_element(runs.begin(), runs.end());
}

QString textChain(int n) { return QStringLiteral("SELECT 'a'") + QStringLiteral(" + 'a'").repeated(n - 1); }
QString columnChain(int n) { return QStringLiteral("SELECT Nome") + QStringLiteral(" + Nome").repeated(n - 1) + QStringLiteral(" FROM T"); }
QString selectList(int n) {
  QStringList items;
  for (int i = 0; i < n; ++i) items << QStringLiteral("C%1 = Nome + 1").arg(i);
  return QStringLiteral("SELECT ") + items.join(QStringLiteral(", ")) + QStringLiteral(" FROM T");
}

} // namespace

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  std::printf("Rewrite of a statement of 20,000 terms against one of 2,000 (target: near 10)\n");
  struct Case {
    const char* name;
    QString (*make)(int);
  };
  for (const Case& c : {Case{"'a' + 'a' + ...", textChain}, Case{"Nome + Nome + ...", columnChain},
                        Case{"C1 = Nome + 1, C2 = ...", selectList}}) {
    const double small = rewriteMs(c.make(2000));
    const double large = rewriteMs(c.make(20000));
    std::printf("  %-26s 2,000: %8.2f ms   20,000: %8.2f ms   ratio %.1f\n", c.name, small, large, large / small);
  }
  return 0;
}
