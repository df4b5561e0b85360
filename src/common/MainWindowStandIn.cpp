/*
 * Stands in for the main window by registering itself on construction, recording the calls it
 * receives in public members, and putting the previous registration back on destruction.
 */
#include "common/MainWindowStandIn.h"

// m_previous is read in the initialiser list, before the body replaces the registration.
MainWindowStandIn::MainWindowStandIn()
    : listaImgGlobal(qx::desktop::StandardImageList(ChavesListaImgGlobal())),
      barImgGlobal(qx::desktop::StandardImageList(ChavesBarImgGlobal())),
      m_previous(MainWindow()) {
  widget.setObjectName("frmMain");
  widget.resize(800, 600);
  RegisterMainWindow(this);
}

// Nested instances must be destroyed in reverse order of creation, or a pointer to a destroyed one
// could be registered again.
MainWindowStandIn::~MainWindowStandIn() { RegisterMainWindow(m_previous); }

void MainWindowStandIn::GerarTabListagens(const QString& sCurrentDataBase, int nTab) {
  // A call with "Vendas" and 2 is recorded as "Vendas|2".
  tabListagens << sCurrentDataBase + "|" + QString::number(nTab);
}

QStringList MainWindowStandIn::ChavesListaImgGlobal() {
  return {"REABRIR", "MUDAGRELHA", "GOPEN", "GCLOSE", "GRUPOS", "LAYOUT", "PREVIEWGR", "COLUNAS", "REFRESCAR",
          "PRINT", "PREVIEW", "IMPRIMIR", "PREVER", "PROCURAR", "PROPRIEDADES", "SAIR", "SELECCIONAR", "HELP",
          "ORDENAR", "AGRUPAR", "LISTAR", "NOVO", "ANULAR", "ELIMINAR", "FICHA", "FILTRAR", "MOVETOP", "GRAVAR",
          "MOVEBOTTOM", "MOVEPREV", "MOVENEXT", "ALTERAESTADO", "CARTAO", "OPGRELHA", "CLIENTE", "FORNECEDOR",
          "PEDIDOS", "EXCEL", "EXECUTA", "DEVOLUCAO", "CLEARPROC", "SEGUINTE", "ANTERIOR", "MENOS", "MAIS",
          "ATALHO", "ATAOK", "DOC", "DOC+", "ABOUT", "DATA", "SAFT", "LANCAR", "IMPWEB", "EMAIL"};
}

QStringList MainWindowStandIn::ChavesBarImgGlobal() {
  // These are the same keys that ConfigurarIconesBotoes copies into a button bar.
  return {"FECHAR", "VERCFG", "CARTAO", "LSTCFG", "ABRIR", "GERAL", "ANEXO", "GRUPO",
          "VERLST", "OUTROS", "DATA", "NAODOC", "SIMDOC", "VERGRAF", "VERCMD"};
}
