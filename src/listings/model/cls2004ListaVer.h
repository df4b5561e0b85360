#pragma once
// Turns a listing number into a running listing: reads the listing's row under the current user's
// rights (marked for all users, or the user listed for it in the users-per-listing table) and opens
// the window its kind calls for: the grid run window for a data list (kind 0), the report run
// window for a page design (kind 1), the external-command window (kind 2); a text map (3 and any
// other kind) opens nothing. A page design can also be printed straight to a printer or written to
// a file through a hidden window.
//
// The run windows belong to the subsystems built on this one, so they register here how they are
// opened (RegistarJanela), and the report builder registers the direct print
// (RegistarImpressaoDirecta); the model never includes them. A window that nobody has registered
// makes MostrarListagem fail with MsgErro saying that it is not available yet.

#include <QString>
#include <functional>
#include <memory>

class QWidget;
class Cls2004ListaGet;
class Cls2004ListaParSql;
class cls2004ListaFazSQL;
class cls2004ListaProp;
namespace qx::db {
class Connection;
}
namespace qx::grid {
class GridLayout;
}

class cls2004ListaVer {
public:
  // The windows a listing is opened in.
  enum class Janela {
    VerListagem,   // frm06VerListagem: a data-list listing in a grid
    VerModLista,   // frm06VerModLista: its twin, with Isolada
    ListaPreview,  // frm2004ListaPreview: a page-design listing's report
    ListaModPrev,  // frm2004ListaModPrev: its twin, with Isolada
    WriteNow,      // frm07WriteNow: the report written to the file Ficheiro, hidden
    ExeCmd,        // frm07ExeCmd: a listing's external command
  };

  // What a window receives before it is shown. The external-command window reads ListagemLayout as
  // its Layout and NumeroListagem as its Numero.
  struct Pedido {
    QWidget* Dono = nullptr;                       // owner of a modal window
    bool UsoModal = false;                         // shown modal over Dono; otherwise modeless
    std::shared_ptr<qx::db::Connection> AdoCn;     // the connection in use (the window may keep it)
    QString ListagemLayout;                        // the listing's design text (ConfListagem)
    std::shared_ptr<Cls2004ListaParSql> Parametros;
    bool AutoVer = false;                          // run at once without the filter screen
    QString Impressora;                            // the proposed printer
    qint32 NumeroListagem = 0;
    QString Ficheiro;                              // the file name for the export (or to write)
    bool UsoMail = false;                          // the report window exports as PDF for mail
  };
  // Creates the window, sets its members from the request and shows it (a modal one returns when it
  // closes). A failure is thrown (any std::exception, its description is kept in MsgErro).
  using Abridor = std::function<void(const Pedido&)>;
  static void RegistarJanela(Janela janela, Abridor abridor);
  static void RemoverJanela(Janela janela);

  // What the direct print hands to the report: the report object's connection, design grid
  // (the carrier), listing properties, final SQL, title, parameter text, SQL processor and use mode
  // (1), and the printer: unless Principal::ImpressoraFixa is set the report prints on Impressora,
  // on the system's default printer when that is empty. Prints without a print dialog; a failure is
  // thrown.
  struct PedidoImpressao {
    std::shared_ptr<qx::db::Connection> ConnAdo;
    qx::grid::GridLayout* GridCFG = nullptr;
    cls2004ListaProp* Propriedades = nullptr;
    QString SQLSource;
    QString TituloMapa;
    QString Parametros;
    cls2004ListaFazSQL* FazCmdSQL = nullptr;
    short TipoUso = 1;
    QString Impressora;
  };
  using Impressor = std::function<void(const PedidoImpressao&)>;
  static void RegistarImpressaoDirecta(Impressor impressor);

  // The text of the last failure; empty until one happens.
  QString MsgErro() const { return m_MsgErro; }

  // Opens (or prints, or writes) listing NumListagem. myParSQL: the run's parameters; when none is
  // given a new one is created and handed back. AdoCn none: the object opens its own connection on
  // sConnString (Principal::StrLigacao when empty). Impressora blank: the listing's own printer.
  // True when the listing was opened, printed or written; otherwise MsgErro says why.
  bool MostrarListagem(QWidget* Dono, qint32 NumListagem, std::shared_ptr<Cls2004ListaParSql>& myParSQL,
                       bool Ver = false, std::shared_ptr<qx::db::Connection> AdoCn = {}, bool bPrint = false,
                       const QString& Impressora = {}, const QString& sConnString = {}, bool UsoModal = false,
                       bool Isolada = false, bool CriarFicheiro = false, const QString& NomeFicheiro = {},
                       bool EnviaEmail = false);

  // Shows a page-design listing that a Cls2004ListaGet has read (with bPrint, prints it), after
  // checking the current user's rights to it as MostrarListagem does.
  bool MostrarListagemGet(Cls2004ListaGet& listagem, std::shared_ptr<Cls2004ListaParSql>& myParSQL, bool Ver,
                          bool bPrint);

  // The statement that reads a listing's row under the current user's rights.
  static QString SQLListagemDoUtilizador(qint32 NumListagem);

private:
  bool AbrirJanelaListagem(qint32 numero, int tipo, const QString& desenho, const QString& impressora,
                           const std::shared_ptr<Cls2004ListaParSql>& par, bool ver,
                           const std::shared_ptr<qx::db::Connection>& cn);
  bool ImprimirListagemDirecta(qint32 numero, int tipo, const QString& desenho, const QString& impressora,
                               const std::shared_ptr<Cls2004ListaParSql>& par, bool ver,
                               const std::shared_ptr<qx::db::Connection>& cn);

  QString m_MsgErro;
  std::shared_ptr<qx::db::Connection> m_cn;
  QWidget* m_Dono = nullptr;
  bool m_UsoModal = false, m_Isolada = false, m_CriarFicheiro = false, m_EnviaEmail = false;
  QString m_NomeFicheiro;
};
