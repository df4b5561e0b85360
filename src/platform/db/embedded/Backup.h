#pragma once
// The embedded server's backup files: one file holds any number of backup sets (BACKUP … WITH
// NOINIT appends, INIT starts anew), each with the contents of its database's files. A backup
// file is itself an SQLite file; it is written beside its final place and renamed over it, so a
// backup interrupted half-way leaves the earlier file as it was.

#include <QChar>
#include <QDateTime>
#include <QString>
#include <vector>

namespace qx::db::embedded {

class PendingFiles;

struct BackupSetInfo {
  int position = 0;
  QString name, description, database, server, machine, login;
  QDateTime dbCreated, started, finished;
  qint64 size = 0;
  int cmptlevel = 80;
  struct File {
    int number = 1;     // the file's number in its database (1 data, 2 log)
    QString logical;
    QString physical;   // where the file was when it was backed up
    QChar type = 'D';   // 'D' data, 'L' log
    qint64 size = 0;
  };
  std::vector<File> files;
};

// Whether the file is a backup file of the embedded server.
bool isBackupFile(const QString& path);
// The backup sets of a file, in position order; throws Error when the file is not a backup file.
std::vector<BackupSetInfo> readBackupSets(const QString& path);
// Writes one set: `contents[i]` is the file whose bytes are stored for `info.files[i]`. With
// `init` the file holds only this set afterwards. Sets info.position. Throws Error. The file is
// written beside its place first, a name `pending` records before it exists.
void writeBackupSet(const QString& path, bool init, BackupSetInfo& info, const std::vector<QString>& contents,
                    PendingFiles* pending = nullptr);
// Writes the stored bytes of one file of a set to `target` (a new file). Throws Error.
void extractBackupFile(const QString& path, int position, int fileNumber, const QString& target);

// A point where a test has the process killed: the environment QX_EMBEDDED_FAULT names it
// ("restore-extract"), or names it with ":pausa" to have the process stopped there (SIGSTOP)
// until the test lets it go on.
void faultPoint(const char* name);

} // namespace qx::db::embedded
