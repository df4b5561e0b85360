/*
 * Resets the program-wide values by assigning to the existing objects, so references such as
 * DadosEmpresa stay valid.
 */
#include "common/Principal.h"
#include "common/QX2004RotinasBase_SQL.h"
#include "platform/vb/DateTime.h"

namespace Principal {

void Repor() {
  FicheiroAjudaGeral.clear();
  FicheiroAjuda.clear();
  // Only the pointer is dropped; the widget is not deleted.
  JanelaPrincipal = nullptr;
  VersaoServidor.clear();
  NomeServidor.clear();
  NomeUtilizador.clear();
  Configuracao = clsConfig();
  StrLigacaoBD.clear();
  StrLigacao.clear();
  Aplicacao = clsAplicacao();
  ConfigListagens = cls2004ListaCfg();
  SQLImpressaoGrelha.clear();
  StrLigacaoGrelha.clear();
  DataHoje = qx::vb::Today();
  TempoLigacao = 240;
  TempoComando = 240;
  TipoMail = 0;
  CoresEcra = true;
  TempoListagens = 120;
  BarraProgresso = nullptr;
  SufixoOutlook.clear();
  ImpressoraFixa = false;
  UtilizadorActual = cls2004UserGab();
  AnoTrabalho = Cls2004Ano();
  // The kept issue date is not a variable of this namespace, so it is reset through its own
  // function.
  QX2004RotinasBase::DataEmissao(-1, qx::vb::ZeroDate());
}

} // namespace Principal
