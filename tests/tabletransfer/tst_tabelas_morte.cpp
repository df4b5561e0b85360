// Copies whose process is killed (SIGKILL) at a chosen row, then the databases opened again: what a
// transaction promises holds, and no source row is marked as imported that the destination lacks.

#include <QProcess>

#include "TransferenciaTeste.h"

namespace {

// Runs the program that copies and dies; true when it was killed as planned.
bool morto(const QStringList& argumentos, const QString& ligacao) {
  QProcess p;
  p.start(QStringLiteral(QX_FILHO), argumentos);
  if (!p.waitForStarted(30000)) return false;
  p.write(ligacao.toUtf8() + '\n');
  p.closeWriteChannel();
  p.waitForFinished(120000);
  if (p.exitStatus() != QProcess::CrashExit)
    qWarning("o processo terminou (%d): %s", p.exitCode(), p.readAllStandardError().constData());
  return p.exitStatus() == QProcess::CrashExit;
}

QStringList numeros(int de, int ate) {
  QStringList l;
  for (int i = de; i <= ate; ++i) l << QString::number(i);
  return l;
}

} // namespace

class TstTabelasMorte : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() {
    transf::Entrar();
    QStringList s = {QStringLiteral("CREATE TABLE Primeira (Id int, Nome nvarchar(20))"),
                     QStringLiteral("CREATE TABLE Segunda (Id int, Nome nvarchar(20))")};
    for (int i = 1; i <= 50; ++i)
      s << QStringLiteral("INSERT INTO Primeira VALUES (%1, 'p%1')").arg(i) << QStringLiteral("INSERT INTO Segunda VALUES (%1, 's%1')").arg(i);
    s << QStringLiteral("CREATE TABLE MENSAGEM (Id int PRIMARY KEY, Texto nvarchar(20), CtrImpQX smallint)");
    transf::CriarBD(QStringLiteral("Morte"), s);
  }

  // The file already holds an older Segunda; the export of Primeira was committed, Segunda's runs in
  // the caller's transaction when the process dies at its row 20.
  void exportacaoMorta() {
    const QString caminho = transf::FicheiroVazio(QStringLiteral("Morte.mdb"));
    {
      auto acc = transf::LigarFicheiro(caminho);
      acc->Execute(QStringLiteral("CREATE TABLE Segunda (Id INTEGER, Nome TEXT (20) NULL)"));
      acc->Execute(QStringLiteral("INSERT INTO Segunda VALUES (900, 'antiga')"));
    }
    QVERIFY(morto({QStringLiteral("exportar"), caminho, QStringLiteral("20")}, transf::Ligacao(QStringLiteral("Morte"))));
    auto acc = transf::LigarFicheiro(caminho);
    QCOMPARE(transf::Linhas(*acc, QStringLiteral("SELECT Id FROM Primeira ORDER BY Id")), numeros(1, 50));
    QCOMPARE(transf::Linhas(*acc, QStringLiteral("SELECT Id, Nome FROM Segunda")), QStringList{"900|antiga"});
  }

  // The import of saved batches dies right after it has marked a source row: every marked row is in
  // the destination.
  void loteMorto() {
    const QString caminho = transf::FicheiroVazio(QStringLiteral("Mensagens.mdb"));
    {
      auto acc = transf::LigarFicheiro(caminho);
      acc->Execute(QStringLiteral("CREATE TABLE MENSAGEM (Id INTEGER, Texto TEXT (20) NULL, CtrImpQX SHORT)"));
      for (int i = 1; i <= 5; ++i) acc->Execute(QStringLiteral("INSERT INTO MENSAGEM VALUES (%1, 'm%1', 0)").arg(i));
    }
    QVERIFY(morto({QStringLiteral("lote"), caminho, QStringLiteral("3")}, transf::Ligacao(QStringLiteral("Morte"))));
    auto acc = transf::LigarFicheiro(caminho);
    auto bd = transf::Ligar(QStringLiteral("Morte"));
    const QStringList marcadas = transf::Linhas(*acc, QStringLiteral("SELECT Id FROM MENSAGEM WHERE CtrImpQX = 1 ORDER BY Id"));
    const QStringList copiadas = transf::Linhas(*bd, QStringLiteral("SELECT Id FROM MENSAGEM ORDER BY Id"));
    QCOMPARE(marcadas, numeros(1, 3));
    for (const QString& m : marcadas) QVERIFY2(copiadas.contains(m), qPrintable(QStringLiteral("marcada sem cópia: ") + m));
  }
};

QX_TEST_MAIN(TstTabelasMorte)
#include "tst_tabelas_morte.moc"
