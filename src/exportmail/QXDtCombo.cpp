/*
 * Fills the drop-down from a query built out of Tabela and the three Campo names, which must be
 * set before Preencher, and keeps code and key as item data for the getters.
 */
#include "exportmail/QXDtCombo.h"

#include "common/QX2004RotinasBase_SQL.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/vb/Conversions.h"

namespace {
constexpr int kCodigo = Qt::UserRole;
constexpr int kChave = Qt::UserRole + 1;

QString Texto(const QVariant& v) { return v.isNull() ? QString() : qx::vb::ToText(v); }
} // namespace

QXDtCombo::QXDtCombo(QWidget* parent) : QComboBox(parent) {}

void QXDtCombo::Preencher(const QString& ligacao) {
  clear();
  using QX2004RotinasBase::IdentificadorSQL;
  qx::db::Connection cn;
  cn.Open(ligacao);
  qx::db::Recordset rs;
  // The column order fixes the indexes read below: 0 code, 1 description, 2 key.
  rs.Open(QStringLiteral("SELECT ") + IdentificadorSQL(CampoCodigo) + QStringLiteral(", ") + IdentificadorSQL(CampoDescricao) +
              QStringLiteral(", ") + IdentificadorSQL(CampoChave) + QStringLiteral(" FROM ") + IdentificadorSQL(Tabela) +
              QStringLiteral(" ORDER BY ") + IdentificadorSQL(CampoDescricao),
          cn);
  while (!rs.Eof()) {
    addItem(Texto(rs.Value(1)));
    setItemData(count() - 1, Texto(rs.Value(0)), kCodigo);
    setItemData(count() - 1, Texto(rs.Value(2)), kChave);
    rs.MoveNext();
  }
  rs.Close();
  cn.Close();
  // Qt selects the first item added to an empty combo, so the choice is undone here. Listeners to
  // currentIndexChanged still see that passing selection, before the row's code and key are
  // stored.
  Limpar();
}

void QXDtCombo::Limpar() { setCurrentIndex(-1); }

QString QXDtCombo::Descricao() const { return Seleccionado() ? currentText() : QString(); }

QString QXDtCombo::Codigo() const { return Seleccionado() ? currentData(kCodigo).toString() : QString(); }

QString QXDtCombo::Chave() const { return Seleccionado() ? currentData(kChave).toString() : QString(); }

void QXDtCombo::focusInEvent(QFocusEvent* e) {
  QComboBox::focusInEvent(e);
  emit focoRecebido();
}
