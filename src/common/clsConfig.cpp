/*
 * Loads and saves the database defaults of a server and counts the listing runs. LoadConfigBD
 * looks at the CONFIG mark in the server's section: with the mark set it takes the values from the
 * settings store through kChaves, lerChave and escreverValor, otherwise it asks the server.
 * SaveConfig goes the other way through lerValor and sets the mark, so the next load of that
 * server no longer asks the database. The installation file is read at the end of a successful
 * load.
 */
#include "common/clsConfig.h"

#include <QSettings>

#include "common/Principal.h"
#include "common/QX2004RotinasBase_Mensagens.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/desktop/SettingsStore.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Err.h"
#include "platform/vb/RuntimeError.h"
#include "platform/vb/TextFile.h"

QString clsConfig::PathFileAnexos() const { return qx::desktop::ProgramFolder(); }
QString clsConfig::DirImagens() const { return qx::desktop::ProgramFolder(); }

// The test comes before the increment because 32768 does not fit a short: the read after 32766
// still gives 32767, the next one raises.
short clsConfig::NumSeqMapa() {
  if (m_numSeqMapa == 32767) qx::vb::Raise(qx::vb::ErrOverflow);
  return ++m_numSeqMapa;
}

// A line break followed by a TAB thus becomes one separator: "A", line feed, TAB, "B" gives "A/
// B".
QString clsConfig::VersaoLinha() const {
  QString v = m_versao;
  v.replace('\t', QStringLiteral("/ "));
  v.remove('\n');
  return v;
}

namespace {

// The keys of a server's section, in the order they are written, with their defaults.
enum class Tipo { Flag, Int16, Int32, Texto };
// The default omissao counts for the number and flag kinds only; a Texto key falls back to an
// empty text, whatever stands there.
struct Chave {
  const char* nome;
  Tipo tipo;
  int omissao;
};
// A new key needs a branch in lerValor and in escreverValor too. Without them the first would save
// GestSizeLOG under the new name and the second would drop the value on loading. The growth and
// size defaults equal the fixed numbers in LoadConfigBD and have to change together with them.
constexpr Chave kChaves[] = {
    {"AUTOCLOSE", Tipo::Flag, 0},    {"AUTOCREATE", Tipo::Flag, 0},   {"AUTOSHRINK", Tipo::Flag, 0},
    {"AUTOUPDATE", Tipo::Flag, 0},   {"TORNPAGE", Tipo::Flag, 0},     {"USEQUOTEDED", Tipo::Flag, 0},
    {"TRIGGERS", Tipo::Flag, 0},     {"ANSINULL", Tipo::Flag, 0},     {"RECOVER", Tipo::Int16, 0},
    {"DIRFILES", Tipo::Texto, 0},    {"DIRBACKUP", Tipo::Texto, 0},   {"DIRLOGS", Tipo::Texto, 0},
    {"SALCRE", Tipo::Int32, 10},     {"SALCRETIPO", Tipo::Int16, 0},  {"CTBCRE", Tipo::Int32, 10},
    {"CTBCRETIPO", Tipo::Int16, 0},  {"GESTCRE", Tipo::Int16, 50},    {"GESTCRETIPO", Tipo::Int16, 0},
    {"SALSIZEBD", Tipo::Int32, 50},  {"SALSIZELOG", Tipo::Int32, 10}, {"CTBSIZEBD", Tipo::Int32, 50},
    {"CTBSIZELOG", Tipo::Int32, 10}, {"GESTSIZEBD", Tipo::Int32, 200}, {"GESTSIZELOG", Tipo::Int32, 20},
};

// The member of each key, as a text (what is written) and from a text (what is read: a value that is
// not a number, or does not fit, raises the runtime's error).
QString lerValor(const clsConfig& c, const QString& k) {
  auto flag = [](bool b) { return QString(b ? "1" : "0"); };
  if (k == "AUTOCLOSE") return flag(c.AutoClose());
  if (k == "AUTOCREATE") return flag(c.AutoCreateEstatistics());
  if (k == "AUTOSHRINK") return flag(c.AutoShrink());
  if (k == "AUTOUPDATE") return flag(c.AutoUpdateEstatistics());
  if (k == "TORNPAGE") return flag(c.TornPage());
  if (k == "USEQUOTEDED") return flag(c.UseQuoted());
  if (k == "TRIGGERS") return flag(c.RecursiveTriggers());
  if (k == "ANSINULL") return flag(c.AnsiNull());
  if (k == "RECOVER") return QString::number(c.RecoveryModel());
  if (k == "DIRFILES") return c.DirDados();
  if (k == "DIRBACKUP") return c.DirBackup();
  if (k == "DIRLOGS") return c.DirLog();
  if (k == "SALCRE") return QString::number(c.SalCrescimento());
  if (k == "SALCRETIPO") return QString::number(c.SalCrescimentoTipo());
  if (k == "CTBCRE") return QString::number(c.CtbCrescimento());
  if (k == "CTBCRETIPO") return QString::number(c.CtbCrescimentoTipo());
  if (k == "GESTCRE") return QString::number(c.GestCrescimento());
  if (k == "GESTCRETIPO") return QString::number(c.GestCrescimentoTipo());
  if (k == "SALSIZEBD") return QString::number(c.SalSizeBD());
  if (k == "SALSIZELOG") return QString::number(c.SALSizeLOG());
  if (k == "CTBSIZEBD") return QString::number(c.CtbSizeBD());
  if (k == "CTBSIZELOG") return QString::number(c.CtbSizeLOG());
  if (k == "GESTSIZEBD") return QString::number(c.GestSizeBD());
  return QString::number(c.GestSizeLOG());
}

// The conversion follows the type of the member, so GESTCRE goes through CInt to a short while
// SALCRE and CTBCRE go through CLng.
void escreverValor(clsConfig& c, const QString& k, const QString& v) {
  using qx::vb::CDbl;
  using qx::vb::CInt;
  using qx::vb::CLng;
  // Only the number 1 switches an option on; "0", "2" and "-1" all switch it off.
  if (k == "AUTOCLOSE") c.setAutoClose(CDbl(v) == 1);
  else if (k == "AUTOCREATE") c.setAutoCreateEstatistics(CDbl(v) == 1);
  else if (k == "AUTOSHRINK") c.setAutoShrink(CDbl(v) == 1);
  else if (k == "AUTOUPDATE") c.setAutoUpdateEstatistics(CDbl(v) == 1);
  else if (k == "TORNPAGE") c.setTornPage(CDbl(v) == 1);
  else if (k == "USEQUOTEDED") c.setUseQuoted(CDbl(v) == 1);
  else if (k == "TRIGGERS") c.setRecursiveTriggers(CDbl(v) == 1);
  else if (k == "ANSINULL") c.setAnsiNull(CDbl(v) == 1);
  else if (k == "RECOVER") c.setRecoveryModel(CInt(v));
  else if (k == "DIRFILES") c.setDirDados(v);
  else if (k == "DIRBACKUP") c.setDirBackup(v);
  else if (k == "DIRLOGS") c.setDirLog(v);
  else if (k == "SALCRE") c.setSalCrescimento(CLng(v));
  else if (k == "SALCRETIPO") c.setSalCrescimentoTipo(CInt(v));
  else if (k == "CTBCRE") c.setCtbCrescimento(CLng(v));
  else if (k == "CTBCRETIPO") c.setCtbCrescimentoTipo(CInt(v));
  else if (k == "GESTCRE") c.setGestCrescimento(CInt(v));
  else if (k == "GESTCRETIPO") c.setGestCrescimentoTipo(CInt(v));
  else if (k == "SALSIZEBD") c.setSalSizeBD(CLng(v));
  else if (k == "SALSIZELOG") c.setSALSizeLOG(CLng(v));
  else if (k == "CTBSIZEBD") c.setCtbSizeBD(CLng(v));
  else if (k == "CTBSIZELOG") c.setCtbSizeLOG(CLng(v));
  else if (k == "GESTSIZEBD") c.setGestSizeBD(CLng(v));
  else if (k == "GESTSIZELOG") c.setGestSizeLOG(CLng(v));
}

// The default is handed over as text, so a missing key passes the same conversion as a stored one:
// without GESTSIZEBD the text "200" comes back and CLng makes it 200.
QString lerChave(const QString& seccao, const Chave& k) {
  const QVariant omissao = k.tipo == Tipo::Texto ? QVariant(QString()) : QVariant(QString::number(k.omissao));
  return qx::desktop::GetSetting(seccao, QString::fromLatin1(k.nome), omissao).toString();
}

} // namespace

bool clsConfig::LoadConfigBD(const QString& sServer, qx::db::Connection* AdoCn) {
  try {
    m_ligacao = AdoCn;
    m_server = sServer;
    // The same suffix as in SaveConfig; with different ones a saved section would not be found
    // again.
    const QString seccao = sServer + "S";
    const QString config = qx::desktop::GetSetting(seccao, "CONFIG", QStringLiteral("0")).toString();
    // A section without CONFIG gives "0" and leads to the server; a text that is not a number
    // raises and ends in the catch below.
    if (qx::vb::CDbl(config) == 1) {
      for (const Chave& k : kChaves) escreverValor(*this, QString::fromLatin1(k.nome), lerChave(seccao, k));
    } else {
      // A connection is needed on this path only, so a null AdoCn is accepted for a saved server.
      // The raise is caught below and reaches the caller as False.
      if (!AdoCn) qx::vb::Raise(qx::vb::ErrInvalidCall);
      qx::db::Recordset rs;
      // SQL Server makes new databases from model, so its options serve as starting values. The
      // aliases must match the names read through um.
      rs.Open("SELECT DATABASEPROPERTYEX('Model', 'IsAutoClose') AS AutoClose, "
              "DATABASEPROPERTYEX('Model', 'IsAutoCreateStatistics') AS AutoCreateStatistics, "
              "DATABASEPROPERTYEX('Model', 'IsAutoShrink') AS AutoShrink, "
              "DATABASEPROPERTYEX('Model', 'IsAutoUpdateStatistics') AS AutoUpdateStatistics, "
              "DATABASEPROPERTYEX('Model', 'IsQuotedIdentifiersEnabled') AS QuotedIdentifiersEnabled, "
              "DATABASEPROPERTYEX('Model', 'IsRecursiveTriggersEnabled') AS RecursiveTriggersEnabled, "
              "DATABASEPROPERTYEX('Model', 'IsAnsiNullDefault') AS AnsiNullDefault, "
              "DATABASEPROPERTYEX('Model', 'IsTornPageDetectionEnabled') AS TornPageDetectionEnabled",
              *AdoCn, qx::db::adOpenStatic, qx::db::adLockReadOnly);
      if (!rs.Eof()) {
        auto um = [&](const char* coluna) { return qx::vb::Val(qx::vb::ToText(rs.Fields(coluna).Value())) == 1; };
        m_autoClose = um("AutoClose");
        m_autoCreate = um("AutoCreateStatistics");
        m_autoShrink = um("AutoShrink");
        m_autoUpdate = um("AutoUpdateStatistics");
        m_tornPage = um("TornPageDetectionEnabled");
        m_useQuoted = um("QuotedIdentifiersEnabled");
        m_recursiveTriggers = um("RecursiveTriggersEnabled");
        m_ansiNull = um("AnsiNullDefault");
      } else {
        m_autoClose = true;
        m_autoCreate = false;
        m_autoShrink = false;
        m_autoUpdate = false;
        m_tornPage = true;
        m_useQuoted = true;
        m_recursiveTriggers = false;
        m_ansiNull = true;
      }
      rs.Close();
      // The query gives no folders, growth or sizes, so those left from a server loaded earlier
      // are replaced here.
      m_dirBackup.clear();
      m_dirDados.clear();
      m_dirLog.clear();
      m_salCrescimento = 10;
      m_salCrescimentoTipo = 0;
      m_salSizeBD = 50;
      m_salSizeLOG = 10;
      m_ctbCrescimento = 10;
      m_ctbCrescimentoTipo = 0;
      m_ctbSizeBD = 50;
      m_ctbSizeLOG = 10;
      m_gestCrescimento = 50;
      m_gestCrescimentoTipo = 0;
      m_gestSizeBD = 200;
      m_gestSizeLOG = 20;
    }
  } catch (...) {
    QX2004RotinasBase::MostrarErro("FALHA AO LER DADOS DE CONFIGURACAO");
    return false;
  }
  // Stands outside the try because a failing installation file is swallowed in the call and does
  // not turn the result into False.
  LerFicheiroInstalacao();
  return true;
}

bool clsConfig::SaveConfig() {
  try {
    auto s = qx::desktop::openSettings();
    s->beginGroup(Principal::Configuracao.Server() + "S");
    s->setValue("CONFIG", QStringLiteral("1"));
    for (const Chave& k : kChaves) s->setValue(QString::fromLatin1(k.nome), lerValor(*this, QString::fromLatin1(k.nome)));
    s->endGroup();
    // QSettings may hold writes back, and setValue reports no error; status tells about the file
    // only after sync.
    s->sync();
    if (s->status() != QSettings::NoError)
      qx::vb::Raise(qx::vb::ErrPathFileAccess, QStringLiteral("Não foi possível escrever as definições em \"%1\".").arg(s->fileName()));
  } catch (...) {
    QX2004RotinasBase::MostrarErro("FALHA AOS ESCREVER DADOS NO REGESTRY");
    return false;
  }
  return true;
}

void clsConfig::LerFicheiroInstalacao() {
  try {
    qx::vb::TextFileReader f(qx::desktop::ProgramFolder() + "/InstQX.txt");
    while (!f.Eof()) {
      const QString linha = f.LineInput();
      // Capitals do not matter and the rest is taken as it stands: "con=30" stores 30, which
      // TempoLigar then reads as 60. Of repeated lines the last one counts.
      const QString chave = linha.left(4).toUpper();
      const QString resto = linha.mid(4);
      if (chave == "MDB=") m_dnsMDB = resto;
      else if (chave == "SQL=") m_dnsSQL = resto;
      else if (chave == "CON=") m_tempoLigar = qx::vb::CLng(qx::vb::Val(resto));
    }
  } catch (...) {
    // A missing or unreadable file leaves what was read before.
  }
}
