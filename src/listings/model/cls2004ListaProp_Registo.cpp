// The stored header of a listing inside its design grid: the properties record (print footer text
// 1), the title and notes (footer text 2), the options record (footer text 3), the scrambled SQL
// (print header text 3), the alert SQL (the grid's free text) and the integrity code (the grid's
// tag). The earlier layout (a blank at 207 of the properties record, the SQL in header text 1) is
// read and converted.
#include "listings/model/cls2004ListaProp.h"

#include <QRandomGenerator>

#include "common/QX2004RotinasBase_SQL.h"
#include "common/cls2004Criptar.h"
#include "listings/model/ErrosModelo.h"
#include "listings/model/ListaConstantes.h"
#include "platform/grid/GridLayout.h"
#include "platform/vb/Ansi.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/RuntimeError.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Strings.h"

using qx::vb::Left;
using qx::vb::Mid;
using qx::vb::Space;
using qx::vb::Trim;

namespace {

// The earliest date a listing keeps; an earlier one reads back as this.
const QDate DataMinima(2001, 12, 31);

QString numero(qint64 valor, int largura) { return QStringLiteral("%1").arg(valor, largura, 10, QLatin1Char('0')); }

QString texto(const QString& valor, int largura) { return QX2004RotinasBase::TextoFixoEsquerda(valor, largura); }

// A number field as the reader takes it: its leading number (blanks ignored, none gives 0).
short curto(const QString& campo) { return qx::vb::CInt(qx::vb::Val(campo)); }
qint32 longo(const QString& campo) { return qx::vb::CLng(qx::vb::Val(campo)); }

QDate lerData(const QString& campo) {
  const QDate d = QX2004RotinasBase::TextoParaData(campo);
  return d < DataMinima ? DataMinima : d;
}

// The password as a load gives it back: its first eight characters, trimmed.
QString senhaSignificativa(const QString& senha) { return Trim(Left(senha + Space(8), 8)); }

// The key of the stored SQL: the password, or (without one) a fixed piece and the listing's date;
// then the integrity code and, from format version 4 on, the version piece.
QString chaveSQL(const QString& senha, const QDate& data, const QString& codigo, short verListagem) {
  const QString versao = verListagem < 4 ? QString() : ListaConstantes::ChaveVersao();
  const QString s = Trim(senha);
  if (!s.isEmpty()) return s + codigo + versao;
  return ListaConstantes::ChaveSemSenha() + data.toString(QStringLiteral("dd-MM-yyyy")) + codigo + versao;
}

// The SQL of a stored text. `ilegivel` is set when a text that holds something does not read back
// (cannot be unscrambled, or its check code does not match); the result is then empty.
QString lerSQL(QString guardado, const QString& senha, const QDate& data, const QString& codigo, short verListagem,
               bool oldVersao, bool& ilegivel) {
  ilegivel = false;
  const bool vazio = Trim(guardado).isEmpty();
  if (guardado.size() < 20) guardado += Space(20);
  // The earlier layout kept the SQL of a listing without password in the clear.
  if (Trim(senha).isEmpty() && oldVersao) return guardado;
  try {
    const QString chave = chaveSQL(senha, data, codigo, verListagem);
    cls2004Criptar c;
    c.DoDescrypta(guardado, chave);
    if (!c.Valido()) {
      ilegivel = !vazio;
      return {};
    }
    const QString t = c.Texto();
    const int n = c.CodigoSeguranca().size();
    if (t.size() < n) return {};  // what an empty SQL is stored as
    const QString sql = Left(t, t.size() - n);
    const QString codigoGuardado = Mid(t, t.size() - n + 1);
    c.DoEncrypta(sql, chave);
    if (c.CodigoSeguranca() != codigoGuardado) {
      ilegivel = true;
      return {};
    }
    return sql;
  } catch (...) {
    ilegivel = !vazio;
    return {};
  }
}

// The first character of the text that the system's code page lacks (it would come back as "?").
int foraDoCodigoAnsi(const QString& t) {
  for (int i = 0; i < t.size(); ++i)
    if (qx::vb::AnsiCode(t.at(i)) < 0) return i;
  return -1;
}

QString novoCodigoSeguranca() {
  QString codigo;
  const QString& letras = ListaConstantes::CaracteresCodigoSeguranca;
  for (int i = 0; i < ListaConstantes::TamanhoCodigoSeguranca; ++i)
    codigo += letras.at(int(QRandomGenerator::system()->bounded(quint32(letras.size()))));
  return codigo;
}

} // namespace

// --- password and SQL protection

QString cls2004ListaProp::EncriptarSenha(const QString& texto) const {
  if (Trim(texto).isEmpty()) return {};
  const QTime agora = qx::vb::TimeNow();
  const QString hora = qx::vb::GeneralDate(qx::vb::TimeSerial(agora.hour(), agora.minute(), agora.second()));
  const QString enchimento = Left(hora + QStringLiteral("VALDRAKONI"), 8);
  const QString senha = Left(texto + Space(8), 8);
  QString intercalado;
  for (int i = 0; i < 8; ++i) intercalado += QString(enchimento.at(i)) + senha.at(i);
  cls2004Criptar c;
  c.DoEncrypta(intercalado, ListaConstantes::ChaveSenha());
  return c.Texto();
}

QString cls2004ListaProp::DesencriptarSenha(const QString& texto) const {
  if (texto.isEmpty()) return {};
  cls2004Criptar c;
  c.DoDescrypta(texto, ListaConstantes::ChaveSenha());
  if (!c.Valido()) return {};
  const QString t = c.Texto();
  QString senha;
  for (int i = 2; i <= 16; i += 2) senha += Mid(t, i, 1);
  return Trim(senha);
}

QString cls2004ListaProp::EncriptarSQL(const QString& sql) const {
  const QString chave = chaveSQL(senhaSignificativa(m_Senha), m_DATA, m_CodigoSeguranca, m_VerListagem);
  cls2004Criptar c;
  c.DoEncrypta(sql, chave);
  const QString codigo = c.CodigoSeguranca();  // depends on the text alone
  c.DoEncrypta(sql + codigo, chave);
  return c.Texto();
}

QString cls2004ListaProp::DesencriptarSQL(const QString& guardado) {
  bool ilegivel = false;
  const QString sql = lerSQL(guardado, m_Senha, m_DATA, m_CodigoSeguranca, m_VerListagem, m_OldVersao, ilegivel);
  m_SQLIlegivel = ilegivel;
  return sql;
}

// --- the records

QString cls2004ListaProp::registoPropriedades(short tipoUso, const QString& senhaGuardada) const {
  const QString enchimento = Mid(EncriptarSenha(ListaConstantes::MarcaEnchimento), 3, 5);
  QString r = Space(156) + Left(enchimento + Space(5), 5) + Space(45) + QStringLiteral("?") + Space(93);
  r += texto(m_Referente, 25);
  r += texto(m_SubGrupo, 25);
  r += numero(m_menu, 2);
  r += texto(m_NomeMenu, 50);
  r += m_DATA.toString(QStringLiteral("yyyy-MM-dd"));
  r += texto(m_Versao, 10);
  r += texto(m_nSerie, 25);
  r += numero(m_Numero, 9);
  r += Left(senhaGuardada + Space(50), 50);
  r += Space(3);
  r += numero(m_EcraDestino, 4);
  r += numero(m_AutoVerDisable, 1);
  r += numero(m_AutoVer, 1);
  r += tipoUso == TabelaOutra ? QString(ListaConstantes::CaracterTabelaOutra) : numero(tipoUso, 1);
  r += numero(m_TipoListagem, 2);
  r += m_Alerta ? QStringLiteral("1") : QStringLiteral("0");
  r += numero(m_TipoResultado, 2);
  r += numero(m_Resultado, 9);
  r += numero(m_Operacao, 2);
  r += m_Mensagem;
  return r;
}

QString cls2004ListaProp::registoOpcoes() const {
  QString r = Left(m_AutorCopyright + Space(50), 50) + Left(m_AutorNome + Space(50), 50) + Space(12);
  r += m_Editavel ? QStringLiteral("E") : QStringLiteral("X");
  r += Space(2);
  r += m_TemLogotipo ? QStringLiteral("L") : QStringLiteral("D");
  r += m_TemImagem ? QStringLiteral("I") : QStringLiteral("X");
  r += m_TemIcon ? QStringLiteral("1") : QStringLiteral("0");
  r += Space(1);
  r += numero(m_VerListagem, 2);
  r += m_EditaSQL ? QStringLiteral("S") : QStringLiteral("N");
  return r + Space(128);
}

bool cls2004ListaProp::LerRegistoOpcoes(const QString& registo) {
  const QString r = Left(registo + Space(250), 250);
  m_AutorCopyright = Trim(Mid(r, 1, 50));
  m_AutorNome = Trim(Mid(r, 51, 50));
  m_Editavel = Mid(r, 113, 1) == QLatin1String("E");
  m_TemLogotipo = Mid(r, 116, 1) == QLatin1String("L");
  m_TemImagem = Mid(r, 117, 1) == QLatin1String("I");
  m_TemIcon = Mid(r, 118, 1) == QLatin1String("1");
  m_VerListagem = curto(Mid(r, 120, 2));
  m_EditaSQL = Mid(r, 122, 1) != QLatin1String("N");
  return true;
}

// Every number must fit its field (a wider one, or a sign, would move every later field), and the
// password and the SQL must read back as they are written.
void cls2004ListaProp::validarParaGravar(short tipoUso) const {
  if (m_SQLIlegivel)
    qx::vb::Raise(5, QStringLiteral("O SQL desta listagem não pôde ser lido (código de verificação ou senha inválidos): "
                                    "a listagem não é gravada para não o perder."));
  struct Campo {
    const char* nome;
    qint64 valor;
    int largura;
  };
  const Campo campos[] = {
      {"menu", m_menu, 2},           {"Numero", m_Numero, 9},         {"EcraDestino", m_EcraDestino, 4},
      {"AutoVerDisable", m_AutoVerDisable, 1}, {"AutoVer", m_AutoVer, 1}, {"TipoListagem", m_TipoListagem, 2},
      {"TipoResultado", m_TipoResultado, 2}, {"Resultado", m_Resultado, 9}, {"Operacao", m_Operacao, 2},
      {"VerListagem", m_VerListagem, 2},  {"TipoUso", tipoUso == TabelaOutra ? 0 : tipoUso, 1},
  };
  for (const Campo& c : campos) {
    qint64 limite = 1;
    for (int i = 0; i < c.largura; ++i) limite *= 10;
    if (c.valor < 0 || c.valor >= limite)
      ErrosModelo::ValorInvalido(QString::fromLatin1(c.nome), QString::number(c.valor),
                                 QStringLiteral("0 a %1: o campo do registo tem %2 posições").arg(limite - 1).arg(c.largura));
  }
  if (m_DATA.isValid() && m_DATA.year() > 9999)
    ErrosModelo::ValorInvalido(QStringLiteral("DATA"), m_DATA.toString(Qt::ISODate), QStringLiteral("até ao ano 9999"));
  for (const auto& [nome, valor] : {std::pair{QStringLiteral("Senha"), senhaSignificativa(m_Senha)},
                                    std::pair{QStringLiteral("cmdSQL"), m_cmdSQL}}) {
    const int i = foraDoCodigoAnsi(valor);
    if (i >= 0)
      ErrosModelo::ValorInvalido(nome, QStringLiteral("«%1» na posição %2").arg(valor.at(i)).arg(i + 1),
                                 QStringLiteral("só caracteres do código de página do Windows"));
  }
}

// --- save and load

void cls2004ListaProp::SaveDadosListagem(qx::grid::GridLayout& obGrid, const QString& TabelaOrigem) {
  // Nothing changes before every value is known to fit.
  const short tipoUso = codigoDaTabela(TabelaOrigem);
  validarParaGravar(tipoUso);

  // The load raises an earlier date (and takes a missing one as today): the key of the SQL is built
  // from the date as it will read back.
  const QDate dataAntes = m_DATA;
  const QString codigoAntes = m_CodigoSeguranca;
  if (!m_DATA.isValid()) m_DATA = qx::vb::Today();
  if (m_DATA < DataMinima) m_DATA = DataMinima;
  if (Trim(m_CodigoSeguranca).isEmpty()) m_CodigoSeguranca = novoCodigoSeguranca();

  const QString senhaGuardada = EncriptarSenha(m_Senha);
  const QString sqlGuardado = EncriptarSQL(m_cmdSQL);
  {
    bool ilegivel = false;
    const QString senhaLida = DesencriptarSenha(Trim(Left(senhaGuardada + Space(50), 50)));
    const QDate dataLida = lerData(m_DATA.toString(QStringLiteral("yyyy-MM-dd")));
    const QString sqlLido = lerSQL(sqlGuardado, senhaLida, dataLida, m_CodigoSeguranca, m_VerListagem, false, ilegivel);
    const QString esperado = Trim(m_cmdSQL).isEmpty() ? QString() : qx::vb::LTrim(m_cmdSQL);
    if (senhaLida != senhaSignificativa(m_Senha) || sqlLido != esperado) {
      m_DATA = dataAntes;
      m_CodigoSeguranca = codigoAntes;
      ErrosModelo::ValorInvalido(QStringLiteral("cmdSQL"), QStringLiteral("%1 caracteres").arg(m_cmdSQL.size()),
                                 QStringLiteral("o texto guardado não se lê de volta igual"));
    }
  }

  m_TipoUso = tipoUso;
  m_grelha = &obGrid;
  const QString propriedades = registoPropriedades(tipoUso, senhaGuardada);
  obGrid.setFreeText(m_SQLAlerta);
  const QString opcoes = registoOpcoes();
  obGrid.setTag(m_CodigoSeguranca);
  qx::grid::GridPrinterProperties& p = obGrid.PrinterProperties();
  p.setFooterString(2, Left(m_Titulo + Space(100), 50) + m_Observacoes);
  p.setFooterString(1, propriedades);
  p.setHeaderString(3, sqlGuardado);
  p.setHeaderString(1, QString());
  p.setHeaderString(2, QString());
  p.setFooterString(3, opcoes);
}

bool cls2004ListaProp::LoadDadosListagem(qx::grid::GridLayout& obGrid) {
  m_EcraDestino = 0;
  m_AutoVerDisable = 0;
  m_AutoVer = 0;
  m_TipoUso = TabelaListagens;
  m_TipoListagem = 1;
  m_grelha = &obGrid;
  Iniciar();
  const QString r = obGrid.PrinterProperties().FooterString(1) + Space(1600);
  if (Mid(r, 207, 1) == QLatin1String(" ")) lerRegistoAntigo(r, obGrid);
  else lerRegistoActual(r, obGrid);
  return true;
}

void cls2004ListaProp::lerRegistoAntigo(const QString& r, qx::grid::GridLayout& obGrid) {
  const qx::grid::GridPrinterProperties& p = obGrid.PrinterProperties();
  m_Referente = Trim(Mid(r, 1, 25));
  m_SubGrupo = Trim(Mid(r, 26, 25));
  m_menu = curto(Mid(r, 51, 2));
  m_NomeMenu = Trim(Mid(r, 53, 50));
  m_DATA = lerData(Mid(r, 103, 10));
  m_Versao = Trim(Mid(r, 113, 10));
  m_nSerie = Trim(Mid(r, 123, 25));
  const qint32 n = longo(Mid(r, 148, 9));
  if (n > 0) m_Numero = n;  // otherwise the number the caller set stays
  m_Senha = DesencriptarSenha(Trim(Mid(r, 157, 50)));
  m_OldVersao = true;
  m_AutorCopyright = ListaConstantes::CopyrightConvertida;
  m_AutorNome = ListaConstantes::AutorConvertida;
  m_VerListagem = 3;
  m_Titulo = Trim(p.FooterString(2));
  if (m_Titulo.isEmpty() || m_Titulo == QLatin1String("N/D")) m_Titulo = p.HeaderString(2);
  m_CodigoSeguranca.clear();
  m_cmdSQL = DesencriptarSQL(p.HeaderString(1));
  // Rewritten in the current layout at once, unless the SQL could not be read: the grid then keeps
  // the stored text for whoever can read it.
  if (!m_SQLIlegivel) SaveDadosListagem(obGrid, Tabela());
}

void cls2004ListaProp::lerRegistoActual(const QString& r, qx::grid::GridLayout& obGrid) {
  const qx::grid::GridPrinterProperties& p = obGrid.PrinterProperties();
  const QString f = p.FooterString(2);
  m_Titulo = Trim(Mid(f, 1, 50));
  m_Observacoes = Trim(Mid(f, 51));
  m_OldVersao = false;
  m_Referente = Trim(Mid(r, 301, 25));
  m_SubGrupo = Trim(Mid(r, 326, 25));
  m_menu = curto(Mid(r, 351, 2));
  m_NomeMenu = Trim(Mid(r, 353, 50));
  m_DATA = lerData(Mid(r, 403, 10));
  m_Versao = Trim(Mid(r, 413, 10));
  m_nSerie = Trim(Mid(r, 423, 25));
  m_Numero = longo(Mid(r, 448, 9));
  m_Senha = DesencriptarSenha(Trim(Mid(r, 457, 50)));
  m_EcraDestino = curto(Mid(r, 510, 4));
  m_AutoVerDisable = curto(Mid(r, 514, 1));
  m_AutoVer = curto(Mid(r, 515, 1));
  const QString uso = Mid(r, 516, 1);
  if (uso == QLatin1String(" ")) m_TipoUso = TabelaListagens;
  else if (uso == QString(ListaConstantes::CaracterTabelaOutra)) m_TipoUso = TabelaOutra;
  else m_TipoUso = curto(uso);
  const QString tipo = Mid(r, 517, 2);
  m_TipoListagem = tipo == QLatin1String("  ") ? short(1) : curto(tipo);
  m_Alerta = curto(Mid(r, 519, 1)) == 1;
  m_TipoResultado = curto(Mid(r, 520, 2));
  m_Resultado = longo(Mid(r, 522, 9));
  m_Operacao = curto(Mid(r, 531, 2));
  m_Mensagem = Trim(Mid(r, 533, 50));
  m_SQLAlerta = obGrid.FreeText();
  LerRegistoOpcoes(p.FooterString(3));
  m_CodigoSeguranca = obGrid.Tag();
  m_cmdSQL = DesencriptarSQL(p.HeaderString(3));
}
