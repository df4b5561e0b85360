#pragma once
// Reads one row of the listings table by its number into plain properties: name, kind, design
// text, printer, menu place, version and date. It checks no user rights itself; the one code that
// takes it (cls2004ListaVer::MostrarListagemGet) checks them before it shows anything.

#include <QDate>
#include <QString>
#include <memory>

namespace qx::db {
class Connection;
}

class Cls2004ListaGet {
public:
  Cls2004ListaGet();

  // The connection on which the row is read (set by the caller).
  std::shared_ptr<qx::db::Connection> AdoCn() const { return m_AdoCn; }
  void setAdoCn(std::shared_ptr<qx::db::Connection> v) { m_AdoCn = std::move(v); }
  QString Versao() const { return m_Versao; }
  void setVersao(const QString& v) { m_Versao = v; }
  QDate DATA() const { return m_DATA; }
  void setDATA(const QDate& v) { m_DATA = v; }
  // True when the row was read.
  bool Valida() const { return m_Valida; }
  void setValida(bool v) { m_Valida = v; }
  // Empty after a read; the reason after a failure.
  QString Mensagem() const { return m_Mensagem; }
  void setMensagem(const QString& v) { m_Mensagem = v; }
  // The design grid's layout string (ConfListagem read as UTF-16), trimmed.
  QString Layout() const { return m_Layout; }
  void setLayout(const QString& v) { m_Layout = v; }
  QString MenuNome() const { return m_MenuNome; }
  void setMenuNome(const QString& v) { m_MenuNome = v; }
  // True for a page-design listing (TemListagem 1).
  bool Especial() const { return m_Especial; }
  void setEspecial(bool v) { m_Especial = v; }
  short FormNumero() const { return m_FormNumero; }
  void setFormNumero(short v) { m_FormNumero = v; }
  short MenuNumero() const { return m_MenuNumero; }
  void setMenuNumero(short v) { m_MenuNumero = v; }
  qint32 Numero() const { return m_Numero; }
  void setNumero(qint32 v) { m_Numero = v; }
  QString nome() const { return m_nome; }
  void setNome(const QString& v) { m_nome = v; }
  QString Impressora() const { return m_Impressora; }
  void setImpressora(const QString& v) { m_Impressora = v; }

  // Reads listing Numero; the result is Valida. A number without a row leaves the other members as
  // they were; a read that fails midway leaves those read so far.
  bool GetListagem(qint32 Numero);

private:
  std::shared_ptr<qx::db::Connection> m_AdoCn;
  QString m_Versao;
  QDate m_DATA;
  bool m_Valida = false;
  QString m_Mensagem, m_Layout, m_MenuNome;
  bool m_Especial = false;
  short m_FormNumero = 0, m_MenuNumero = 0;
  qint32 m_Numero = 0;
  QString m_nome, m_Impressora;
};

namespace ListaLinha {

// Values of a row of the listings table as the listing code reads them: NULL as "" (or 0), texts
// trimmed of blanks, the design column's bytes as UTF-16 text.
QString Texto(const QVariant& valor);
double Numero(const QVariant& valor);
QString Desenho(const QVariant& valor);

} // namespace ListaLinha
