#pragma once
#include <QString>

// The user who is logged in: login name, password, name, e-mail, numeric id, page margins (twips),
// right flags and rights strings. The password (Senha) is read only to build connection strings and
// the connection files' password text: never shown, printed or logged.
class cls2004UserGab {
public:
  QString Email() const { return m_v.email; }
  void setEmail(const QString& v) { m_v.email = v; }
  QString Propriedades() const { return m_propriedades; }
  void setPropriedades(const QString& v) { m_propriedades = v; }
  long UserID() const { return m_v.userID; }
  void setUserID(long v) { m_v.userID = v; }
  float BottomMargin() const { return m_v.bottom; }
  void setBottomMargin(float v) { m_v.bottom = v; }
  float TopMargin() const { return m_v.top; }
  void setTopMargin(float v) { m_v.top = v; }
  float RightMargin() const { return m_v.right; }
  void setRightMargin(float v) { m_v.right = v; }
  float LeftMargin() const { return m_v.left; }
  void setLeftMargin(float v) { m_v.left = v; }
  bool Activo() const { return m_v.activo; }
  void setActivo(bool v) { m_v.activo = v; }
  bool AlterarSenha() const { return m_v.alterarSenha; }
  void setAlterarSenha(bool v) { m_v.alterarSenha = v; }
  bool TodasEmp() const { return m_v.todasEmp; }
  void setTodasEmp(bool v) { m_v.todasEmp = v; }
  bool CfgEmp() const { return m_v.cfgEmp; }
  void setCfgEmp(bool v) { m_v.cfgEmp = v; }
  bool CfgAno() const { return m_v.cfgAno; }
  void setCfgAno(bool v) { m_v.cfgAno = v; }
  QString nome() const { return m_v.nome; }
  void setnome(const QString& v) { m_v.nome = v; }
  QString Senha() const { return m_v.senha; }
  void setSenha(const QString& v) { m_v.senha = v; }
  QString CODIGO() const { return m_v.codigo; }
  void setCODIGO(const QString& v) { m_v.codigo = v; }
  bool Supervisor() const { return m_v.supervisor; }
  void setSupervisor(bool v) { m_v.supervisor = v; }
  bool Reclassifica() const { return m_v.reclassifica; }
  void setReclassifica(bool v) { m_v.reclassifica = v; }
  bool Reflete() const { return m_v.reflete; }
  void setReflete(bool v) { m_v.reflete = v; }

  // Sets the right flags from a code string ("1" first: every right); always True.
  bool RegistarPermissao(const QString& sCod);
  void GuardaValores();
  void ReporValores();
  // Writes the four margins to the table Users (an error window on failure).
  void SaveConfigUsr();
  // Whether action Accao (from 0) is allowed; a negative Accao raises Invalid procedure call (5).
  bool Autoriza(long Accao) const;
  // Loads and verifies the action rights of the user for a company (table UsersEmp).
  bool LoadAutorizacoes(long IDEmp);
  // Whether property right iProp (from 1) is granted; below 1 raises Invalid procedure call (5).
  bool StatusProp(long iProp) const;

  // The key texts that check a UsersEmp record of a user and a company: the check text ValidaUsr is
  // the rights text's CodigoSeguranca scrambled under ChaveValidacao; the rights PermiUsr are
  // scrambled under ChavePermissoes to give that code.
  static QString ChaveValidacao(long idUser, long idEmp);
  static QString ChavePermissoes(long idUser, long idEmp);

  // The action rights text (500 characters of "0" and "1").
  QString Accoes() const { return m_v.accoes; }

private:
  bool verificarLinha(const QString& permissoes, const QString& validacao, long idEmp);

  struct Valores {
    QString codigo, nome, senha, email;
    long userID = 0;
    float left = 560, right = 0, top = 560, bottom = 560;
    bool activo = false, alterarSenha = false, todasEmp = false, cfgEmp = false, cfgAno = false;
    bool supervisor = false, reclassifica = false, reflete = false;
    QString accoes = QString(500, '0');
  };
  Valores m_v;
  QString m_propriedades;
  // The saved copy: before any GuardaValores it holds empty texts, False flags and zero numbers.
  Valores m_copia{QString(), QString(), QString(), QString(), 0, 0, 0, 0, 0, false, false, false,
                  false, false, false, false, false, QString()};
};
