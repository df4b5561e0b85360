#pragma once
// Writes a page-design listing's report straight to a PDF file: it loads the listing from its design,
// builds the report with the parameters it is given, lets the viewer take the pages, writes them to
// the file and hides itself, which ends the opener's modal call. It asks nothing; it shows a narrow
// strip with the listing's title and a progress bar.
#include <QDialog>
#include <QString>
#include <memory>

#include "listings/model/cls2004ListaProp.h"
#include "listings/run/RecursosExecucao.h"
#include "platform/grid/GridLayout.h"

class QProgressBar;
class QTimer;
class Cls2004ListaParSql;
class ar2004ListaNewCfg;
class cls2004ListaFazSQL;
namespace qx::db {
class Connection;
}
namespace qx::report {
class ReportViewer;
}

class frm07WriteNow : public QDialog {
  Q_OBJECT
public:
  explicit frm07WriteNow(QWidget* owner = nullptr);
  ~frm07WriteNow() override;

  // Set by the opener before the window is shown.
  std::shared_ptr<qx::db::Connection> AdoCn;  // none: the window opens its own (and closes it)
  QString ListagemLayout;
  std::shared_ptr<Cls2004ListaParSql> Parametros;
  QString Impressora;
  qint32 NumeroListagem = 0;
  QString Ficheiro;  // the PDF file to write

  // Set by the window.
  bool Resposta = false;  // the listing was loaded and the build may run
  QString Mensagem;       // the last error the report raised

  void Form_Load();
  bool CarregarListagem();
  void ConstruirListagem();
  void GravarPDF();

  QProgressBar* barra;
  qx::report::ReportViewer* arv;
  QTimer* TimerAuto;
  qx::grid::GridLayout GridEX1;

protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

private:
  void Tick();
  void Carregado();
  void Form_Unload();

  bool m_carregada = false, m_descarregada = false, m_ligacaoPropria = false;
  RecursosExecucao::Ocupado m_ocupado;
  cls2004ListaProp m_lista;
  std::unique_ptr<cls2004ListaFazSQL> m_fazSQL;
  std::shared_ptr<ar2004ListaNewCfg> m_mapa;
};
