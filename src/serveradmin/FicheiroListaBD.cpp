/*
 * Formats, writes and parses the text lists of databases. Static functions build the lines as
 * strings; Escritor encodes them and puts them in a file: the header from its constructor, data
 * lines from Escrever, the closing line from Fechar. Ler decodes a file and hands the text to
 * LerTexto, which ProblemaLinha also runs on a line about to be written. Writer and reader are
 * tied together that way, so a change to the line format has to be made in both.
 */
#include "serveradmin/FicheiroListaBD.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "platform/desktop/SettingsStore.h"
#include "platform/vb/Ansi.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/RuntimeError.h"
#include "platform/vb/TextFile.h"

namespace {

// The two detach-log kinds share a longer rule and a longer closing line; the other two share the
// shorter ones.
bool registoDesligar(FicheiroListaBD::Tipo tipo) {
  return tipo == FicheiroListaBD::Desligadas || tipo == FicheiroListaBD::MapaLocalizacao;
}

// Gives 41 characters for the detach logs (2 + 39) and 38 for the other kinds (2 + 36).
QString regra(FicheiroListaBD::Tipo tipo) {
  return QStringLiteral("# ") + QString(registoDesligar(tipo) ? 39 : 36, QLatin1Char('='));
}

} // namespace

QStringList FicheiroListaBD::Cabecalho(Tipo tipo, const QDateTime& momento) {
  QString titulo;
  // There is no default: a kind added to Tipo without a case here gets an empty title line.
  // Localizacoes and Pasta share a title and differ in the second header line.
  switch (tipo) {
  case Localizacoes:
  case Pasta: titulo = QStringLiteral("# LISTAS DE BD'S SELECCIONADAS"); break;
  case Desligadas: titulo = QStringLiteral("# LISTAS DE BD'S DESLIGADAS "); break;
  case MapaLocalizacao: titulo = QStringLiteral("# MAPA DA LOCALIZAÇÃO DAS BASE DE DADOS "); break;
  }
  return {QStringLiteral("# VALDRAKONI - Sistemas Informação Lda"),
          tipo == Pasta ? QStringLiteral("# Lumivaris 2010 ") : QStringLiteral("# Lumivaris 2006 "),
          QStringLiteral("# ") + momento.date().toString(QStringLiteral("MM-dd-yyyy")) + QLatin1Char(' ') +
              momento.time().toString(QStringLiteral("HH:mm:ss")),
          regra(tipo),
          titulo,
          regra(tipo)};
}

QString FicheiroListaBD::LinhaFim(Tipo tipo) {
  return registoDesligar(tipo) ? QStringLiteral("# ============= F I M ===================")
                               : QStringLiteral("# ========== F I M ===================");
}

// Joins without checking anything; Escrever runs ProblemaLinha on the same fields first.
QString FicheiroListaBD::LinhaDados(const QString& nome, const QString& ficheiroDados, const QString& ficheiroLog) {
  return QStringLiteral("BD=") + nome + QLatin1Char(';') + ficheiroDados + QLatin1Char(';') + ficheiroLog;
}

// Tests run from the specific to the general, so the user gets the most precise reason. A ";" in
// the log path is accepted, since the reader gives the log the whole rest of the line:
// "d.mdf;l;1.ldf" reads as data "d.mdf" and log "l;1.ldf".
QString FicheiroListaBD::ProblemaLinha(const QString& nome, const QString& ficheiroDados, const QString& ficheiroLog) {
  const std::pair<const QString*, const char*> campos[] = {
      {&nome, "O nome da base de dados"}, {&ficheiroDados, "O ficheiro de dados"}, {&ficheiroLog, "O ficheiro de log"}};
  for (const auto& [campo, designacao] : campos) {
    for (const QChar c : *campo) {
      if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
        return QString::fromUtf8(designacao) + QStringLiteral(" tem uma mudança de linha.");
      if (qx::vb::AnsiCode(c) < 0)
        return QString::fromUtf8(designacao) + QStringLiteral(" tem o carácter \"%1\", que o ficheiro (Windows-1252) não guarda.").arg(c);
    }
  }
  if (nome.contains(QLatin1Char(';')))
    return QStringLiteral("O nome da base de dados tem \";\", que o ficheiro usa para separar os campos.");
  if (ficheiroDados.contains(QLatin1Char(';')))
    return QStringLiteral("O ficheiro de dados tem \";\", que o ficheiro usa para separar os campos.");
  // what the reader would make of the line, byte for byte
  const Leitura lida = LerTexto(qx::vb::FromAnsi(qx::vb::ToAnsi(LinhaDados(nome, ficheiroDados, ficheiroLog))));
  // Catches what the tests above do not foresee, by comparing the fields read back. Empty fields
  // pass: "BD=;d;l" still reads as one entry with an empty name.
  if (lida.entradas.size() != 1 || lida.entradas.first().nome != nome ||
      lida.entradas.first().FicheiroDados() != ficheiroDados || lida.entradas.first().FicheiroLog() != ficheiroLog)
    return QStringLiteral("A linha da base de dados não seria lida como foi escrita.");
  return {};
}

// The name goes down to the minute (09:07 gives "09h07"), so two logs begun in the same minute
// share one path.
QString FicheiroListaBD::NomeRegistoDesligar(const QDateTime& momento) {
  return QDir(qx::desktop::ProgramFolder()).filePath(QStringLiteral("LOG_ATTACH_") +
                                                     momento.date().toString(QStringLiteral("yyyy-MM-dd")) +
                                                     QLatin1Char('_') + momento.time().toString(QStringLiteral("HH")) +
                                                     QLatin1Char('h') + momento.time().toString(QStringLiteral("mm")) +
                                                     QStringLiteral(".txt"));
}

// ---- writing -------------------------------------------------------------------------------------

FicheiroListaBD::Escritor::Escritor(const QString& caminho, Tipo tipo, bool aparte, bool novo)
    : m_tipo(tipo), m_aparte(aparte) {
  const QFileInfo info(caminho);
  // A folder and a missing parent are told apart before opening, because a failed open alone would
  // report both as the same access error.
  if (info.isDir()) qx::vb::Raise(qx::vb::ErrPathFileAccess);
  if (!QFileInfo(info.absolutePath()).isDir()) qx::vb::Raise(qx::vb::ErrPathNotFound);
  if (aparte) {
    auto f = std::make_unique<QSaveFile>(caminho);
    // With the fallback on, QSaveFile may write straight into the target when it cannot create its
    // temporary file, and the earlier list would be lost on failure.
    f->setDirectWriteFallback(false);
    if (!f->open(QIODevice::WriteOnly)) qx::vb::Raise(qx::vb::ErrPathFileAccess);
    m_ficheiro = std::move(f);
  } else {
    auto f = std::make_unique<QFile>(caminho);
    // NewOnly makes the existence test and the creation one step, so a file that appears just
    // before the open is not truncated. The exists() call below only picks which error to raise.
    if (!f->open(QIODevice::WriteOnly | (novo ? QIODevice::NewOnly : QIODevice::Truncate))) {
      if (novo && QFileInfo::exists(caminho)) qx::vb::Raise(ErrFicheiroExiste, QStringLiteral("File already exists"));
      qx::vb::Raise(qx::vb::ErrPathFileAccess);
    }
    m_ficheiro = std::move(f);
  }
  // If a header line fails here the destructor does not run, but the m_ficheiro member is still
  // destroyed, which closes the file or drops the uncommitted one.
  for (const QString& l : Cabecalho(tipo, qx::vb::Now())) linha(l);
}

FicheiroListaBD::Escritor::~Escritor() { Abandonar(); }

void FicheiroListaBD::Escritor::linha(const QString& texto) {
  // The pointer is empty after Fechar or Abandonar, so a later Escrever or second Fechar ends
  // here.
  if (!m_ficheiro) qx::vb::Raise(qx::vb::ErrBadFileMode);
  const QByteArray bytes = qx::vb::ToAnsi(texto) + QByteArrayLiteral("\r\n");
  // in place, each line reaches the disk as it is written: what a run leaves is what it did
  if (m_ficheiro->write(bytes) != bytes.size() || (!m_aparte && !m_ficheiro->flush()))
    qx::vb::Raise(qx::vb::ErrPathFileAccess);
}

void FicheiroListaBD::Escritor::Escrever(const QString& nome, const QString& ficheiroDados, const QString& ficheiroLog) {
  const QString problema = ProblemaLinha(nome, ficheiroDados, ficheiroLog);
  if (!problema.isEmpty()) qx::vb::Raise(qx::vb::ErrInvalidCall, problema);
  linha(LinhaDados(nome, ficheiroDados, ficheiroLog));
}

void FicheiroListaBD::Escritor::Fechar() {
  linha(LinhaFim(m_tipo));
  // Taken out of the member before finishing, so the writer counts as closed even if the commit or
  // flush fails. If the closing line itself fails, the member still holds the file and the
  // destructor abandons it.
  auto ficheiro = std::move(m_ficheiro);
  bool ok;
  if (auto* s = dynamic_cast<QSaveFile*>(ficheiro.get())) {
    ok = s->commit();
  } else {
    // Flush and close can each fail, so the first result is kept and error() is read after the
    // second.
    ok = ficheiro->flush();
    ficheiro->close();
    ok = ok && ficheiro->error() == QFileDevice::NoError;
  }
  if (!ok) qx::vb::Raise(qx::vb::ErrPathFileAccess);
}

void FicheiroListaBD::Escritor::Abandonar() {
  if (!m_ficheiro) return;
  // A QSaveFile may not be closed with close(); it ends by commit or by cancelling, and its
  // temporary file goes when the object is destroyed by the reset below.
  if (auto* s = dynamic_cast<QSaveFile*>(m_ficheiro.get())) s->cancelWriting();
  else m_ficheiro->close();
  m_ficheiro.reset();
}

// ---- reading -------------------------------------------------------------------------------------

QString FicheiroListaBD::Entrada::FicheiroDados() const { return ficheiros.section(QLatin1Char(';'), 0, 0); }

// "d.mdf" and "d.mdf;" both give an empty log here; SoDados tells them apart.
QString FicheiroListaBD::Entrada::FicheiroLog() const {
  const qsizetype p = ficheiros.indexOf(QLatin1Char(';'));
  return p < 0 ? QString() : ficheiros.mid(p + 1);
}

FicheiroListaBD::Leitura FicheiroListaBD::Ler(const QString& caminho) {
  qx::vb::TextFileReader leitor(caminho, qx::vb::LineEnds::AnyLineEnd);
  return LerTexto(leitor.ReadAll());
}

FicheiroListaBD::Leitura FicheiroListaBD::LerTexto(const QString& texto) {
  Leitura r;
  for (const QString& l : qx::vb::SplitLines(texto, qx::vb::LineEnds::AnyLineEnd)) {
    // Nothing is trimmed, so a space before "BD=" makes the line an ordinary one.
    if (l.left(3).toUpper() != QLatin1String("BD=")) {
      // Ordinary lines after the first database, such as the closing line, are dropped; in a list
      // with no database the closing line is kept here too.
      if (r.entradas.isEmpty()) r.processo << l;
      continue;
    }
    const QString resto = l.mid(3);
    const qsizetype p = resto.indexOf(QLatin1Char(';'));
    // A line without ";" is reported wherever it stands, even after valid entries, and reading
    // goes on.
    if (p < 0) {
      r.processo << QStringLiteral("Linha Inválida>") + resto;
      continue;
    }
    // Only the first ";" is cut here: "BD=vendas;d.mdf;l.ldf" gives the name "vendas" and the file
    // part "d.mdf;l.ldf", which Entrada splits on request.
    r.entradas << Entrada{resto.left(p), resto.mid(p + 1)};
  }
  return r;
}
