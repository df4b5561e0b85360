#pragma once
// " Configurar grelha": reshapes one live grid: which columns show, their titles, formats, group
// prefixes, total functions and alignments (a grid of its own, one row per column); the frozen
// columns, grid lines and totals line; the fonts, colours and heights of titles and rows; the print
// titles and print options; it shows the grid's SQL and exports or imports the grid's layout as a
// view file (".ZNV"). "&Aplicar" writes everything into the live grid at once. The host sets grid and
// Obj (and SqlOFF where wanted), shows the dialog modally and destroys it.

#include <QDialog>
#include <QPointer>
#include <QVector>
#include <array>

#include "platform/grid/GridTypes.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QWidget;

namespace qx::grid {
class GridColumn;
class GridColumns;
class GridControl;
}

class frm2004VerColunas : public QDialog {
  Q_OBJECT

public:
  explicit frm2004VerColunas(QWidget* parent = nullptr);
  ~frm2004VerColunas() override;

  qx::grid::GridColumns* grid = nullptr;
  QPointer<qx::grid::GridControl> Obj;
  // Hides the SQL box for this showing.
  bool SqlOFF = false;
  // In: 1 offers "&Guardar". Out: -1 after "&Guardar", 0 after "&Aplicar" or "Cancelar".
  short Operacao = 0;

  // One row of the column table: a kept column of the live grid (by number) and its ten fields.
  struct Linha {
    int coluna = 0;
    QString Coluna;
    QVariant Ver;
    QString Titulo, Formato, Prefixo;
    int Funcao = 0;
    QString Totais, Grupo;
    int Cab = 0, Conteudo = 0;
  };
  const QVector<Linha>& Tabela() const { return m_tabela; }

  // The controls.
  QTabWidget* Tabs = nullptr;
  qx::grid::GridControl* GridEX1 = nullptr;
  QPushButton* btCartao = nullptr;
  QPushButton* btAnular = nullptr;
  QPushButton* btSeleccionar = nullptr;
  QLineEdit* txtTituloCentro = nullptr;
  QLineEdit* txtTituloEsquerda = nullptr;
  QRadioButton* optVertical = nullptr;
  QRadioButton* optHorizontal = nullptr;
  std::array<QPushButton*, 2> btLetra{};   // 0 column titles, 1 data lines
  std::array<QLabel*, 2> lblLetra{};
  std::array<QSpinBox*, 2> txtAltura{};
  QCheckBox* chkTitulosVisiveis = nullptr;
  QCheckBox* chkLinhasGrelha = nullptr;
  QCheckBox* chkIcons = nullptr;
  QCheckBox* chkLimites = nullptr;
  QCheckBox* chkGrupoPaginas = nullptr;
  std::array<QCheckBox*, 4> chkJunto{};
  std::array<QCheckBox*, 4> chkRodape{};
  std::array<QCheckBox*, 4> chkLinhas{};
  QCheckBox* chkResumo = nullptr;
  QCheckBox* chkTotaisGerais = nullptr;
  QLabel* lblSQL = nullptr;
  QPlainTextEdit* txtSQL = nullptr;
  QPushButton* btImportar = nullptr;
  QPushButton* btExportar = nullptr;
  std::array<QRadioButton*, 4> optLinhas{};  // "Todas", "Nenhuma", "Horizontal", "Vertical"
  QSpinBox* txtFixas = nullptr;
  QCheckBox* chkTotais = nullptr;
  QPushButton* btAplicar = nullptr;
  QPushButton* btGuardar = nullptr;
  QPushButton* btCancelar = nullptr;

  // The working fonts and colours: from the live grid, to the live grid.
  void GetFontesGrid();
  void SEtFontesGrid();
  qx::grid::FontSpec Fonte(int i) const { return m_fontes[size_t(i)]; }
  qx::grid::OleColor Cor(int i) const { return m_cores[size_t(i)]; }

  void Aplicar(bool guardar);
  void Importar();
  void Exportar();
  void EscolherLetra(int i);

protected:
  void showEvent(QShowEvent* e) override;

private:
  void Carregar();
  void PrepararGrelhaColunas();
  void MostrarFontes();
  void CarregarOpcoes(const QString& opcoes);
  void MarcarVer(int valor);
  void OrdenarPor(int coluna);
  void Cartao();
  static bool Incluida(const qx::grid::GridColumn& c);

  QVector<Linha> m_tabela;
  std::array<qx::grid::FontSpec, 2> m_fontes;
  std::array<qx::grid::OleColor, 2> m_cores{};
  bool m_carregado = false;
  int m_separador = 0;
};
