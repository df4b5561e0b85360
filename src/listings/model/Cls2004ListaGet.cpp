/*
 * Loads one listing's row from the database into the object's fields. GetListagem needs m_AdoCn
 * set and selects by number; the ListaLinha functions turn each column value, null included, into
 * trimmed text, a number or the design text. The outcome is the return value, with m_Valida and
 * m_Mensagem kept alongside it.
 */
#include "listings/model/Cls2004ListaGet.h"

#include "common/QX2004CommonDlg.h"
#include "common/QX2004RotinasBase_SQL.h"
#include "listings/model/ErrosModelo.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/grid/GridLayout.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Strings.h"

#include <exception>

namespace ListaLinha {

QString Texto(const QVariant& valor) {
  if (!valor.isValid() || valor.isNull()) return {};
  return qx::vb::Trim(qx::vb::ToText(valor));
}

// Goes through the text, so null or blank gives 0 and "12 abc" gives 12.
double Numero(const QVariant& valor) { return qx::vb::Val(Texto(valor)); }

QString Desenho(const QVariant& valor) {
  if (!valor.isValid() || valor.isNull()) return {};
  // Binary values are decoded as UTF-16LE, since a plain text conversion would misread them; other
  // types are taken as text.
  if (valor.typeId() == QMetaType::QByteArray) return qx::vb::Trim(qx::grid::LayoutFromUtf16LE(valor.toByteArray()));
  return qx::vb::Trim(valor.toString());
}

} // namespace ListaLinha

Cls2004ListaGet::Cls2004ListaGet() : m_DATA(qx::vb::Today()) {}

bool Cls2004ListaGet::GetListagem(qint32 Numero) {
  m_Numero = Numero;
  m_Valida = false;
  // Set in advance, so an empty result needs no branch of its own; a found row clears it.
  m_Mensagem = QStringLiteral("Listagem Nº %1 não existe no sistema.").arg(Numero);
  try {
    if (!m_AdoCn) ErrosModelo::FaltaObjecto();
    qx::db::Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM ") + QX2004CommonDlg::NomeTabelaListagens(QString()) +
                QStringLiteral(" WHERE NumListagem = ") + QString::number(Numero),
            *m_AdoCn, qx::db::adOpenKeyset, qx::db::adLockOptimistic);
    if (!rs.Eof()) {
      m_nome = ListaLinha::Texto(rs.Value(QStringLiteral("DescListagem")));
      m_Especial = ListaLinha::Numero(rs.Value(QStringLiteral("TemListagem"))) == 1;
      m_DATA = QX2004RotinasBase::TextoParaData(ListaLinha::Texto(rs.Value(QStringLiteral("DataListagem"))));
      m_Impressora = ListaLinha::Texto(rs.Value(QStringLiteral("ImpressoraListagem")));
      m_Layout = ListaLinha::Desenho(rs.Value(QStringLiteral("ConfListagem")));
      m_MenuNome = ListaLinha::Texto(rs.Value(QStringLiteral("NomeMenuListagem")));
      m_MenuNumero = qx::vb::CInt(ListaLinha::Numero(rs.Value(QStringLiteral("MenuListagem"))));
      m_Versao = ListaLinha::Texto(rs.Value(QStringLiteral("VersaoListagem")));
      m_FormNumero = qx::vb::CInt(ListaLinha::Numero(rs.Value(QStringLiteral("FormListagem"))));
      m_Mensagem.clear();
      // Reached only once the fields above have converted: an exception part way leaves some
      // fields new and others old, with m_Valida false.
      m_Valida = true;
    }
    rs.Close();
    return m_Valida;
  } catch (const std::exception& e) {
    m_Valida = false;
    m_Mensagem = QStringLiteral("FALHA AO PESQUISAR LISTAGEM :") + ErrosModelo::Descricao(e);
    return false;
  }
}
