#pragma once
// The program-wide values of module Principal: plain globals that any part of the program reads and
// writes directly. Objects are created with the program and live until it ends; Repor() puts every
// value back to its start value (tests call it between cases).
#include "common/Cls2004Ano.h"
#include "common/cls2004Keyboard.h"
#include "common/cls2004ListaCfg.h"
#include "common/cls2004UserGab.h"
#include "common/clsAplicacao.h"
#include "common/clsConfig.h"
#include "platform/vb/DateTime.h"

#include <QDate>
#include <QString>

class QProgressBar;
class QWidget;

namespace Principal {

// Help files: program folder + "/QXGeralHelp.chm" and "/QXHelpSQL.chm", set by start-up.
inline QString FicheiroAjudaGeral;
inline QString FicheiroAjuda;
// The main window: owner of the modal windows.
inline QWidget* JanelaPrincipal = nullptr;
inline QString VersaoServidor;
inline QString NomeServidor;
inline QString NomeUtilizador;
inline clsConfig Configuracao;
// The connection string switched to the database chosen for the listings.
inline QString StrLigacaoBD;
// The current connection string: every window or class that opens its own connection uses it.
inline QString StrLigacao;
inline clsAplicacao Aplicacao;
// The same application identity under the name some windows use.
inline clsAplicacao& DadosEmpresa = Aplicacao;
inline cls2004ListaCfg ConfigListagens;
// The SQL of the grid that the grid report prints.
inline QString SQLImpressaoGrelha;
// The connection string of the data of a grid that is printed or whose view is saved. Other windows
// rewrite StrLigacao (the database tree back to master, the SQL console), so a grid window writes its
// own data's string here just before it creates the grid report or opens the views dialog; the report
// (when it is created) and the dialog (when it loads) take it and empty it, and use StrLigacao when
// it is empty.
inline QString StrLigacaoGrelha;
// The working date, taken once at start.
inline QDate DataHoje = qx::vb::Today();
// Connection and command time-outs (seconds) of the connections windows and classes open.
inline qint32 TempoLigacao = 240;
inline qint32 TempoComando = 240;
// Mail route: 0 the mail-client route, the only one used.
inline qint32 TipoMail = 0;
// When False the message box uses plain button-face colours.
inline bool CoresEcra = true;
// Time-out of the listing table creation, the listing test runs and the report builders.
inline qint32 TempoListagens = 120;
// The progress bar that the running listing drives (none between runs).
inline QProgressBar* BarraProgresso = nullptr;
inline QString SufixoOutlook;
inline bool ImpressoraFixa = false;
// The user logged in: login name, name, password (only for connection strings), margins, rights.
inline cls2004UserGab UtilizadorActual;
// The working year's settings (nothing in this system sets them).
inline Cls2004Ano AnoTrabalho;
// The keystroke simulator (the Enter-to-Tab convention of the data windows).
inline cls2004Keyboard Teclado;

// Every value above back to its start value (DataHoje today; the kept issue date of the listings
// back to the zero date too).
void Repor();

} // namespace Principal
