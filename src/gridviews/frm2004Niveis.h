#pragma once
// The twin dialogs that set a grid's sort keys (frm2004Ordenar, "Ordenar Colunas") and groups
// (frm2004Agrupar, "Definir Grupos") on up to four levels, each a column and a direction. They write
// straight into the grid's live list; the grid re-sorts or re-groups its own rows. "&Aplicar"
// (ok True), "Cancelar" (ok False), "Limpar" (also Esc) puts every level back to "(Nenhum)". A level the
// grid refuses (a column chosen at an earlier level) is left out; the others still go in.

#include <QDialog>
#include <array>

class QComboBox;
class QRadioButton;
class QPushButton;

namespace qx::grid {
class GridColumn;
class GridColumns;
class GridSortList;
}

class frm2004Niveis : public QDialog {
  Q_OBJECT

public:
  qx::grid::GridColumns* grid = nullptr;
  bool ok = false;

  std::array<QComboBox*, 4> cbField{};
  std::array<QRadioButton*, 8> OptOrd{};  // 2i "Ascendente", 2i + 1 "Descendente"
  std::array<QPushButton*, 3> Botao{};   // "&Aplicar", "Cancelar", "Limpar"

protected:
  frm2004Niveis(const QString& titulo, const QString& banner, const QString& primeiro, QWidget* parent);
  // The list the dialog reads and rewrites.
  virtual qx::grid::GridSortList* Lista() const = 0;
  virtual bool Oferecida(const qx::grid::GridColumn& c) const = 0;
  void showEvent(QShowEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

private:
  void Carregar();
  void Aplicar();
  void Limpar();
  int ColunaPorTitulo(const QString& titulo) const;
  bool m_carregado = false;
};

class frm2004Ordenar : public frm2004Niveis {
  Q_OBJECT
public:
  explicit frm2004Ordenar(QWidget* parent = nullptr);
  qx::grid::GridSortList* mySort = nullptr;

protected:
  qx::grid::GridSortList* Lista() const override { return mySort; }
  // Every visible column, with or without a caption.
  bool Oferecida(const qx::grid::GridColumn& c) const override;
};

class frm2004Agrupar : public frm2004Niveis {
  Q_OBJECT
public:
  explicit frm2004Agrupar(QWidget* parent = nullptr);
  qx::grid::GridSortList* myGroup = nullptr;
  // Read by the hosts after ok: nonzero collapses every group, zero opens them all. Nothing sets it.
  short Grupos = 0;

protected:
  qx::grid::GridSortList* Lista() const override { return myGroup; }
  // A caption and a width, visible or not.
  bool Oferecida(const qx::grid::GridColumn& c) const override;
};
