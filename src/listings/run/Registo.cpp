#include "listings/run/Registo.h"

#include "common/MainWindowServices.h"
#include "listings/model/cls2004ListaVer.h"
#include "listings/run/frm07ExeCmd.h"
#include "listings/run/frm06VerListagem.h"
#include "listings/run/frm07WriteNow.h"
#include "listings/run/frm2004ListaPreview.h"

namespace ExecucaoListagens {

namespace {

// The request's members that the report and grid run windows both take, in their order.
template <typename Janela>
void Entregar(Janela* j, const cls2004ListaVer::Pedido& p) {
  j->AdoCn = p.AdoCn;
  j->ListagemLayout = p.ListagemLayout;
  j->Parametros = p.Parametros;
  j->AutoVer = p.AutoVer;
  j->Impressora = p.Impressora;
  j->NumeroListagem = p.NumeroListagem;
  j->Ficheiro = p.Ficheiro;
}

// A report run window (or its twin) with the request's members, then shown.
template <typename Janela>
void AbrirRelatorio(const cls2004ListaVer::Pedido& p) {
  auto* j = new Janela;
  Entregar(j, p);
  j->UsoMail = p.UsoMail;
  j->Mostrar(p.Dono, p.UsoModal);
}

// A grid run window (or its twin) with the request's members, then shown; a load
// that fails goes back to the opener and the window is not shown.
template <typename Janela>
void AbrirGrelha(const cls2004ListaVer::Pedido& p) {
  auto* j = new Janela;
  Entregar(j, p);
  try {
    j->Mostrar();
  } catch (...) {
    delete j;
    throw;
  }
}

} // namespace

void RegistarJanelas() {
  using J = cls2004ListaVer::Janela;
  cls2004ListaVer::RegistarJanela(J::VerListagem, &AbrirGrelha<frm06VerListagem>);
  cls2004ListaVer::RegistarJanela(J::VerModLista, &AbrirGrelha<frm06VerModLista>);
  cls2004ListaVer::RegistarJanela(J::ListaPreview, &AbrirRelatorio<frm2004ListaPreview>);
  cls2004ListaVer::RegistarJanela(J::ListaModPrev, &AbrirRelatorio<frm2004ListaModPrev>);
  cls2004ListaVer::RegistarJanela(J::WriteNow, [](const cls2004ListaVer::Pedido& p) {
    frm07WriteNow j(OwnerOrMainWindow(p.Dono));
    j.AdoCn = p.AdoCn;
    j.ListagemLayout = p.ListagemLayout;
    j.Parametros = p.Parametros;
    j.Impressora = p.Impressora;
    j.NumeroListagem = p.NumeroListagem;
    j.Ficheiro = p.Ficheiro;
    j.exec();
  });
  cls2004ListaVer::RegistarJanela(J::ExeCmd, [](const cls2004ListaVer::Pedido& p) {
    auto* j = new frm07ExeCmd;
    j->AdoCn = p.AdoCn;
    j->Layout = p.ListagemLayout;
    j->Parametros = p.Parametros;
    j->Numero = p.NumeroListagem;
    try {
      j->Mostrar();
    } catch (...) {
      // The failure goes back to the opener; the window is not shown.
      delete j;
      throw;
    }
  });
}

} // namespace ExecucaoListagens
