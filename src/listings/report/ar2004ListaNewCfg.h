#pragma once
// The report of a page-design listing: a banded report on a fixed template (eleven sections and
// their hidden fields) that, when the engine starts it (DataInitialize, the preparation run), turns
// the listing's design grid into sections and controls, runs the listing's macro commands through
// the SQL processor and binds the final SELECT; while the pages are laid out it works out the
// special codes and look-ups, field operators, amounts in words, pictures, barcodes, visibility
// rules and table of contents, and when pages are printed it runs the listing's print-ID statement.
//
// A caller creates one per run, sets its members in any order (nothing is read before the engine
// starts the report) and hands it to a viewer or prints it:
//   the listing report run window (view: MyDono set, and print), the PDF writer, the direct print
//   (RegistarImpressaoDirecta), the designer's test run (TipoUso 0).
//
// The earlier designer's report (ar2004ListaCfg, listings/earlier) is this one with the options
// below set to its differences.
//
// The run state (print-ID records, look-up values, line-control value) is reset when each layout
// pass starts, so the two passes the engine makes when a page count is needed leave the same
// state as one; the owner receives each event once per layout.

#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <array>
#include <exception>
#include <functional>
#include <memory>

#include "listings/model/Cls2004ListaObjecto.h"
#include "listings/model/cls2004ListaObjSeccao.h"
#include "listings/model/cls2004ListaVer.h"
#include "listings/report/RegrasListagem.h"
#include "platform/report/Report.h"

class cls2004ListaFazSQL;
class cls2004ListaProp;
class DonoRelatorioListagem;
namespace qx::db {
class Connection;
class Recordset;
}
namespace qx::grid {
class GridLayout;
}

class ar2004ListaNewCfg : public QObject, public qx::report::Report {
  Q_OBJECT
public:
  // Section numbers of a page design (the design grid holds section n in column n + 1).
  enum Seccao { RH = 0, PH, GH1, GH2, GH3, Detail, GF3, GF2, GF1, PF, RF, NumeroSeccoes };

  // An entry of the special-field table: a special label, or a data field that is special, shows a
  // picture, prints as a barcode or is turned.
  struct CampoEspecial {
    QString TextoEspecial;   // the object's special text (code, look-up or operator)
    qx::report::Control* Controlo = nullptr;
    QString Formato;         // the object's format text, as stored
    short Seccao = 0;
    bool Campo = false;      // a data field (else a label)
    bool Extenso = false;    // printed as an amount in words
    bool Imagem = false;     // the field's value names a picture
    bool TemCompanheiro = false;
    qx::report::Control* Companheiro = nullptr;  // barcode, picture or turned label printing for the field
    bool Especial = false;
    bool CodigoBarras = false;
  };
  struct EntradaVisibilidade {
    short Codigo = 0;
    short Seccao = 0;
    qx::report::Control* Controlo = nullptr;
  };
  struct CodigoBarrasLigado {
    qx::report::Control* Barras = nullptr;
    qx::report::Control* Campo = nullptr;
  };
  struct RegistoPrintID {
    qint32 Paginas = 0;  // pages completed before the record's page
    qint32 PrintID = 0;
  };

  // What the two reports do differently; everything else they share.
  struct Opcoes {
    // The print-ID statement between "<#PID#>" and "<#/PID#>", and the hidden field "TxtPrintID".
    bool PrintID = true;
    // The first record read at preparation: "SPGR<n>" page breaks, e-mail values, the PrintID probe.
    bool DadosPrimeiroRegisto = true;
    // Design objects that are page breaks; barcode fields (CodBarra1..4); "NOGROW" columns; the
    // detail height read per record from "AlturaDetalhes" (the hidden field "AlturaDET").
    bool QuebrasPagina = true;
    bool CodigosBarras = true;
    bool NoGrow = true;
    bool AlturaDetalhe = true;
    // How many groups the codes "Menos Ult.Pág. do Grupo n" (10, 11, 12) follow: 3, or only group 1.
    int GruposUltimaPagina = 3;
    // A special data field in words: its value in words then the X operator on the words, or its
    // operator first and the result in words.
    bool OperacaoAntesExtenso = false;
    // A special label's result is formatted when its format text has at least this many characters.
    int FormatoRotuloMinimo = 3;
    // A design pass that fails: the preparation fails ("FALHA AO INICIAR O RELATÓRIO."), or the pass
    // shows "ERRO AO PREPARAR/CONFIGURAR A LISTAGEM", ends, and the run goes on.
    bool FalhaDesenhoContinua = false;
    // The fixed design groups GH1 by "CtrIdDocumento" and GH2 by "NumViaDoc" (kept by a hidden
    // group header), and has the hidden line "Line1" and label "lblErrPF".
    bool DesenhoFixoAnterior = false;
    RegrasListagem::Variante Regras = RegrasListagem::Variante::Actual;

    static Opcoes Listagem();
    static Opcoes Anterior();
  };

  explicit ar2004ListaNewCfg(QObject* parent = nullptr);
  ar2004ListaNewCfg(const Opcoes& opcoes, QObject* parent);
  ~ar2004ListaNewCfg() override;
  const Opcoes& opcoes() const { return m_opcoes; }

  // ---- members set by the caller
  // The design grid: columns 1 to 11 the sections, 12 on the design objects (kept, not owned).
  qx::grid::GridLayout* GridCFG() const { return m_grid; }
  void setGridCFG(qx::grid::GridLayout* g) { m_grid = g; }
  cls2004ListaProp* Propriedades() const { return m_propriedades; }
  void setPropriedades(cls2004ListaProp* p) { m_propriedades = p; }
  // The connection of the data, the macro commands, the look-ups and the print-ID statement.
  std::shared_ptr<qx::db::Connection> ConnAdo() const { return m_connAdo; }
  void setConnAdo(std::shared_ptr<qx::db::Connection> cn) { m_connAdo = std::move(cn); }
  // The listing's SQL with parameters and placeholders applied, command blocks still in it.
  QString SQLSource() const { return m_sqlSource; }
  void setSQLSource(const QString& s) { m_sqlSource = s; }
  // The print-ID statement; the preparation run replaces whatever is given here by the one it
  // finds between "<#PID#>" and "<#/PID#>" (or by empty text).
  void setSQLPrint(const QString& s) { m_sqlPrint = s; }
  QString SQLPrint() const { return m_sqlPrint; }
  QString Parametros() const { return m_contexto.Parametros; }
  void setParametros(const QString& s) { m_contexto.Parametros = s; }
  QString TituloMapa() const { return m_contexto.TituloMapa; }
  void setTituloMapa(const QString& s) { m_contexto.TituloMapa = s; }
  // 1 from the run windows, the PDF writer and the direct print; 0 from the designer's test run.
  void setTipoUso(short v) { m_tipoUso = v; }
  short TipoUso() const { return m_tipoUso; }
  // The run's SQL processor; its progress events are passed on as this object's.
  cls2004ListaFazSQL* FazCmdSQL() const { return m_fazCmdSQL; }
  void setFazCmdSQL(cls2004ListaFazSQL* p);
  // The window that receives the e-mail values of the first record (only the run window's view).
  DonoRelatorioListagem* MyDono = nullptr;

  // The value of a column in the data's current record; empty text on any failure.
  QVariant CampoMapa(const QString& sCampo) const;

  // ---- state of the run
  bool TemPrintID() const { return m_temPrintID; }
  const QList<RegistoPrintID>& RegistosPrintID() const { return m_registosPrintID; }
  const QList<CampoEspecial>& CamposEspeciais() const { return m_campos; }
  const QList<EntradaVisibilidade>& ListaVisibilidade() const { return m_visibilidade; }
  const QList<CodigoBarrasLigado>& CodigosBarras() const { return m_codigosBarras; }
  const RegrasListagem::VariaveisSQL& VariaveisSQL() const { return m_variaveis; }
  qint32 ControloLinha() const { return m_controloLinha; }
  // The page margins and orientation flag the design gave (0 when none).
  float MargemSuperior() const { return m_margemTopo; }
  float MargemInferior() const { return m_margemInferior; }
  float MargemEsquerda() const { return m_margemEsquerda; }
  short OrientacaoDesenho() const { return m_orientacao; }
  // The template's section of a section number.
  qx::report::Section* SeccaoNumero(int n) const;

  // ---- the steps, as the engine's events call them
  // The design pass: sections, then controls and the three print-time tables. False without a
  // design grid. Raises what the design or the engine refuses.
  bool PrepararListagem();
  // Group n's header breaks the page after it when the first record's "SPGR<n>" is 1.
  void SaltoPaginaGrupo(qx::db::Recordset& rs, int n);
  // The e-mail values of the first record into MyDono, until the first column that is missing.
  void LerDadosEmail(qx::db::Recordset& rs);
  // The label "LISTAGEM COM ERRO(S) NA PREPARAÇÃO..." on the page header (else the detail).
  void MostrarErroPreparacao();
  // Entries are numbered from 1, in design order.
  QVariant AvaliarCodigo(int indice);
  QVariant AplicarOperacao(int indice, const QVariant& valor, const QVariant& texto);
  void ProcessarSeccao(int seccao);
  void CarregarImagemCampo(int indice);

  // ---- the direct print of a listing (cls2004ListaVer)
  // Prints the request's listing without a dialog on the listing's printer (the default one when it
  // names none), unless Principal::ImpressoraFixa; `antes` may set the report further before it
  // prints (tests point it at a PDF file). A failure is thrown with its description.
  static void ImprimirDirecto(const cls2004ListaVer::PedidoImpressao& pedido,
                              const std::function<void(ar2004ListaNewCfg&)>& antes = {});
  // Registers ImprimirDirecto with cls2004ListaVer (start-up calls it; tests too).
  static void RegistarImpressaoDirecta(std::function<void(ar2004ListaNewCfg&)> antes = {});

signals:
  void OnBeginReport();
  void OnEndReport();
  void OnNoData();
  void OnFetchData(bool& fimDados);
  void OnError(const QString& descricao);
  void OnOpenBarra(qint32& maximo);
  void OnCloseBarra();
  void OnGoBarra(qint32& passo);

private:
  // Fills the program's current error from a caught one, for the error window.
  static void RegistarErro(const std::exception& e);
  // template
  qx::report::Control* campoOculto(qx::report::Section* s, const QString& nome, const QString& coluna);
  // preparation run
  void PrepararDados();
  // design pass
  void AplicarSeccao(int coluna);
  void ConstruirObjecto(int coluna);
  void DarCodigoBarras(qx::report::Control* campo);
  // print time
  void FormatarDetalhe();
  void VisibilidadePagina(bool rodape);
  void VisibilidadeGrupo(int n, bool rodape);
  void AplicarCodigoGrupo(const EntradaVisibilidade& e, bool repete, qx::vb::Currency linha, const bool* flags);
  QString TextoDe(const qx::report::Control* c) const;
  void NotarPrintID();
  void ExecutarPrintID(int pagina);
  bool PassagemFinal() const;

  // members
  Opcoes m_opcoes;
  qx::grid::GridLayout* m_grid = nullptr;
  cls2004ListaProp* m_propriedades = nullptr;
  std::shared_ptr<qx::db::Connection> m_connAdo;
  QString m_sqlSource, m_sqlTrabalho, m_sqlPrint;
  RegrasListagem::ContextoCodigos m_contexto;
  short m_tipoUso = 0;
  cls2004ListaFazSQL* m_fazCmdSQL = nullptr;
  QList<QMetaObject::Connection> m_ligacoesFazSQL;

  // template
  std::array<qx::report::Section*, NumeroSeccoes> m_seccoes{};
  qx::report::Control* m_txt = nullptr;
  qx::report::Control *m_pagH = nullptr, *m_tpagH = nullptr, *m_pagF = nullptr, *m_tpagF = nullptr;
  std::array<qx::report::Control*, 3> m_grupoTexto{};
  std::array<qx::report::Control*, 3> m_verLinhaGH{}, m_verLinhaGF{};
  std::array<std::array<qx::report::Control*, 5>, 3> m_verColunaGH{}, m_verColunaGF{};
  qx::report::Control *m_ctrLinha = nullptr, *m_alturaDet = nullptr, *m_txtPrintID = nullptr, *m_verLinhaPF = nullptr;
  std::array<qx::report::Control*, 3> m_idCtr{};
  std::array<qx::report::Control*, 2> m_txtCtr{};
  std::array<qx::report::Control*, 5> m_verColuna{};
  std::array<qx::report::Control*, 4> m_codBarra{};

  // design
  cls2004ListaObjSeccao m_leitorSeccao;
  Cls2004ListaObjecto m_leitorObjecto;
  float m_margemTopo = 0, m_margemInferior = 0, m_margemEsquerda = 0, m_alturaDetalhe = 0;
  short m_orientacao = 0;
  QList<CampoEspecial> m_campos;
  QList<EntradaVisibilidade> m_visibilidade;
  QList<CodigoBarrasLigado> m_codigosBarras;

  // run
  bool m_temPrintID = false;
  QList<RegistoPrintID> m_registosPrintID;
  RegrasListagem::VariaveisSQL m_variaveis;
  qint32 m_controloLinha = 0;
  std::array<bool, 5> m_flagsDetalhe{};
  // Pictures named by fields, by path (a missing one as an empty picture).
  QHash<QString, QImage> m_imagens;
  // The owner's answers to FetchData in the first pass, given again in the second.
  QList<bool> m_fimDadosDono;
  int m_indiceFetch = 0;
  QStringList m_errosPassagem;
};
