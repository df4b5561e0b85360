#pragma once
// "Definição do filtro": up to four conditions on the grid's columns (a column, an operator, one or two
// values), the first row always on, the other three switched on by "Activo" and joined to the rows
// above by "E" or "Ou". It filters nothing itself: "&Aplicar" writes each condition into its column's
// tag (FiltroColuna) and "&Limpar" empties every tag; the host then takes the grid's layout into its
// controller and runs its query again. The host sets grid and Obj, shows the dialog modally and
// reads ok (False after "Cancelar", Esc or the close box).

#include <QDialog>
#include <QPointer>
#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace qx::grid {
class GridColumns;
class GridControl;
}

class frm2004Filtrar : public QDialog {
  Q_OBJECT

public:
  explicit frm2004Filtrar(QWidget* parent = nullptr);

  qx::grid::GridColumns* grid = nullptr;
  QPointer<qx::grid::GridControl> Obj;
  bool ok = false;

  // One condition row (row r holds the condition of slot r + 1).
  struct Linha {
    QGroupBox* FrmFiltro = nullptr;
    QRadioButton* OptE = nullptr;   // rows 1 to 3
    QRadioButton* OptOu = nullptr;
    QCheckBox* Activo = nullptr;
    QComboBox* cbField = nullptr;
    QComboBox* Operador = nullptr;
    QLineEdit* txtValor = nullptr;
    QComboBox* ListaValor = nullptr;
    QLabel* lblLimite = nullptr;
    QLineEdit* txtLimite = nullptr;
    QComboBox* ListaLimite = nullptr;
    bool modoLista = false;
    bool modoIntervalo = false;
  };
  std::array<Linha, 4> Linhas;
  std::array<QPushButton*, 3> Botao{};  // "&Aplicar", "&Limpar", "Cancelar"

  // The condition text of a slot (empty for a slot outside 1 to 4).
  static QString MontarFiltroColuna(short slot, short operador, const QString& valor, const QString& limite,
                                    short eOu);

protected:
  void showEvent(QShowEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

private:
  void Carregar();
  void CarregarFiltros();
  void PrepararValores(int r);
  void EscolherOperador(int r);
  void AjustarCampos(int r);
  void ActivarLinha(int r, bool activa);
  int ColunaPorTitulo(const QString& titulo) const;
  void Aplicar();
  void Limpar();
  bool m_carregado = false;
};
