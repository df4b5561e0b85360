/*
 * Loads the active rules of one place into a list and then walks that list for one operation on
 * one record. m_regras is indexed by OrdemRegra, so the jump numbers kept in the rules address it
 * directly. Loading empties the state and fills the list; ValidarRegras reads it, runs the
 * statements on m_cn and follows each rule's pass or failure branch. The connection therefore has
 * to be set before either step. Exceptions in both steps end as false, with m_mensagem and
 * m_ocorreuErro set.
 */
#include "listings/sql/cls06Regra.h"
#include "listings/sql/cls2004ListaFazSQL_Apoio.h"

#include "common/Principal.h"
#include "common/QX2004RotinasBase_Mensagens.h"
#include "common/QX2004RotinasBase_SQL.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/desktop/SettingsStore.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Err.h"
#include "platform/vb/RuntimeError.h"
#include "platform/vb/Strings.h"

#include <QComboBox>

using namespace qx::vb;
using ListaSqlApoio::Texto;

namespace {

const QString TituloEmpresa = QStringLiteral("Valdrakoni - Vizoravi do Vivavavivu Lda");

QString TextoColuna(qx::db::Recordset& rs, const QString& coluna) { return Trim(Texto(rs.Value(coluna))); }
qint32 NumeroColuna(qx::db::Recordset& rs, const QString& coluna) { return CLng(Val(Texto(rs.Value(coluna)))); }

// Message placeholders "$[[column]]" filled from the current row; a missing column or a NULL value
// ends the filling, leaving the rest as written.
QString SubstituirCamposMensagem(qx::db::Recordset& rs, const QString& mensagem) {
  // Positions count from 1, as in VB. With Ref holding A1, "Artigo $[[Ref]] em falta" gives p = 8
  // and q = 14, so coluna is the 3 characters from position 11 and marca the 8 from position 8.
  QString m = mensagem;
  qint64 posicao = 1;
  while (posicao <= Len(m)) {
    const qint64 p = InStr(posicao, m, QStringLiteral("$[["));
    if (p == 0) break;
    const qint64 q = p + 3 <= Len(m) ? InStr(p + 3, m, QStringLiteral("]]")) : 0;
    if (q == 0) break;
    const QString coluna = Mid(m, p + 3, q - p - 3);
    if (coluna.isEmpty() || rs.FieldIndex(coluna) < 0) break;
    const QVariant valor = rs.Value(coluna);
    if (!valor.isValid() || valor.isNull()) break;
    const QString texto = Texto(valor);
    const QString marca = Mid(m, p, q - p + 2);
    // Later copies of the same marker in the tail are filled in the same step. The search then
    // resumes behind the inserted text (8 + 2 = 10 in the example), so a marker inside the value
    // just placed there is not read as a column.
    m = Left(m, p - 1) + texto + Mid(m, q + 2).replace(marca, texto);
    posicao = p + texto.size();
  }
  return m;
}

} // namespace

cls06Regra::cls06Regra(QObject* parent) : QObject(parent) { LimparRegras(); }

cls06Regra::~cls06Regra() = default;

// A setting that is not a number, or is 0 or negative, falls back to the default, so the walk has
// a positive bound.
int cls06Regra::PassosMaximos() {
  bool ok = false;
  const int n = qx::desktop::GetSetting(QStringLiteral("Settings"), QStringLiteral("PassosMaximosRegras"), PassosMaximosPadrao)
                    .toInt(&ok);
  return ok && n > 0 ? n : PassosMaximosPadrao;
}

void cls06Regra::LimparRegras() {
  // One empty entry stays at position 0, so the list is not empty even before a load and the last
  // position is its size minus one. A rule with OrdemRegra 0 takes that place.
  m_regras = QList<RegraCarregada>{RegraCarregada{}};
  m_lastRegra = 0;
  m_mensagens.clear();
  m_activa = false;
  m_mensagem.clear();
  m_ocorreuErro = false;
  m_regraFalhou = false;
}

QString cls06Regra::MsgTitulo(qint16 i) const {
  if (i < 1 || i > m_mensagens.size()) return QStringLiteral("FALHA NA MENSAGEM VINDA DA REGRA");
  return m_mensagens.at(i - 1).first;
}

QString cls06Regra::MsgErro(qint16 i) const {
  if (i < 1 || i > m_mensagens.size()) return QStringLiteral("Sem mensagem para mostrar");
  return m_mensagens.at(i - 1).second;
}

// Keeps the loaded rules and clears the messages and flags. ValidarRegras appends to m_mensagens
// without emptying it, so without this call the messages of successive validations pile up.
void cls06Regra::PrepararValidacao() {
  m_mensagens.clear();
  m_ocorreuErro = false;
  m_regraFalhou = false;
}

QString cls06Regra::NomeTabelaRegra() const {
  // m_dono is a QPointer and turns null when the owner is destroyed; then, or when the owner has
  // no such property, the table name is used without a database.
  if (m_dono) {
    const QVariant base = m_dono->property("BaseDados");
    if (base.isValid()) return QX2004RotinasBase::TabelaNaBaseDados(base.toString(), QStringLiteral("Regra"));
  }
  return QStringLiteral("Regra");
}

bool cls06Regra::LoadRegrasTabela(qint32 iTabela) { return CarregarRegras(iTabela); }

bool cls06Regra::LoadRegrasLivres(qint32 numero) {
  if (numero >= 1) return CarregarRegras(numero);
  m_activa = false;
  m_mensagem = QStringLiteral("Sem Regra definidas.");
  return false;
}

bool cls06Regra::CarregarRegras(qint32 lRegra) {
  LimparRegras();
  // Set in advance as the answer for a place without active rows, and cleared once the rows have
  // been read.
  m_mensagem = QStringLiteral("Tabela sem regras activas");
  try {
    if (!m_cn) Raise(91, QStringLiteral("Object variable or With block variable not set"));
    qx::db::Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM ") + NomeTabelaRegra() + QStringLiteral(" ") +
                QStringLiteral(" WHERE LocalRegra = ") + QString::number(lRegra) + QStringLiteral(" AND ActivaRegra = 1 ") +
                QStringLiteral(" ORDER BY OrdemRegra "),
            *m_cn);
    if (rs.Eof()) {
      rs.Close();
      m_activa = false;
      return false;
    }
    while (!rs.Eof()) {
      // OrdemRegra becomes the index. Rows numbered 1 and 4 give a list of five entries, with 0, 2
      // and 3 left without Presente; of two rows with the same number, the one read later stays.
      const qint16 p = CInt(double(NumeroColuna(rs, QStringLiteral("OrdemRegra"))));
      if (p < 0) Raise(ErrSubscript);
      while (m_regras.size() <= p) m_regras.append(RegraCarregada{});
      RegraCarregada r;
      r.Descricao = TextoColuna(rs, QStringLiteral("DescRegra"));
      r.Uso = NumeroColuna(rs, QStringLiteral("UsoRegra"));
      r.Instrucao = QX2004RotinasBase::ReporAspas(TextoColuna(rs, QStringLiteral("TSQLRegra")));
      r.Mensagem = TextoColuna(rs, QStringLiteral("MsgRegra"));
      const qint32 falha = NumeroColuna(rs, QStringLiteral("FalhaRegra"));
      r.GuardarMensagem = falha == 1;
      r.PerguntarContinuar = falha == 2;
      r.Resultado = NumeroColuna(rs, QStringLiteral("ResultRegra"));
      r.TipoResultado = NumeroColuna(rs, QStringLiteral("TipoResRegra"));
      r.OkRegra = NumeroColuna(rs, QStringLiteral("OkRegra"));
      r.OkNextRegra = NumeroColuna(rs, QStringLiteral("OkNextRegra"));
      r.ErrRegra = NumeroColuna(rs, QStringLiteral("ErrRegra"));
      r.ErrNextRegra = NumeroColuna(rs, QStringLiteral("ErrNextRegra"));
      r.Confirmar = r.Uso == 5 && NumeroColuna(rs, QStringLiteral("SNRegra")) == 1;
      r.Presente = true;
      m_regras[p] = r;
      rs.MoveNext();
    }
    rs.Close();
    // The last position is the highest one a row filled (the rows come in OrdemRegra order).
    while (m_regras.size() > 1 && !m_regras.last().Presente) m_regras.removeLast();
    m_mensagem.clear();
    m_activa = true;
    return true;
  } catch (const std::exception& e) {
    ListaSqlApoio::RegistarErro(e);
    m_mensagem = QStringLiteral("ERRO GRAVE A CARREGAR REGRAS:") + Err().Description;
    m_activa = false;
    m_ocorreuErro = true;
    return false;
  }
}

bool cls06Regra::RegraAplicavel(const RegraCarregada& r, qint32 operacao) {
  return r.Uso == operacao || (r.Uso == 0 && (operacao == 1 || operacao == 2));
}

// For example, tipo 2 with esperado 0 passes as soon as the statement counts one row, while tipo 0
// with esperado 0 passes only when it counts none. An unknown tipo fails the rule.
bool cls06Regra::CompararResultado(qint32 tipo, long conta, qint32 esperado) {
  switch (tipo) {
  case 0: return conta == esperado;
  case 1: return conta != esperado;
  case 2: return conta > esperado;
  case 3: return conta >= esperado;
  case 4: return conta < esperado;
  case 5: return conta <= esperado;
  case 6: return true;
  default: return false;
  }
}

bool cls06Regra::ValidarRegras(qint32 operacao, qint32 id, const QString& sCodigo, const QString& sUser) {
  try {
    emit OnBegin();
    m_lastRegra = 0;
    bool resultado = true;
    const int ultima = m_regras.size() - 1;
    const int limite = PassosMaximos();
    int passos = 0;

    // The walk starts at the first rule that fits the operation; when none does, i stays -1, the
    // loop is skipped and the validation succeeds.
    int i = -1;
    for (int p = 0; p <= ultima; ++p)
      if (m_regras.at(p).Presente && RegraAplicavel(m_regras.at(p), operacao)) {
        i = p;
        break;
      }

    // The position after a rule: the given one when it is 1 or more, else the next.
    auto destino = [](qint32 seguinte, int actual) -> int {
      // A target past ultima ends the walk as a success, and a target on a gap moves on to the
      // next rule present.
      if (seguinte < 1) return actual + 1;
      if (seguinte > 32767) Raise(ErrOverflow);
      return seguinte;
    };

    while (i >= 0 && i <= ultima) {
      const RegraCarregada& r = m_regras.at(i);
      if (!r.Presente) {
        ++i;
        continue;
      }
      m_lastRegra = i;
      if (!RegraAplicavel(r, operacao)) {
        ++i;
        continue;
      }
      // Only rules that apply are counted. Gaps and rules for other operations move i forward by
      // one, so an endless loop has to pass through here and meets the limit.
      if (++passos > limite)
        Raise(ErrInvalidCall, QStringLiteral("Foi atingido o limite de %1 regras executadas numa validação (regra %2: %3); "
                                             "verifique os saltos das regras.")
                                  .arg(limite)
                                  .arg(i)
                                  .arg(r.Descricao));

      // The handler receives the rule's own description.
      emit OnExecute(m_regras[i].Descricao);
      // A copy, since the placeholders are filled from the current row and a jump may run the same
      // rule again.
      QString mensagem = r.Mensagem;

      // A declined confirmation leaves passou true: the statement is not run and the walk goes on
      // by the rule's pass branch.
      bool passou = true;
      bool executar = true;
      if (r.Confirmar)
        executar = QX2004RotinasBase::MostrarMensagem(r.Descricao + QStringLiteral("\r\n") + QStringLiteral("Confirma esta operação?"),
                                                      TituloEmpresa, 3);
      if (executar) {
        QString sql = r.Instrucao;
        sql.replace(QStringLiteral("![I]"), QString::number(id));
        sql.replace(QStringLiteral("![i]"), QString::number(id));
        sql.replace(QStringLiteral("![c]"), ListaSqlApoio::Aspas(sCodigo));
        sql.replace(QStringLiteral("![C]"), ListaSqlApoio::Aspas(sCodigo));
        sql.replace(QStringLiteral("![u]"), ListaSqlApoio::Aspas(sUser));
        sql.replace(QStringLiteral("![U]"), ListaSqlApoio::Aspas(sUser));
        sql = Trim(sql);
        long conta = 0;
        if (UCase(Left(sql, 7)) == QLatin1String("SELECT ")) {
          qx::db::Recordset rs;
          rs.Open(sql, *m_cn, qx::db::adOpenKeyset, qx::db::adLockOptimistic);
          // The message takes its values from the first row; a rule that fails because no row came
          // back keeps its placeholders as written.
          if (!rs.Eof()) {
            mensagem = SubstituirCamposMensagem(rs, mensagem);
            conta = rs.RecordCount();
          }
          rs.Close();
        } else {
          conta = m_cn->Execute(sql);
        }
        passou = CompararResultado(r.TipoResultado, conta, r.Resultado);
      }

      if (!passou) {
        if (r.GuardarMensagem) m_mensagens.append({r.Descricao, mensagem});
        // A failure can make the validation false only when ErrRegra is 0: 1 goes on with the next
        // position and other values jump. The question is asked only in that case too, and an
        // answer to continue sends the rule on through its pass branch below.
        if (r.ErrRegra == 1) {
          ++i;
          continue;
        }
        if (r.ErrRegra != 0) {
          i = destino(r.ErrNextRegra, i);
          continue;
        }
        if (!r.PerguntarContinuar ||
            !QX2004RotinasBase::MostrarMensagem(r.Descricao + QStringLiteral("\r\n") + mensagem + QStringLiteral("\r\n") +
                                                    QStringLiteral("Continua?"),
                                                TituloEmpresa, 5, 0, nullptr, 3)) {
          resultado = false;
          break;
        }
      }
      if (r.OkRegra == 0) break;
      if (r.OkRegra == 1) ++i;
      else i = destino(r.OkNextRegra, i);
    }

    emit OnStop();
    m_regraFalhou = resultado;
    return resultado;
  } catch (const std::exception& e) {
    ListaSqlApoio::RegistarErro(e);
    m_mensagem = QStringLiteral("ERRO GRAVE A VALIDAR REGRAS:") + Err().Description;
    m_ocorreuErro = true;
    return false;
  }
}

void cls06Regra::PreencherReservados(QComboBox* obCombo) {
  if (!obCombo) return;
  obCombo->clear();
  QStringList nomes;
  switch (Principal::Aplicacao.AppIDInterna()) {
  case 24:
  case 2:
  case 6: nomes = {QStringLiteral("Produto"), QStringLiteral("Cliente"), QStringLiteral("Fornecedor"),
                   QStringLiteral("Entidade"), QStringLiteral("Obra")}; break;
  case 4: nomes = {QStringLiteral("Funcionarios"), QStringLiteral("Estabelecimentos"), QStringLiteral("Remunerações"),
                   QStringLiteral("C.Custo")}; break;
  default: nomes = {QStringLiteral("N/D")}; break;
  }
  // The item data is the index in nomes; Livre is added without data, which tells it apart from
  // the reserved places.
  for (int i = 0; i < nomes.size(); ++i) obCombo->addItem(nomes.at(i), i);
  obCombo->addItem(QStringLiteral("Livre"));
}
