#pragma once
#include <QComboBox>
#include <QString>

// The table-bound combo: a drop-down list of the rows of one table, each shown by its description
// column and known by its code and key columns. It fills itself through a connection of its own on
// the connection string it is given (closed once the rows are read) and tells whether a row is
// chosen and that row's values.
class QXDtCombo : public QComboBox {
  Q_OBJECT
public:
  explicit QXDtCombo(QWidget* parent = nullptr);

  QString Tabela, CampoDescricao, CampoCodigo, CampoChave;

  // Reads the table's rows in the order of their descriptions; throws (and lists nothing) when they
  // cannot be read.
  void Preencher(const QString& ligacao);
  // No row chosen.
  void Limpar();
  bool Seleccionado() const { return currentIndex() >= 0; }
  QString Descricao() const;
  QString Codigo() const;
  QString Chave() const;

signals:
  void focoRecebido();

protected:
  void focusInEvent(QFocusEvent* e) override;
};
