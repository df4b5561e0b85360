// qxserver: sets up embedded servers from the command line: a server, its logins and their passwords, empty databases
// with their data and log files, and T-SQL scripts run into a database. Passwords are read from
// the standard input (or asked for on the terminal), never taken from the command line.

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>
#include <cstdio>
#include <iostream>
#include <string>
#include <termios.h>
#include <unistd.h>

#include "platform/db/Connection.h"
#include "platform/db/Error.h"
#include "platform/db/embedded/Admin.h"

namespace admin = qx::db::embedded::admin;

namespace {

const char* const kUsage =
    "Utilização:\n"
    "  qxserver [--raiz PASTA] criar-servidor SERVIDOR\n"
    "  qxserver [--raiz PASTA] criar-login SERVIDOR LOGIN [--bd-omissao BD]\n"
    "  qxserver [--raiz PASTA] definir-senha SERVIDOR LOGIN\n"
    "  qxserver [--raiz PASTA] criar-bd SERVIDOR BD [--pasta PASTA]\n"
    "  qxserver [--raiz PASTA] executar SERVIDOR BD FICHEIRO --login LOGIN\n"
    "  qxserver [--raiz PASTA] listar SERVIDOR\n"
    "\n"
    "A senha lê-se da entrada padrão (uma linha) ou pede-se no terminal; nunca vai na linha de comandos.\n"
    "A pasta dos servidores é a de --raiz, senão a variável QX_EMBEDDED_ROOT, senão a definição EmbeddedRoot.\n";

// Errors and prompts go to the standard error and results to the standard output, so redirected
// output holds no prompts. Both convert to the locale's encoding.
void err(const QString& s) { std::cerr << s.toLocal8Bit().constData() << std::endl; }
void out(const QString& s) { std::cout << s.toLocal8Bit().constData() << std::endl; }

// One line of the standard input; on a terminal the typing is not shown.
bool readLine(const QString& prompt, QString* line) {
  const bool tty = ::isatty(STDIN_FILENO);
  // Filled and put back only when the input is a terminal; piped input leaves it unused.
  termios saved{};
  if (tty) {
    std::cerr << prompt.toLocal8Bit().constData() << std::flush;
    ::tcgetattr(STDIN_FILENO, &saved);
    termios quiet = saved;
    // Only the echo is turned off: line editing still works while the password is typed.
    quiet.c_lflag &= ~tcflag_t(ECHO);
    ::tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
  }
  std::string s;
  // True for an empty line and for a last line without a line break; false only when the input
  // ends before any character is read.
  const bool ok = bool(std::getline(std::cin, s));
  if (tty) {
    ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    // The Enter key was not echoed either, so the cursor is moved to the next line here.
    std::cerr << std::endl;
  }
  // A line piped from a CRLF file keeps its carriage return after getline; left there, it would
  // become part of the password.
  if (!s.empty() && s.back() == '\r') s.pop_back();
  *line = QString::fromLocal8Bit(s.data(), qsizetype(s.size()));
  return ok;
}

// The second entry is asked for only on a terminal, so a piped call supplies one line even when
// confirm is true.
bool readPassword(bool confirm, QString* password) {
  if (!readLine(QStringLiteral("Senha: "), password)) {
    err(QStringLiteral("Não foi dada a senha (entrada padrão vazia)."));
    return false;
  }
  if (confirm && ::isatty(STDIN_FILENO)) {
    QString again;
    if (!readLine(QStringLiteral("Confirme a senha: "), &again) || again != *password) {
      err(QStringLiteral("As senhas não coincidem."));
      return false;
    }
  }
  return true;
}

// A script's batches: the text between lines that hold only GO.
QStringList batches(const QString& script) {
  QStringList out;
  QString cur;
  // The \s* before the end also takes the carriage return of a CRLF script. A line such as "GO 5"
  // does not match and stays in the batch text.
  static const QRegularExpression go(QStringLiteral("^\\s*GO\\s*$"), QRegularExpression::CaseInsensitiveOption);
  for (const QString& line : script.split('\n')) {
    if (go.match(line).hasMatch()) {
      // Blank batches are dropped, so two GO lines in a row send nothing. "A\nGO\nGO\nB" gives two
      // batches, "A\n" and "B\n".
      if (!cur.trimmed().isEmpty()) out << cur;
      cur.clear();
      continue;
    }
    cur += line + '\n';
  }
  // The last batch needs no closing GO.
  if (!cur.trimmed().isEmpty()) out << cur;
  return out;
}

// The file is read before the password is asked for, so an unreadable path fails without a prompt.
// A qx::db::Error from Open is not caught here but in main; one from a batch is caught in the
// loop.
int runScript(const QString& server, const QString& database, const QString& file, const QString& login) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) {
    err(QStringLiteral("Não foi possível ler o ficheiro \"%1\".").arg(file));
    return 1;
  }
  const QString script = QString::fromUtf8(f.readAll());
  QString password;
  if (!readPassword(false, &password)) return 1;
  qx::db::Connection cn;
  cn.InfoMessage = [](const qx::db::Error& e) { out(e.Description); };
  cn.Open(admin::connectionString(server, login, password, database));
  // Numbers the batches from 1 for the error message; blank ones are not counted.
  int n = 0;
  for (const QString& batch : batches(script)) {
    ++n;
    try {
      const long affected = cn.Execute(batch);
      // A negative count prints nothing.
      if (affected >= 0) out(QStringLiteral("(%1 linha(s) afectada(s))").arg(affected));
    } catch (const qx::db::Error& e) {
      err(QStringLiteral("Erro no lote %1 de \"%2\": %3").arg(n).arg(file, e.Description));
      // The first failing batch ends the run; later ones are not sent.
      return 1;
    }
  }
  return 0;
}

} // namespace

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  QStringList args = app.arguments().mid(1);
  // Takes an option and its value out of args, wherever they stand, so the commands below can test
  // exact sizes: "--raiz /srv listar S1" leaves "listar", "S1". The value is copied before the
  // removal. A name in last place has no value, so it stays in args and counts as an ordinary
  // argument.
  auto option = [&](const QString& name) {
    const int i = args.indexOf(name);
    if (i < 0 || i + 1 >= args.size()) return QString();
    const QString v = args[i + 1];
    args.remove(i, 2);
    return v;
  };
  if (args.isEmpty() || args.contains(QStringLiteral("--ajuda")) || args.contains(QStringLiteral("-h"))) {
    std::cout << kUsage;
    return args.isEmpty() ? 2 : 0;
  }
  const QString root = option(QStringLiteral("--raiz"));
  // Set before the first admin call, and replaces an inherited value for this process only.
  if (!root.isEmpty()) qputenv("QX_EMBEDDED_ROOT", root.toLocal8Bit());
  const QString defaultDb = option(QStringLiteral("--bd-omissao"));
  const QString folder = option(QStringLiteral("--pasta"));
  const QString login = option(QStringLiteral("--login"));
  // Gives an empty string when the options used up all the arguments, which leads to the usage
  // text.
  const QString command = args.value(0);
  try {
    if (command == QLatin1String("criar-servidor") && args.size() == 2) {
      admin::createServer(args[1]);
      out(QStringLiteral("Servidor '%1' criado em %2.").arg(args[1], admin::rootFolder()));
      return 0;
    }
    if (command == QLatin1String("criar-login") && args.size() == 3) {
      QString password;
      if (!readPassword(true, &password)) return 1;
      admin::createLogin(args[1], args[2], password, defaultDb.isEmpty() ? QStringLiteral("master") : defaultDb);
      out(QStringLiteral("Login '%1' criado no servidor '%2'.").arg(args[2], args[1]));
      return 0;
    }
    if (command == QLatin1String("definir-senha") && args.size() == 3) {
      QString password;
      if (!readPassword(true, &password)) return 1;
      admin::setLoginPassword(args[1], args[2], password);
      out(QStringLiteral("Senha do login '%1' do servidor '%2' definida.").arg(args[2], args[1]));
      return 0;
    }
    if (command == QLatin1String("criar-bd") && args.size() == 3) {
      const QString data = admin::createDatabase(args[1], args[2], folder);
      out(QStringLiteral("Base de dados '%1' criada e anexada (%2).").arg(args[2], data));
      return 0;
    }
    if (command == QLatin1String("executar") && args.size() == 4 && !login.isEmpty())
      return runScript(args[1], args[2], args[3], login);
    if (command == QLatin1String("listar") && args.size() == 2) {
      for (const QString& db : admin::databases(args[1])) out(db);
      return 0;
    }
  } catch (const qx::db::Error& e) {
    err(e.Description);
    return 1;
  }
  // Reached by an unknown command, a wrong number of arguments or executar without --login. Status
  // 2 marks a misused call, 1 a failed operation.
  std::cerr << kUsage;
  return 2;
}
