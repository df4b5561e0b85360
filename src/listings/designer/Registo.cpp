/*
 * Fills two sets of callbacks with functions that run dialogs living on the stack for one call.
 * The catalogue's callbacks receive a request structure with pointers, test them and write the
 * outcome back into it; the designer's take references and return the outcome. Both routes meet in
 * editarSQL and propriedades, so a change there reaches the catalogue and the designer alike.
 */
#include "listings/designer/Registo.h"

#include <QPlainTextEdit>

#include "common/MainWindowServices.h"
#include "listings/catalogue/EditoresListagem.h"
#include "listings/designer/EditoresDesenhador.h"
#include "listings/designer/frm2004EditCmd.h"
#include "listings/designer/frm2004EditTexto.h"
#include "listings/designer/frm2004ListaAbout.h"
#include "listings/designer/frm2004ListaCmd.h"
#include "listings/designer/frm2004ListaEditNew.h"
#include "listings/designer/frm2004ListaEscSQL.h"
#include "listings/designer/frm2004ListaValidar.h"

namespace DesenhadorListagens {

namespace {

// The dialog edits the caller's own object through the pointer, so lista must outlive the call.
bool editarSQL(cls2004ListaProp& lista, QWidget* dono) {
  frm2004ListaEscSQL janela(OwnerOrMainWindow(dono));
  janela.myLista = &lista;
  janela.exec();
  return janela.bOk;
}

bool editarComando(cls2004ListaProp& lista, qint16 uso, QWidget* dono) {
  frm2004ListaCmd janela(OwnerOrMainWindow(dono));
  janela.myLista = &lista;
  janela.Uso = uso;
  janela.exec();
  return janela.bOk;
}

bool propriedades(qx::grid::GridLayout& grelha, cls2004ListaProp& lista, QWidget* dono) {
  frm2004ListaValidar janela(OwnerOrMainWindow(dono));
  janela.m_grid = &grelha;
  janela.m_Lista = &lista;
  janela.exec();
  return janela.bOk;
}

} // namespace

void RegistarJanelas() {
  EditoresListagem::RegistarDesenhador([](EditoresListagem::EdicaoDesenho& pedido) {
    frm2004ListaEditNew janela(OwnerOrMainWindow(nullptr));
    janela.AdoCn = pedido.AdoCn;
    janela.setNumListagem(pedido.NumListagem);
    janela.setNomeListagem(pedido.NomeListagem);
    janela.setTemListagem(pedido.TemListagem);
    janela.setWindowState(janela.windowState() | Qt::WindowMaximized);
    janela.exec();
    // Only this flag travels back; the number and the name go one way.
    pedido.TemListagem = janela.TemListagem();
  });
  EditoresListagem::RegistarEditorSQL([](EditoresListagem::EdicaoSQL& pedido) {
    // The pointer is tested before it is dereferenced, and a null one answers false without
    // opening a window.
    pedido.bOk = pedido.myLista && editarSQL(*pedido.myLista, nullptr);
  });
  EditoresListagem::RegistarEditorComando([](EditoresListagem::EdicaoComando& pedido) {
    pedido.bOk = pedido.myLista && editarComando(*pedido.myLista, pedido.Uso, nullptr);
  });
  EditoresListagem::RegistarPropriedades([](EditoresListagem::EdicaoPropriedades& pedido) {
    pedido.bOk = pedido.m_grid && pedido.m_Lista && propriedades(*pedido.m_grid, *pedido.m_Lista, nullptr);
  });

  EditoresDesenhador::Editores& d = EditoresDesenhador::Registo();
  d.editorSQL = editarSQL;
  d.propriedades = propriedades;
  d.editorTexto = [](QString& texto, const qx::grid::FontSpec* letra, int alinhamento, QWidget* dono) {
    frm2004EditTexto janela(dono);
    // Without a font description alinhamento is ignored too, and the box stays as the dialog built
    // it.
    if (letra) {
      janela.EditText->setFont(qx::grid::ToQFont(*letra, janela.EditText->font()));
      janela.Alinhar(alinhamento);
    }
    janela.Colocar(texto);
    janela.exec();
    if (janela.bOk) texto = janela.Texto();
    return janela.bOk;
  };
  d.testarComando = [](QString& texto, short tipo, short localUso, qx::db::Connection* adoCn, QWidget* dono) {
    frm2004EditCmd janela(dono);
    janela.Tipo = tipo;
    janela.LocalUso = localUso;
    janela.mySQL = texto;
    janela.adoRS = adoCn;
    janela.exec();
    // The dialog's OK hides it instead of accepting it, so the value of exec() does not tell OK
    // from Cancel; ok does. After Cancel the caller's text stays untouched.
    if (janela.ok) texto = janela.mySQL;
    return janela.ok;
  };
  d.acercaDe = [](QWidget*) { frm2004ListaAbout::Mostrar(); };
}

} // namespace DesenhadorListagens
