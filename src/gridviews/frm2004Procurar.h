#pragma once
// " Pesquisa": steps through the rows of the host's grid that satisfy a condition on one visible
// column ("&Seguinte" forwards, "&Anterior" backwards), through the grid's own find operation; each
// step makes the matching row current, and "  MANTEVE POSIÇÃO NA LISTA" tells that a step left the
// current row where it was. The host sets Obj and grid, shows the dialog modally and destroys it.

#include <QDialog>
#include <QPointer>
#include <array>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace qx::grid {
class GridColumns;
class GridControl;
}

class frm2004Procurar : public QDialog {
  Q_OBJECT

public:
  explicit frm2004Procurar(QWidget* parent = nullptr);

  QPointer<qx::grid::GridControl> Obj;
  qx::grid::GridColumns* grid = nullptr;

  // The grid's find condition of each operator position (0 "Maior ou Iqual a " ... 9 "Não Contem ").
  static int CondicaoProcura(int posicao);

  QComboBox* cbField = nullptr;
  QComboBox* Operador = nullptr;
  QLineEdit* txtValor = nullptr;
  QLineEdit* txtLimite = nullptr;
  QComboBox* ListaValor = nullptr;
  QComboBox* ListaLimite = nullptr;
  QLabel* lblLimite = nullptr;
  QLabel* MSG = nullptr;
  std::array<QPushButton*, 3> Botao{};  // "&Seguinte", "&Anterior", "&Fechar"

  bool ModoLista() const { return m_lista; }
  bool ModoIntervalo() const { return m_intervalo; }
  // The column number of the chosen column (0 when none).
  int Coluna() const;
  void Procurar(int direccao);

protected:
  void showEvent(QShowEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

private:
  void Carregar();
  void EscolherColuna();
  void EscolherOperador();
  void AjustarCampos();
  int ColunaPorTitulo(const QString& titulo) const;

  QWidget* m_area = nullptr;  // the frame of the value area
  bool m_encontrada = false;
  bool m_lista = false;
  bool m_intervalo = false;
  bool m_carregado = false;
};
