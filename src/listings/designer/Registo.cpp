#include "listings/designer/Registo.h"

#include "common/MainWindowServices.h"
#include "listings/catalogue/EditoresListagem.h"
#include "listings/designer/frm2004ListaEditNew.h"

namespace DesenhadorListagens {

void RegistarJanelas() {
  EditoresListagem::RegistarDesenhador([](EditoresListagem::EdicaoDesenho& pedido) {
    frm2004ListaEditNew janela(OwnerOrMainWindow(nullptr));
    janela.AdoCn = pedido.AdoCn.get();
    janela.setNumListagem(pedido.NumListagem);
    janela.setNomeListagem(pedido.NomeListagem);
    janela.setTemListagem(pedido.TemListagem);
    janela.setWindowState(janela.windowState() | Qt::WindowMaximized);
    janela.exec();
    pedido.TemListagem = janela.TemListagem();
  });
}

} // namespace DesenhadorListagens
