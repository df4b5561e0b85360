#pragma once
// "Pré-Visualizar Grelha de Dados": a child window showing a live grid as the grid prints itself, in
// the grid's preview control, with two title lines, the issue date and three print options to set
// before previewing again and printing from the preview's own toolbar. It borrows the host's grid:
// what the user may change here (grid lines, tag, repeated titles, fitted columns, the first and the
// second header texts) is given back when it closes; the page set-up and footer texts stay.

#include <QPointer>
#include <QString>
#include <QWidget>

class QCheckBox;
class QDateEdit;
class QFrame;
class QLineEdit;
class QPushButton;

namespace qx::grid {
class GridControl;
class GridPreview;
}

class frm2004Preview : public QWidget {
  Q_OBJECT

public:
  explicit frm2004Preview(QWidget* parent = nullptr);
  ~frm2004Preview() override;

  // The grid to preview, set by the host before the window is shown.
  QPointer<qx::grid::GridControl> Obj;

  qx::grid::GridPreview* grPrev = nullptr;
  QFrame* frForm = nullptr;
  QLineEdit* TxtTitulo[2] = {nullptr, nullptr};
  QDateEdit* DTEmi = nullptr;
  QCheckBox* FitPag = nullptr;
  QCheckBox* RepeatHeaders = nullptr;
  QCheckBox* GridLines = nullptr;
  QPushButton* btRever = nullptr;

  // The page set-up of the grid (titles, paper, margins, company, application, issue date).
  void AplicarConfiguracao();
  // "&Pré-Visualizar Configuração": the options, the page set-up and the preview again.
  void Rever();

protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

private:
  void Carregar();
  void AplicarOpcoes();
  void AssinalarAlteracao();
  void Devolver();
  QWidget* Moldura();

  bool m_carregado = false;
  bool m_devolvido = false;
  // The grid's settings at opening.
  int m_linhas = 0;
  QString m_tag;
  bool m_repetir = false;
  bool m_ajustar = false;
  QString m_cabecalho1, m_cabecalho2;
};
