/*
 * Registers with frm2004ArPreview a callback that copies an export request into a new frm07Export
 * and runs it modally.
 */
#include "exportmail/Registo.h"

#include "exportmail/frm07Export.h"
#include "gridviews/frm2004ArPreview.h"

namespace exportmail {

void RegistarJanelas() {
  frm2004ArPreview::RegistarExportacao([](const frm2004ArPreview::PedidoExportacao& p, QWidget* dono) {
    frm07Export janela(dono);
    janela.Folhas = p.Folhas;
    janela.Directo = p.Directo;
    janela.MailAdress = p.MailAdress;
    janela.NomeFicheiro = p.NomeFicheiro;
    janela.DocID = p.DocID;
    janela.DocPEmail = p.DocPEmail;
    janela.DocTipo = p.DocTipo;
    janela.PagActual = p.PagActual;
    janela.TipoExport = p.TipoExport;
    // Blocks until the window closes, so the fields must be filled before it.
    janela.exec();
  });
}

} // namespace exportmail
