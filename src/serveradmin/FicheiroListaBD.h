#pragma once
// Database list files: a text file that records where databases keep their files, so that they can
// be attached again later in series. Six "# " header lines, one "BD=name;data file;log file" line per
// database, a closing line; Windows-1252 text, each line ending with CR LF. Three kinds differ only in
// their header, closing line and name: the location list, the series detach log (with one title for
// the databases detached and another for the map alone) and the list made from a folder.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

class QFileDevice;

class FicheiroListaBD {
public:
  enum Tipo {
    Localizacoes,     // the location list of the server's databases
    Desligadas,       // the series detach log: the databases detached
    MapaLocalizacao,  // the series detach log when only the map was asked for
    Pasta,            // the list made from the files found in a folder
  };

  // The runtime's "File already exists".
  static constexpr long ErrFicheiroExiste = 58;

  // Lines 1 to 6 of a kind, dated `momento` (month first: "# mm-dd-yyyy hh:mm:ss").
  static QStringList Cabecalho(Tipo tipo, const QDateTime& momento);
  static QString LinhaFim(Tipo tipo);
  // "BD=" name ";" data file ";" log file, each field unchanged.
  static QString LinhaDados(const QString& nome, const QString& ficheiroDados, const QString& ficheiroLog);
  // Why the data line of a database would not read back as written (empty when it would): the
  // format has no escape, so a ";" in the name or the data file's path, a line break, or a character
  // that Windows-1252 cannot hold would attach another database, or none, from the list.
  static QString ProblemaLinha(const QString& nome, const QString& ficheiroDados, const QString& ficheiroLog);
  // The series detach log of a moment: the program folder, "/LOG_ATTACH_yyyy-MM-dd_HHhmm.txt".
  static QString NomeRegistoDesligar(const QDateTime& momento);

  // Writes a list as the work goes on. The constructor creates (or replaces) the file and writes the
  // six header lines dated with the runtime's clock; Escrever adds a data line; Fechar writes the
  // closing line and closes. Every failure raises the runtime's file error (qx::vb::RuntimeError).
  //
  // Written in place (`aparte` false), a run that stops half-way leaves the lines written so far and
  // no closing line, as a log should. Written aside (`aparte` true), the lines go to a file beside
  // the target which replaces it only when Fechar succeeds: a run that fails leaves no half-written
  // list and an earlier file of that name as it was. With `novo`, a file already there is never
  // replaced: the constructor fails with "File already exists" (58) instead (written in place only).
  class Escritor {
  public:
    Escritor(const QString& caminho, Tipo tipo, bool aparte = false, bool novo = false);
    ~Escritor();
    Escritor(const Escritor&) = delete;
    Escritor& operator=(const Escritor&) = delete;

    // Refuses (the runtime's "Invalid procedure call", with ProblemaLinha as its text) a line that
    // would not read back as written; nothing is written then.
    void Escrever(const QString& nome, const QString& ficheiroDados, const QString& ficheiroLog);
    void Fechar();
    // Closes without the closing line; a list written aside is discarded.
    void Abandonar();

  private:
    void linha(const QString& texto);
    std::unique_ptr<QFileDevice> m_ficheiro;
    Tipo m_tipo;
    bool m_aparte;
  };

  // One database read from a list: its name and its file part (the text after the first ";").
  struct Entrada {
    QString nome;
    QString ficheiros;
    // The file part cut at its first ";": the data file before it, the log file after it (all the
    // rest of the line). A file part without ";" names a data file alone (no log file).
    QString FicheiroDados() const;
    QString FicheiroLog() const;
    bool SoDados() const { return !ficheiros.contains(QLatin1Char(';')); }
  };

  // What reading a list gives: the lines the reader shows in its process box, in file order (every
  // line before the first database unchanged, and "Linha Inválida>" + the text after "BD=" for each
  // refused data line), and the databases in file order (a name that comes twice is listed twice).
  struct Leitura {
    QStringList processo;
    QList<Entrada> entradas;
  };

  // Reads a list. A line ends at CR LF, CR or LF (a list edited on another system reads the same); a
  // line is a data line when it begins with "BD=" in any case. Raises the runtime's file errors.
  static Leitura Ler(const QString& caminho);
  // The same from the text of a file.
  static Leitura LerTexto(const QString& texto);
};
