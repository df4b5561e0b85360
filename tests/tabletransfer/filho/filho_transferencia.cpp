// A program the transaction tests start and have killed (SIGKILL) at a chosen row of a copy, so that
// they can see what the databases hold after a process that died mid-copy. The connection string of
// the company database comes on the first line of the standard input (it holds a password).
//
//   filho_transferencia exportar <file> <k>    Primeira copied by code 0 and committed, then Segunda
//                                              in the caller's transaction, killed at its row k
//   filho_transferencia lote <file> <k>        MENSAGEM of the file by code 5, killed as the k-th
//                                              source row has just been marked
//   filho_transferencia importar <file> <table> substituir|acrescentar <k>
//                                              the import window, offscreen, killed once its bar
//                                              shows row k of the table written

#include <QApplication>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QLocale>
#include <QTextStream>

#include <csignal>
#include <unistd.h>

#include "platform/db/Connection.h"
#include "platform/db/ConnectionString.h"
#include "tabletransfer/ProgressoCopia.h"
#include "tabletransfer/cls2004Tabelas.h"
#include "tabletransfer/frm2004TabImp.h"
#include "platform/desktop/DialogHost.h"

using namespace qx::db;

namespace {

[[noreturn]] void morrer() {
  ::kill(::getpid(), SIGKILL);
  ::pause();
  std::abort();
}

// A bar whose value k ends the process.
struct BarraFatal : ProgressoCopia::Barra {
  qint64 fatal, maximo = 0, valor = 0;
  explicit BarraFatal(qint64 k) : fatal(k) {}
  void setMinimo(qint64) override {}
  void setMaximo(qint64 v) override { maximo = v; }
  qint64 Maximo() const override { return maximo; }
  void setValor(qint64 v) override {
    valor = v;
    if (v == fatal) morrer();
  }
  qint64 Valor() const override { return valor; }
  void setVisivel(bool) override {}
};

QString ficheiro(const QString& caminho) { return QStringLiteral("DSN=RORADO;DBQ=") + ConnectionString::quoteValue(caminho); }

int exportar(const QString& servidor, const QString& caminho, qint64 k) {
  Connection bd, acc;
  bd.Open(servidor);
  acc.Open(ficheiro(caminho));
  cls2004Tabelas t;
  t.setAdoOri(&bd);
  t.setAdoDest(&acc);
  t.setTipoBDOri(1);
  t.setTipoBDDest(0);
  acc.BeginTrans();
  if (!t.OperacaoTabela(QStringLiteral("Primeira"), QStringLiteral("Primeira"), 0)) return 2;
  acc.CommitTrans();
  BarraFatal barra(k);
  t.setObjBarra(&barra);
  acc.BeginTrans();
  t.OperacaoTabela(QStringLiteral("Segunda"), QStringLiteral("Segunda"), 0);
  return 3;  // the kill did not come
}

int lote(const QString& servidor, const QString& caminho, int k) {
  Connection bd, acc;
  bd.Open(servidor);
  acc.Open(ficheiro(caminho));
  int marcas = 0;
  acc.ExecuteComplete = [&](const QString& sql, long, const Error* erro) {
    if (!erro && sql.startsWith(QLatin1String("UPDATE")) && sql.contains(QLatin1String("CtrImpQX = 1")) && ++marcas == k) morrer();
  };
  cls2004Tabelas t;
  t.setAdoOri(&acc);
  t.setAdoDest(&bd);
  t.setTipoBDOri(0);
  t.setTipoBDDest(1);
  t.OperacaoTabela(QStringLiteral("MENSAGEM"), QStringLiteral("MENSAGEM"), 5);
  return 3;
}

int importar(const QString& servidor, const QString& caminho, const QString& tabela, bool substituir, int k) {
  qx::desktop::ScriptedDialogHost dialogos;
  frm2004TabImp janela;
  janela.ConnectionSTR = servidor;
  janela.show();
  dialogos.answerFile(caminho);
  janela.btFile->click();
  for (int i = 0; i < janela.Listtabelas->count(); ++i)
    if (janela.Listtabelas->item(i)->text() == tabela) janela.Listtabelas->item(i)->setCheckState(Qt::Checked);
  janela.setModoSubstituir(substituir);
  QObject::connect(janela.Barra, &QProgressBar::valueChanged, [k](int v) {
    if (v == k) morrer();
  });
  janela.OKButton->click();
  return 3;
}

} // namespace

int main(int argc, char* argv[]) {
  QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Portugal));
  QApplication app(argc, argv);
  const QStringList a = app.arguments();
  QTextStream entrada(stdin);
  const QString servidor = entrada.readLine();
  try {
    if (a.size() == 4 && a[1] == QLatin1String("exportar")) return exportar(servidor, a[2], a[3].toLongLong());
    if (a.size() == 4 && a[1] == QLatin1String("lote")) return lote(servidor, a[2], a[3].toInt());
    if (a.size() == 6 && a[1] == QLatin1String("importar"))
      return importar(servidor, a[2], a[3], a[4] == QLatin1String("substituir"), a[5].toInt());
  } catch (const std::exception& e) {
    QTextStream(stderr) << e.what() << '\n';
    return 4;
  }
  return 1;
}
