#pragma once
// The viewer screen of a listing run: the finished report in the report viewer under its toolbar
// (print, page set-up, zoom list, page boxes, page moves, the export menu and the window's own
// buttons) and above its status bar of key hints. The report run window, the grid run window's
// preview and the designer's test run show it, each with its differences in Opcoes.
//
// The screen carries out the commands that act on the viewer alone; the others (FILTRAR, EMAIL,
// ABOUT, ESCONDE, HELP, SAIR) and the export menu go to the window through its signals. The keys
// belong to the window, which calls the operations here.
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QWidget>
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

class EcraVisualizador : public QWidget {
  Q_OBJECT
public:
  struct BotaoBarra {
    QString Chave;   // empty: a separator
    QString Dica;
    QString Icone;   // the icon theme's name
  };
  struct Opcoes {
    QList<BotaoBarra> Botoes;           // in order; ZOOM and NUMPAG hold the zoom list and the page boxes
    QStringList Paineis;           // the status bar's panels
    QString PaginaInteira = QStringLiteral("Pag.Inteira");  // entry 8 of the zoom list
    bool ZoomPorTexto = false;     // whole page and page width known by the list's text, else by the entry chosen
    int ZoomAcimaMaximo = 10;      // what a typed zoom above 800 gives
    bool FocoNoVisualizador = true;  // after a zoom from the list the viewer takes the focus
    // The export menu: each entry's text and key in order, an empty key a separator line.
    QList<QPair<QString, QString>> EntradasExportar;
  };
  // The report run window's screen (and the isolated one's, without EMAIL).
  static Opcoes OpcoesRelatorio(bool comEmail = true);
  // The grid run window's preview.
  static Opcoes OpcoesGrelha();
  // The designer's test run: no status bar, no e-mail, no about box.
  static Opcoes OpcoesTeste();
  // The earlier designer's test window: the test run's, a typed zoom above 800 giving 10.
  static Opcoes OpcoesTesteAnterior();

  explicit EcraVisualizador(const Opcoes& opcoes, QWidget* parent = nullptr);
  const Opcoes& opcoes() const { return m_opcoes; }

  QToolBar* Toolbar1;
  qx::report::ReportViewer* arv;
  QStatusBar* StBarView;
  QList<QLabel*> Paineis;
  QComboBox* ListZoom;
  QLineEdit* NumPag;
  QLineEdit* PagDe;
  QLineEdit* MaxPag;

  // The toolbar button of a key, and the export menu's entry of a key (nullptr when absent).
  QAction* Botao(const QString& chave) const;
  QAction* EntradaExportar(const QString& chave) const;

  // A toolbar button pressed: the viewer's commands here (failures end them silently), the others
  // raised as Comando.
  void ButtonClick(const QString& chave);
  // The zoom list's text given to the viewer (an entry chosen, or the list left).
  void ListZoom_Click();
  // A zoom typed: the viewer takes it at each change, the text staying as typed until the list is
  // left (rewritten at every key, the text could not be typed).
  void ListZoom_Change();
  // Zoom list entry i chosen, and applied.
  void EscolherEntradaZoom(int i);
  // The page typed in the page box (the box left): its whole part, 1 when it is no page of the report.
  void NumPag_Validate();
  // The page box shows the viewer's current page.
  void MostrarPaginaActual();
  void AlternarConteudos();
  // Prints the report shown (its own print), else the viewer's pages; with the print dialog or not.
  void Imprimir(bool dialogo);
  // "<Ler>" in the page count and page 1 in the box, until the next report's pages are complete.
  void AguardarPaginas();
  // A new report in the viewer, at the zoom every run starts at (75 %, then the list's entry 9).
  void MostrarRelatorio(std::shared_ptr<qx::report::Report> relatorio);
  // The viewer emptied, its report let go.
  void Limpar();
  // The window's two screens: the viewer in place of the filter toolbar and screen, or back to them
  // with the viewer emptied and hidden.
  void MostrarEmVezDe(QWidget* barraFiltro, QWidget* ecraFiltro);
  void VoltarA(QWidget* barraFiltro, QWidget* ecraFiltro);
  // The viewer's keys: F8 to F11 choose the zoom list's entries 8, 3, 9 and 2, PageDown and PageUp
  // move a page. False (nothing done) for any other key.
  bool TeclaVisualizador(int tecla);

signals:
  // A button the screen does not carry out itself.
  void Comando(const QString& chave);
  // An entry of the export menu: its key, upper-cased.
  void Exportar(const QString& tipo);
  // The viewer's pages are complete (the page count is shown).
  void PaginasCompletas();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void MostrarZoom();
  int ZoomDaLista() const;  // the zoom the list's text or entry gives
  Opcoes m_opcoes;
  bool m_aplicandoZoom = false;
};
