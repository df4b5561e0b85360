/*
 * Holds the logged-in user's rights and decides from them what the user may do. RegistarPermissao
 * sets the flags, and LoadAutorizacoes then reads the rights text of one company, which
 * verificarLinha checks before taking it over for Autoriza. The flags have to be set first,
 * because supervisor skips the loading and todasEmp opens the way to the record of company 0.
 */
#include "common/cls2004UserGab.h"

#include "common/Principal.h"
#include "common/QX2004RotinasBase_Mensagens.h"
#include "common/QX2004RotinasBase_SQL.h"
#include "common/cls2004Criptar.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/desktop/SettingsStore.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/RuntimeError.h"

// Missing digits count as 0 through the added zeros: "011" becomes "01100000", which sets activo,
// reflete, todasEmp and reclassifica and clears the two cfg flags.
bool cls2004UserGab::RegistarPermissao(const QString& sCod) {
  const QString cod = (sCod + "00000").trimmed();
  if (cod.startsWith('1')) {
    m_v.supervisor = m_v.activo = m_v.todasEmp = m_v.cfgAno = m_v.cfgEmp = m_v.reclassifica = m_v.reflete = true;
    return true;
  }
  m_v.supervisor = false;
  m_v.activo = m_v.reflete = cod.mid(1, 1) == "1";
  m_v.todasEmp = m_v.reclassifica = cod.mid(2, 1) == "1";
  m_v.cfgEmp = cod.mid(3, 1) == "1";
  m_v.cfgAno = cod.mid(4, 1) == "1";
  return true;
}

// The property rights text lies outside the copied struct, so neither saving nor restoring touches
// it.
void cls2004UserGab::GuardaValores() { m_copia = m_v; }
void cls2004UserGab::ReporValores() { m_v = m_copia; }

// An Accao past the end of the text takes an empty piece, which counts as 0 and so as not allowed.
bool cls2004UserGab::Autoriza(long Accao) const {
  if (Accao < 0) qx::vb::Raise(qx::vb::ErrInvalidCall);
  if (m_v.supervisor) return true;
  return qx::vb::Val(m_v.accoes.mid(Accao, 1)) == 1;
}

// A supervisor is answered before the range check, so the error for iProp below 1 reaches other
// users only.
bool cls2004UserGab::StatusProp(long iProp) const {
  if (m_v.supervisor) return true;
  if (iProp < 1) qx::vb::Raise(qx::vb::ErrInvalidCall);
  if (m_propriedades.size() < iProp) return false;
  return qx::vb::Val(m_propriedades.mid(iProp - 1, 1)) == 1;
}

namespace {

// The fixed pieces of the key texts that check a UsersEmp record; shared with whatever writes those
// records, so they are settings (section "Chaves") with these defaults.
QString pecaChave(const char* nome, const char* padrao) {
  return qx::desktop::GetSetting("Chaves", nome, QString::fromLatin1(padrao)).toString();
}

// Going through seven digits drops the binary tail of the float: 560.1 would otherwise come out as
// 560.09997 and more digits.
QString margem(float v) {
  // The margin's decimal text as the runtime writes a single (seven significant digits), the
  // decimal comma made a point.
  return QX2004RotinasBase::VirgulaParaPonto(qx::vb::CStr(QString::number(double(v), 'g', 7).toDouble()));
}

QString texto(qx::db::Recordset& rs, const char* coluna) { return qx::vb::ToText(rs.Value(coluna)).trimmed(); }

} // namespace

// The order of the pieces is part of the stored format; changing it makes existing records fail
// verificarLinha.
QString cls2004UserGab::ChaveValidacao(long idUser, long idEmp) {
  return QString::number(idUser) + QString::number(idEmp) + pecaChave("ValidacaoUtilizador", "QX");
}

QString cls2004UserGab::ChavePermissoes(long idUser, long idEmp) {
  return QString::number(idUser) + pecaChave("PermissoesUtilizador", "USR") + QString::number(idEmp);
}

void cls2004UserGab::SaveConfigUsr() {
  const QString sql = "UPDATE Users SET MarginLeft = " + margem(m_v.left) + " , MarginRight = " + margem(m_v.right) +
                      " , MarginTop = " + margem(m_v.top) + " , MarginBottom = " + margem(m_v.bottom) +
                      " WHERE CodUsr = " + QX2004RotinasBase::FormatarTextoSQL(m_v.codigo);
  try {
    qx::db::Connection cn;
    cn.setCursorLocation(qx::db::adUseServer);
    cn.Open(Principal::StrLigacaoBD);
    cn.Execute(sql);
    cn.Close();
  } catch (const std::exception&) {
    QX2004RotinasBase::MostrarErro("FALHA AO ACTUALIZAR UTILIZADORES", 0);
  }
}

bool cls2004UserGab::verificarLinha(const QString& permissoes, const QString& validacao, long idEmp) {
  cls2004Criptar c;
  c.DoDescrypta(validacao, ChaveValidacao(m_v.userID, idEmp));
  if (!c.Valido()) return false;
  // Copied out because the same object is used again for the next step, of which only the code is
  // needed, not the scrambled text.
  const QString verificacao = c.Texto();
  c.DoEncrypta(permissoes, ChavePermissoes(m_v.userID, idEmp));
  if (c.CodigoSeguranca() != verificacao) return false;
  m_v.accoes = permissoes;
  return true;
}

bool cls2004UserGab::LoadAutorizacoes(long IDEmp) {
  if (m_v.supervisor) return true;
  try {
    qx::db::Connection cn;
    cn.setCursorLocation(qx::db::adUseServer);
    cn.setConnectionTimeout(Principal::TempoLigacao);
    cn.setCommandTimeout(Principal::TempoComando);
    cn.Open(Principal::StrLigacaoBD);
    bool resultado = false;
    bool linha = false;
    long empresa = IDEmp;
    QString permissoes, validacao;
    {
      qx::db::Recordset rs;
      rs.Open("SELECT * FROM UsersEmp  WHERE IdEmp = " + QString::number(IDEmp) + " AND IdUsr = " +
                  QString::number(m_v.userID),
              cn, qx::db::adOpenKeyset);
      if (!rs.Eof()) {
        linha = true;
        permissoes = texto(rs, "PermiUsr");
        validacao = texto(rs, "ValidaUsr");
      }
      rs.Close();
    }
    // The record of company 0 stands in only where the company has no record of its own; one that
    // fails the check is not replaced by it.
    if (!linha && m_v.todasEmp && (IDEmp == -1 || IDEmp > 0)) {
      qx::db::Recordset rs;
      rs.Open("SELECT * FROM UsersEmp  WHERE IdEmp = 0  AND IdUsr = " + QString::number(m_v.userID), cn,
              qx::db::adOpenKeyset);
      if (!rs.Eof()) {
        linha = true;
        // Both keys contain the company number, so the check must use the number the record is
        // stored under.
        empresa = 0;
        permissoes = texto(rs, "PermiUsr");
        validacao = texto(rs, "ValidaUsr");
      }
      rs.Close();
    }
    if (linha) {
      resultado = verificarLinha(permissoes, validacao, empresa);
      if (!resultado) m_v.accoes = QString(500, '0');
    }
    cn.Close();
    return resultado;
  } catch (const std::exception&) {
    QX2004RotinasBase::MostrarErro("FALHA NO ACESSO ÀS TABELAS BASE", 0);
    // All zeros make Autoriza refuse every action after a failed access.
    m_v.accoes = QString(500, '0');
    return false;
  }
}
