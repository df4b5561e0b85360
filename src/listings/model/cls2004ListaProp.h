#pragma once
// The properties of one listing (its number, title, notes, group and menu place, date and version,
// password, alert settings, author lines, option flags and SQL) and their stored form inside the
// listing's design grid: the print footer texts 1 to 3 hold the properties record, the title with
// the notes and the options record; print header text 3 holds the SQL, scrambled; the grid's free
// text holds the alert SQL; the grid's tag holds the listing's integrity code.
//
// Every window that shows, edits, runs or imports a listing loads it with LoadDadosListagem and
// writes it with SaveDadosListagem.
//
// A stored SQL that cannot be read back (a wrong check code, a password or key that no longer
// unscrambles it) loads as an empty SQL, and SQLIlegivel tells so: such a listing must not be
// written over, and SaveDadosListagem refuses to (nothing of it would survive).

#include <QDate>
#include <QImage>
#include <QString>

namespace qx::grid {
class GridLayout;
}

class cls2004ListaProp {
public:
  // Listings-table codes (TipoUso).
  enum { TabelaListagens = 1, TabelaMapas = 2, TabelaListaMapas = 3, TabelaListaCFG = 4, TabelaOutra = 50 };

  cls2004ListaProp();

  // Kind of the listing as its design records it: 0 data list, 1 page design, 2 external command,
  // 3 text map.
  short TipoListagem() const { return m_TipoListagem; }
  void setTipoListagem(short v) { m_TipoListagem = v; }
  // Message and T-SQL command of the alert; result and kind of result it expects; what it runs.
  QString Mensagem() const { return m_Mensagem; }
  void setMensagem(const QString& v) { m_Mensagem = v; }
  QString SQLAlerta() const { return m_SQLAlerta; }
  void setSQLAlerta(const QString& v) { m_SQLAlerta = v; }
  qint32 Resultado() const { return m_Resultado; }
  void setResultado(qint32 v) { m_Resultado = v; }
  short TipoResultado() const { return m_TipoResultado; }
  void setTipoResultado(short v) { m_TipoResultado = v; }
  short Operacao() const { return m_Operacao; }
  void setOperacao(short v) { m_Operacao = v; }
  // The listing is used as an alert.
  bool Alerta() const { return m_Alerta; }
  void setAlerta(bool v) { m_Alerta = v; }
  // The listings table the listing belongs to: sets TipoUso ("LISTAGENS" 1, "MAPAS" 2,
  // "LISTAMAPAS" 3, "LISTACFG" 4, any other name 50, compared in upper case); reads the name of the
  // current code ("" for 50).
  QString Tabela() const;
  void setTabela(const QString& v);
  short TipoUso() const { return m_TipoUso; }
  // 1: the run windows always show the filter screen; AutoVer 1: they run at once without it.
  short AutoVerDisable() const { return m_AutoVerDisable; }
  void setAutoVerDisable(short v) { m_AutoVerDisable = v; }
  short AutoVer() const { return m_AutoVer; }
  void setAutoVer(short v) { m_AutoVer = v; }
  // Screen the listing belongs to (index in the screen list).
  short EcraDestino() const { return m_EcraDestino; }
  void setEcraDestino(short v) { m_EcraDestino = v; }
  bool EditaSQL() const { return m_EditaSQL; }
  void setEditaSQL(bool v) { m_EditaSQL = v; }
  // A picture held in memory only.
  QImage Imagem() const { return m_Imagem; }
  void setImagem(const QImage& v) { m_Imagem = v; }
  QString Observacoes() const { return m_Observacoes; }
  void setObservacoes(const QString& v) { m_Observacoes = v; }
  // Status text of the object.
  QString Msg() const { return m_Msg; }
  // The listing's integrity code: one piece of the key of its stored SQL. A random text given to a
  // listing when it is first saved; it travels with the design grid.
  QString CodigoSeguranca() const { return m_CodigoSeguranca; }
  void setCodigoSeguranca(const QString& v) { m_CodigoSeguranca = v; }
  // Format version of the stored listing: 4 current layout, 3 converted from the earlier one.
  short VerListagem() const { return m_VerListagem; }
  void setVerListagem(short v) { m_VerListagem = v; }
  bool TemIcon() const { return m_TemIcon; }
  void setTemIcon(bool v) { m_TemIcon = v; }
  bool TemImagem() const { return m_TemImagem; }
  void setTemImagem(bool v) { m_TemImagem = v; }
  bool TemLogotipo() const { return m_TemLogotipo; }
  void setTemLogotipo(bool v) { m_TemLogotipo = v; }
  bool Editavel() const { return m_Editavel; }
  void setEditavel(bool v) { m_Editavel = v; }
  QString AutorNome() const { return m_AutorNome; }
  void setAutorNome(const QString& v) { m_AutorNome = v; }
  QString AutorCopyright() const { return m_AutorCopyright; }
  void setAutorCopyright(const QString& v) { m_AutorCopyright = v; }
  // The listing's SQL (for an external-command listing, its command line).
  QString cmdSQL() const { return m_cmdSQL; }
  void setCmdSQL(const QString& v) { m_cmdSQL = v; }
  // Read from the earlier layout (and converted).
  bool OldVersao() const { return m_OldVersao; }
  void setOldVersao(bool v) { m_OldVersao = v; }
  short Permissao() const { return m_Permissao; }
  void setPermissao(short v) { m_Permissao = v; }
  // Password of the listing; its first 8 characters are significant.
  QString Senha() const { return m_Senha; }
  void setSenha(const QString& v) { m_Senha = v; }
  qint32 Numero() const { return m_Numero; }
  void setNumero(qint32 v) { m_Numero = v; }
  // Title (50 characters significant), sub-group, group, series text, date, menu caption, menu
  // and version text.
  QString Titulo() const { return m_Titulo; }
  void setTitulo(const QString& v) { m_Titulo = v; }
  QString SubGrupo() const { return m_SubGrupo; }
  void setSubGrupo(const QString& v) { m_SubGrupo = v; }
  QString Referente() const { return m_Referente; }
  void setReferente(const QString& v) { m_Referente = v; }
  QString nSerie() const { return m_nSerie; }
  void setNSerie(const QString& v) { m_nSerie = v; }
  QDate DATA() const { return m_DATA; }
  void setDATA(const QDate& v) { m_DATA = v; }
  QString NomeMenu() const { return m_NomeMenu; }
  void setNomeMenu(const QString& v) { m_NomeMenu = v; }
  short menu() const { return m_menu; }
  void setMenu(short v) { m_menu = v; }
  QString Versao() const { return m_Versao; }
  void setVersao(const QString& v) { m_Versao = v; }

  // True when the last load found a stored SQL it could not read back (it then reads as empty).
  bool SQLIlegivel() const { return m_SQLIlegivel; }

  // Writes the whole header into the design grid (TabelaOrigem given to Tabela) and keeps the grid.
  // Refuses, with error 380 naming the property and before anything changes, a number wider than
  // its field, a date beyond the year 9999, a password or SQL that would not read back as written,
  // and a listing whose SQL could not be read (SQLIlegivel).
  void SaveDadosListagem(qx::grid::GridLayout& obGrid, const QString& TabelaOrigem);
  // Reads the whole header from the design grid; a listing of the earlier layout is converted and
  // the grid rewritten in the current one (unless its SQL could not be read). Always true.
  bool LoadDadosListagem(qx::grid::GridLayout& obGrid);
  // Back to the values of a new listing; keeps Numero, Senha, Observacoes, Permissao, Imagem,
  // TipoListagem and CodigoSeguranca. Always true.
  bool Iniciar();

  // The last design grid given to SaveDadosListagem or LoadDadosListagem (none before).
  qx::grid::GridLayout* Grelha() const { return m_grelha; }

private:
  QString EncriptarSenha(const QString& texto) const;
  QString DesencriptarSenha(const QString& texto) const;
  QString EncriptarSQL(const QString& sql) const;
  QString DesencriptarSQL(const QString& guardado);
  bool LerRegistoOpcoes(const QString& registo);
  static short codigoDaTabela(const QString& nome);
  void validarParaGravar(short tipoUso) const;
  QString registoPropriedades(short tipoUso, const QString& senhaGuardada) const;
  QString registoOpcoes() const;
  void lerRegistoAntigo(const QString& r, qx::grid::GridLayout& obGrid);
  void lerRegistoActual(const QString& r, qx::grid::GridLayout& obGrid);

  short m_TipoListagem = 0;
  QString m_Mensagem, m_SQLAlerta;
  qint32 m_Resultado = 0;
  short m_TipoResultado = 0, m_Operacao = 0;
  bool m_Alerta = false;
  short m_TipoUso = TabelaListagens;
  short m_AutoVerDisable = 0, m_AutoVer = 0, m_EcraDestino = 0;
  bool m_EditaSQL = true;
  QImage m_Imagem;
  QString m_Observacoes, m_Msg, m_CodigoSeguranca;
  short m_VerListagem = 4;
  bool m_TemIcon = false, m_TemImagem = false, m_TemLogotipo = false, m_Editavel = true;
  QString m_AutorNome, m_AutorCopyright, m_cmdSQL;
  bool m_OldVersao = false;
  short m_Permissao = 0;
  QString m_Senha;
  qint32 m_Numero = 0;
  QString m_Titulo, m_SubGrupo, m_Referente, m_nSerie;
  QDate m_DATA;
  QString m_NomeMenu;
  short m_menu = 0;
  QString m_Versao;
  bool m_SQLIlegivel = false;
  qx::grid::GridLayout* m_grelha = nullptr;
};
