#pragma once
// "Pré-Visualização de Documentos": a child window of the main window showing one finished report
// (any report of the engine, handed over by RunReport) with zoom, page movement, the contents pane,
// printing all pages or chosen ones, the page set-up, export to a file of six kinds, help and close.
// The export window belongs to the export and mail subsystem: it registers its opener here
// (RegistarExportacao, called at start-up); until then the export menu says it is not available.

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QStatusBar;
class QToolBar;

namespace qx::report {
class Report;
class ReportViewer;
}

class frm2004ArPreview : public QWidget {
  Q_OBJECT

public:
  explicit frm2004ArPreview(QWidget* parent = nullptr);
  ~frm2004ArPreview() override;

  // Set by a caller before RunReport and the show; no host of this system sets them.
  bool UsoMail = false;
  QString MailAdress;
  QString Ficheiro;
  qint32 DocID = 0;
  short DocTipo = 0;
  short DocPEmail = 0;

  // Hands the report to the viewer, which lays it out once the window is shown (meanwhile the page
  // count reads "<Ler>" and the pointer is busy), and opens it at page width.
  void RunReport(std::shared_ptr<qx::report::Report> rpt);

  // The export window's members, in the order the viewer sets them.
  struct PedidoExportacao {
    qx::report::ReportViewer* Folhas = nullptr;
    bool Directo = false;
    QString MailAdress;
    QString NomeFicheiro;
    qint32 DocID = 0;
    short DocPEmail = 0;
    short DocTipo = 0;
    qint32 PagActual = 0;
    QString TipoExport;  // "EXCEL", "HTML", "PDF", "RTF", "TXT" or "TXT2"
  };
  // Shows the export window modally over `dono` (the main window) with those members.
  using AbridorExportacao = std::function<void(const PedidoExportacao& pedido, QWidget* dono)>;
  static void RegistarExportacao(AbridorExportacao abridor);
  static bool ExportacaoRegistada();

  // The controls.
  QToolBar* Toolbar1 = nullptr;
  qx::report::ReportViewer* arv = nullptr;
  QStatusBar* StBarView = nullptr;
  QComboBox* ListZoom = nullptr;
  QLineEdit* NumPag = nullptr;
  QLineEdit* PagDe = nullptr;
  QLineEdit* MaxPag = nullptr;
  // The toolbar button of a key ("ZOOM+", "NEXTPAGE" ...), and the export menu's entry of a kind.
  QAction* Botao(const QString& chave) const;
  QAction* EntradaExportar(const QString& chave) const;

  // What the toolbar buttons do, by key.
  void BotaoClicado(const QString& chave);
  // The zoom box's text given to the viewer (as when the box is left or an entry chosen).
  void EscolherZoom();
  // The page typed in the page number box (as when the box is left).
  void IrParaPagina();
  void AbrirExportacao(const QString& tipo, bool directo);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* e) override;

private:
  void CarregarRelatorio();
  void RelatorioCarregado();
  bool Tecla(int tecla, Qt::KeyboardModifiers mods);
  void ImprimirRelatorio(bool dialogo);
  void MostrarZoom();
  void MostrarPagina();
  QWidget* Moldura();

  std::shared_ptr<qx::report::Report> m_relatorio;
  bool m_ocupado = false;
  bool m_primeira = true;
};
