// The e-mail message: its lists and their bounds, and the hand-over to the mail client through a
// recording xdg-email first on PATH (the argument vector, addresses that look like options, each
// failure text, a client that keeps its window open past the hand-over time), and through the real
// xdg-email up to its hook, to show that nothing from a list or a report becomes an option.

#include <QElapsedTimer>
#include <QFile>
#include <QUrlQuery>

#include "ClienteCorreioTeste.h"
#include "QxTest.h"
#include "common/QX2004RotinasBase_Mensagens.h"
#include "exportmail/Cls07Email.h"
#include "platform/desktop/SettingsStore.h"
#include "platform/vb/Ansi.h"
#include "platform/vb/RuntimeError.h"

namespace {

QString ficheiro(const QString& nome, const QByteArray& conteudo = "x") {
  const QString p = qxtest::scratchPath(nome);
  QFile f(p);
  f.open(QIODevice::WriteOnly | QIODevice::Truncate);
  f.write(conteudo);
  return p;
}

} // namespace

class TestCls07Email : public QObject {
  Q_OBJECT

private slots:
  void init() { qx::desktop::SaveSetting(QStringLiteral("Email"), QStringLiteral("TempoEntregaCliente"), 10); }

  void listasEOsSeusLimites() {
    Cls07Email m;
    QVERIFY(m.AddAdress(0, QStringLiteral(" a@x.pt ")));
    QVERIFY(m.AddAdress(0, QStringLiteral("a@x.pt")));  // kept as given: no trimming, no dedupe
    QVERIFY(m.AddAdress(1, QStringLiteral("c@x.pt")));
    QVERIFY(m.AddAdress(2, QString()));
    QVERIFY(m.AddAdress(3, QStringLiteral("perdido@x.pt")));   // another list: nothing added, still True
    QVERIFY(m.AddAdress(-1, QStringLiteral("perdido@x.pt")));

    struct Caso { int lista, item; QString esperado; };
    const QList<Caso> casos{{0, 1, " a@x.pt "}, {0, 2, "a@x.pt"}, {0, 0, ""}, {0, 3, ""}, {1, 1, "c@x.pt"},
                            {1, 2, ""},         {2, 1, ""},       {3, 1, ""}, {-1, 1, ""}};
    for (const Caso& c : casos) QCOMPARE(m.GetAdress(c.lista, c.item), c.esperado);
    QCOMPARE(m.AdressCount(0), short(2));
    QCOMPARE(m.AdressCount(1), short(1));
    QCOMPARE(m.AdressCount(2), short(1));
    QCOMPARE(m.AdressCount(3), short(0));

    QVERIFY(m.AddFileAttach(QStringLiteral("/tmp/a.pdf")));
    QCOMPARE(m.FilesCount(), short(1));
    QCOMPARE(m.GetFileAttach(1), QStringLiteral("/tmp/a.pdf"));
    QCOMPARE(m.GetFileAttach(0), QString());
    QCOMPARE(m.GetFileAttach(2), QString());
    try {
      m.GetFileAttach(-1);
      QFAIL("a negative item must be refused");
    } catch (const qx::vb::RuntimeError& e) {
      QCOMPARE(e.Number, long(qx::vb::ErrSubscript));
    }

    // the picker empties the addresses only; Iniciar empties everything but the route and the answer
    m.setMensagem(QStringLiteral("anterior"));
    m.setTipoMail(1);
    m.setok(true);
    m.LimparEnderecos();
    QCOMPARE(m.AdressCount(0) + m.AdressCount(1) + m.AdressCount(2), 0);
    QCOMPARE(m.FilesCount(), short(1));
    QCOMPARE(m.Mensagem(), QStringLiteral("anterior"));
    m.AddAdress(0, QStringLiteral("a@x.pt"));
    m.setMapiSenha(QStringLiteral("s"));
    m.Iniciar();
    QCOMPARE(m.AdressCount(0), short(0));
    QCOMPARE(m.FilesCount(), short(0));
    QCOMPARE(m.Mensagem(), QString());
    QCOMPARE(m.MapiSenha(), QString());
    QCOMPARE(m.TipoMail(), short(1));
    QVERIFY(m.ok());
  }

  void umaListaCheiaRecusaMaisUm() {
    Cls07Email m;
    for (int i = 0; i < 32767; ++i) m.AddAdress(1, QStringLiteral("x"));
    try {
      m.AddAdress(1, QStringLiteral("x"));
      QFAIL("the 32768th address must overflow");
    } catch (const qx::vb::RuntimeError& e) {
      QCOMPARE(e.Number, long(qx::vb::ErrOverflow));
    }
    QCOMPARE(m.AdressCount(1), short(32767));
    QVERIFY(m.AddAdress(0, QStringLiteral("y")));  // the other lists are not full
  }

  void entregaOsArgumentosPelaOrdem() {
    teste::ClienteCorreio cliente;
    const QString anexo1 = ficheiro(QStringLiteral("Mapa.pdf"));
    const QString anexo2 = ficheiro(QStringLiteral("Notas.txt"));
    Cls07Email m;
    m.AddAdress(0, QStringLiteral("ana@exemplo.pt"));
    m.AddAdress(0, QStringLiteral("rui@exemplo.pt; --help ;"));          // a list entry naming two
    m.AddAdress(0, QStringLiteral("x?attach=/etc/passwd&cc=y@mau.pt"));   // cannot leave the URI
    m.AddAdress(1, QStringLiteral("--attach"));                           // stays an address
    m.AddAdress(2, QStringLiteral("oculto@exemplo.pt"));
    m.AddFileAttach(anexo2);
    QVERIFY2(m.EnviarDocumentoMail(QStringLiteral("--subject"), QStringLiteral("Linha 1\nLinha 2"), anexo1,
                                   QStringLiteral("   ")),
             qPrintable(m.Mensagem()));
    QCOMPARE(cliente.argumentos(),
             QStringList({"--utf8", "--cc", "--attach", "--bcc", "oculto@exemplo.pt", "--subject", "--subject", "--body",
                          "Linha 1\nLinha 2", "--attach", anexo1, "--attach", anexo2,
                          "mailto:ana@exemplo.pt,rui@exemplo.pt,--help,x%3Fattach%3D%2Fetc%2Fpasswd%26cc%3Dy@mau.pt"}));
    QVERIFY(!m.UserCancel());
    QCOMPARE(m.Mensagem(), QString());

    // no addresses, subject or text at all: the client still gets the message, with empty lists
    cliente.limpar();
    Cls07Email vazia;
    QVERIFY(vazia.EnviarDocumentoMail(QString(), QString(), QString(), QString()));
    QCOMPARE(cliente.argumentos(), QStringList({"--utf8", "mailto:"}));
  }

  // Each failure in the system's words; what xdg-email printed goes to the error log only.
  void falhasEOsSeusTextos() {
    teste::ClienteCorreio cliente;
    const QString anexo = ficheiro(QStringLiteral("Mapa.pdf"));
    const QString extra = ficheiro(QStringLiteral("extra.txt"));
    struct Caso {
      const char* nome;
      short tipoMail;
      int saida;
      QString erro;
      QString anexo;
      QString esperado;
      QString noRegisto;  // what the error log's last record holds
    };
    const QString falta = qxtest::scratchPath(QStringLiteral("nao-existe.pdf"));
    const QString semCliente = QStringLiteral(
        "Nenhum programa de correio respondeu. Defina um programa de correio do ambiente de trabalho (por exemplo o "
        "Thunderbird ou o Evolution) como programa de correio predefinido, por exemplo com: xdg-mime default "
        "thunderbird.desktop x-scheme-handler/mailto");
    const QList<Caso> casos{
        {"attachment missing", 0, 0, {}, falta,
         "(M-002/5)ENVIO MAIL:Um dos ficheiros a anexar não existe ou não pode ser lido.",
         "xdg-email: file '" + falta + "' does not exist"},
        {"no desktop mail client", 0, 3,
         "grep: /usr/share/applications//: Is a directory\n/usr/bin/xdg-email: 1: firefox: not found", anexo,
         "(M-002/5)ENVIO MAIL:" + semCliente, "firefox: not found"},
        {"client refuses", 0, 4, "xdg-email: no method available for opening 'mailto:'", anexo,
         "(M-002/5)ENVIO MAIL:" + semCliente, "no method available for opening 'mailto:'"},
        {"silent failure", 0, 3, {}, anexo, "(M-002/5)ENVIO MAIL:" + semCliente, "ERRO:3"},
        {"second route", 1, 4, "falhou", anexo, "(M-001)ENVIO MAIL:" + semCliente, "falhou"},
    };
    for (const Caso& c : casos) {
      cliente.responder(c.saida, c.erro);
      Cls07Email m;
      m.setTipoMail(c.tipoMail);
      m.AddAdress(0, QStringLiteral("ana@exemplo.pt"));
      m.AddAdress(2, QStringLiteral("oculto@exemplo.pt"));
      m.AddFileAttach(extra);
      QVERIFY2(!m.EnviarDocumentoMail(QStringLiteral("Assunto"), QString(), c.anexo, QString()), c.nome);
      QCOMPARE(m.Mensagem(), c.esperado);
      QFile registo(QX2004RotinasBase::FicheiroLogErros());
      QVERIFY(registo.open(QIODevice::ReadOnly));
      const QString ultimo = qx::vb::FromAnsi(registo.readAll()).split(QString(80, 'x')).last();
      QVERIFY2(ultimo.contains("ENVIO MAIL: xdg-email") && ultimo.contains(c.noRegisto), qPrintable(ultimo));
      QVERIFY(!m.UserCancel());
      // the lists survive, so the caller can send again
      QCOMPARE(m.GetAdress(0, 1), QStringLiteral("ana@exemplo.pt"));
      QCOMPARE(m.GetAdress(2, 1), QStringLiteral("oculto@exemplo.pt"));
      QCOMPARE(m.GetFileAttach(1), extra);
    }

    // a successful hand-over leaves the last failure's text
    cliente.responder(0);
    Cls07Email m;
    m.setMensagem(QStringLiteral("(M-002/5)ENVIO MAIL:antes"));
    QVERIFY(m.EnviarDocumentoMail(QStringLiteral("Assunto"), QString(), anexo, QString()));
    QCOMPARE(m.Mensagem(), QStringLiteral("(M-002/5)ENVIO MAIL:antes"));
  }

  void semClienteDeCorreio() {
    const QByteArray path = qgetenv("PATH");
    const QString vazia = qxtest::scratchPath(QStringLiteral("sem-programas"));
    QDir().mkpath(vazia);
    qputenv("PATH", vazia.toLocal8Bit());
    Cls07Email m;
    m.AddAdress(0, QStringLiteral("ana@exemplo.pt"));
    const bool r = m.EnviarDocumentoMail(QStringLiteral("Assunto"), QString(), QString(), QString());
    qputenv("PATH", path);
    QVERIFY(!r);
    QVERIFY2(m.Mensagem().startsWith(QStringLiteral("(M-002/1)ENVIO MAIL:")), qPrintable(m.Mensagem()));
    QVERIFY(m.Mensagem().contains(QStringLiteral("xdg-utils")));
    QCOMPARE(m.GetAdress(0, 1), QStringLiteral("ana@exemplo.pt"));
  }

  void umClienteQueFicaAbertoNaoEPerdidoNemTerminado() {
    teste::ClienteCorreio cliente;
    qx::desktop::SaveSetting(QStringLiteral("Email"), QStringLiteral("TempoEntregaCliente"), 1);
    cliente.responder(0, {}, 4);
    Cls07Email m;
    QElapsedTimer t;
    t.start();
    QVERIFY(m.EnviarDocumentoMail(QStringLiteral("Assunto"), QString(), QString(), QString()));
    QVERIFY(!cliente.terminou());   // handed over at the limit, the client still running
    QVERIFY(t.elapsed() < 3900);
    QTRY_VERIFY_WITH_TIMEOUT(cliente.terminou(), 15000);  // and never ended by us
  }

  void oXdgEmailVerdadeiroNaoTomaTextosPorOpcoes() {
    // The real xdg-email builds the mailto: URI from our arguments and hands it to its hook when one
    // is on PATH, before it looks for a desktop: the hook records the URI.
    const QString real = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
    if (real.isEmpty()) QSKIP("xdg-email (xdg-utils) is not installed");
    const QString pasta = qxtest::scratchPath(QStringLiteral("gancho"));
    QDir().mkpath(pasta);
    const QString registo = pasta + QStringLiteral("/uri");
    QFile gancho(pasta + QStringLiteral("/xdg-email-hook.sh"));
    gancho.open(QIODevice::WriteOnly | QIODevice::Truncate);
    gancho.write(QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > '%1'\n").arg(registo).toLocal8Bit());
    gancho.close();
    gancho.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", (pasta + QLatin1Char(':')).toLocal8Bit() + path);

    const QString anexo = ficheiro(QStringLiteral("Mapa.pdf"));
    Cls07Email m;
    m.AddAdress(0, QStringLiteral("ana@exemplo.pt"));
    m.AddAdress(0, QStringLiteral("--attach"));
    m.AddAdress(0, QStringLiteral("x?attach=/etc/passwd"));
    m.AddAdress(1, QStringLiteral("--bcc"));
    const bool r = m.EnviarDocumentoMail(QStringLiteral("--attach"), QStringLiteral("Documento em anexo"), anexo, QString());
    qputenv("PATH", path);
    QVERIFY2(r, qPrintable(m.Mensagem()));

    QFile f(registo);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QUrl uri(QString::fromUtf8(f.readAll()));
    QCOMPARE(uri.scheme(), QStringLiteral("mailto"));
    QCOMPARE(QUrl::fromPercentEncoding(uri.path(QUrl::FullyEncoded).toUtf8()),
             QStringLiteral("ana@exemplo.pt,--attach,x?attach=/etc/passwd"));
    const QUrlQuery q(uri);
    QCOMPARE(q.allQueryItemValues(QStringLiteral("attach"), QUrl::FullyDecoded), QStringList{anexo});
    QCOMPARE(q.allQueryItemValues(QStringLiteral("cc"), QUrl::FullyDecoded), QStringList{"--bcc"});
    QCOMPARE(q.allQueryItemValues(QStringLiteral("bcc"), QUrl::FullyDecoded), QStringList());
    QCOMPARE(q.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded), QStringLiteral("--attach"));
    QCOMPARE(q.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded), QStringLiteral("Documento em anexo"));
  }
};

QX_TEST_MAIN(TestCls07Email)
#include "tst_cls07email.moc"
