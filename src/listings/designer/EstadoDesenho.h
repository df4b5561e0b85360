#pragma once
// The page designer's state and every rule of it that needs no widget: the eleven live sections,
// the design objects with their stacking list and selection, the values shown in the panes, the
// listing header, and the writing and reading of a design. The designer window (frm2004ListaEditNew)
// is a thin view over it: it shows the pane values and the surface, and calls the commands here.
//
// Indexes: object n (1 or more) owns Elementos[n], the surface's controls of index n and entry n of
// the object list; index 0 is the template "<Base>", whose settings every new object takes. A
// deleted object keeps its index (its frame hidden) until the design is stored and read again.

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "listings/designer/SuperficieDesenho.h"
#include "listings/model/Cls2004ListaObjecto.h"
#include "listings/model/cls2004ListaElemento.h"
#include "listings/model/cls2004ListaObjSeccao.h"
#include "listings/model/cls2004ListaProp.h"
#include "listings/model/cls2004ListaSeccao.h"
#include "platform/grid/GridLayout.h"

namespace TextosDesenhador {
// The title of the designer's questions.
inline const QString TituloEditor = QStringLiteral("Valdrakoni - Editor Listagens v3.01.0001");
inline const QString Caption = QStringLiteral("Editor de Listagens Configuráveis v3.1.01");
inline const QString ErroLer = QStringLiteral("Erro ao ler definições");
inline const QString FalhaSQL = QStringLiteral("FALHA NO EXECUÇÃO DO COMANDO SQL");
inline const QString DesenhoNaoLido =
    QStringLiteral("O desenho guardado da listagem não foi lido: a listagem mantém-no tal como está.\r"
                   "Para o substituir, crie um mapa novo ou abra um ficheiro de listagem.");
} // namespace TextosDesenhador

// What tells the page designer from the earlier designer that it succeeds: both are this one state and
// this one window, set up by these options.
struct OpcoesDesenhador {
  QString caption = TextosDesenhador::Caption;             // the window's; also the title of its
                                                           // "not recognised" message
  QString tituloMensagens = TextosDesenhador::TituloEditor;  // the title of its questions
  bool codigosBarras = true;        // barcode objects, the page break of an object, the "Barras" tab
  bool menuMais = true;             // the toolbar's MAIS drop-down (vertical text, contour, colours,
                                    // duplication)
  bool ajuda = true;                // the help menu and the help buttons
  bool encostarNoMenu = true;       // the "&Encostar Campos" items close the gaps (else they do nothing)
  bool tipoNoCabecalho = true;      // a header write marks the listing as a page design of the
                                    // current version
  bool tecladoAltera = false;       // the keyboard's moves and sizes mark the design as changed
  bool setasAnteriores = false;     // the arrows on the object list: a shrink limited by the current
                                    // object alone, Left always consumed, the other arrows only when
                                    // they changed an object
  bool propMarcaMenu = true;        // the toolbar's PROP ticks "&Propriedades do Campo" with the pane
  bool letraCanceladaAltera = false;  // "FONTE" cancelled still marks the design as changed
  bool recusarDimensoes = false;    // the field pane refuses a negative width or height and a
                                    // rotation beyond 16 bits
  bool locaisPorZona = false;       // "(Local)" names the zone (header, line, footer), not the section
  bool paineisAcoplaveis = false;   // the panes are dragged along the bar under the title row
  QStringList separadoresCampo{QStringLiteral("Geral"), QStringLiteral("Dimensões"), QStringLiteral("Formato"),
                               QStringLiteral("Avançadas")};

  static OpcoesDesenhador Actual() { return {}; }
  static OpcoesDesenhador Anterior();
};

// The header tab "&Outros", the page tab "&Página" and the title box, as the window shows them.
class CamposSQL;
class QWidget;

struct PainelCabecalho {
  double numero = 0;          // EcrNum
  QString referente, subGrupo, nomeMenu, versao;  // EcrProp(0) to EcrProp(3)
  int menu = 0, ecra = 0;     // positions in EcrMenu and EcrForm
  bool ignorar = false, forca = false;  // chkAutoVer, chkAutoVerDisable
  QDate data;                 // DtProp
  QString senha;              // txtSenha (hidden)
  QString titulo;             // NomeMapa
  QString documento;          // the label Titulo
};

struct PainelPagina {
  double largura = 11000;     // EcrLargPag
  double margemSuperior = 566, margemEsquerda = 566, margemInferior = 566;
  int orientacao = 0;         // optImp: 0 "Vertical", 1 "Horizontal"
};

// The controls of the section tabs "&Secção", "&Colunas" and "&Grupo".
struct PainelSeccao {
  double altura = 0;
  int saltoPagina = 0;
  bool podeCrescer = false, visivel = false, colunas = false;
  double numColunas = 0;
  int dirColunas = 0;
  double espColunas = 0;
  int novaColuna = 0;
  QString campo;
  bool manterJunto = false;
  int juntoCom = 0, repetir = 0;
  bool seguido = false;
};

// Which tabs and controls of the section pane a section allows. `mudar*` false: the control keeps
// the state it had.
struct HabilitacaoSeccao {
  bool separadoresColunasGrupo = false;  // tabs "&Colunas" and "&Grupo" shown
  bool saltoPagina = false;
  bool mudarColunas = false, numColunas = false;   // NumColunas, DirColunas, EspColunas
  bool mudarFazColunas = false, fazColunas = false;  // Colunas
  bool mudarNovaColuna = false, novaColuna = false;  // newColumn, ManterJunto
  bool mudarGrupo = false, grupo = false;            // SecListaCampos, JuntoCom, Repetir, Seguido
};
HabilitacaoSeccao HabilitarSeccao(int seccao);

// Empties a design grid before it receives a design: structure, columns, format styles (pictures
// included), groups and sort keys.
void EsvaziarGrelha(qx::grid::GridLayout& grelha);

// The field property pane's controls.
struct PainelCampo {
  short posicao = 0, tipo = 0;
  bool codBarras = false;
  bool saltoPagina = false;
  QString nome, campo, formato, texto;
  int barType = 0, visivel = 0;
  double esquerda = 0, topo = 0, largura = 0, altura = 0;
  int alignHoriz = 0, alignVert = 0;
  double rotacao = 0;
  int posBar = 0;
  bool transparente = false, contorno = false, linha = false;
  qx::grid::OleColor corFundo = 0xFFFFFF, cor = 0;
  qx::grid::FontSpec letra;
  bool imagem = false, ajusta = false;
  int totaisFuncao = 0, totaisGrupo = 0, totaisResumo = 0, totaisTipo = 0;
  bool especial = false;
  QString textoSQL;
  bool extenso = false;
  bool c128User = false, c39Ascii = false, checkDigit = false, matchFrame = false, showDesc = false;
  double barHeight = 0, dimX = 0;
};

// One entry of the object list ListObj: its text and its check box (ticked while present).
struct EntradaObjecto {
  QString texto;
  bool marcada = true;
};

class EstadoDesenho {
public:
  static constexpr float LarguraNova = 11000;
  static constexpr double Margem = 566;
  static constexpr float Passo = 30;

  explicit EstadoDesenho(SuperficieDesenho& superficie, OpcoesDesenhador opcoes = OpcoesDesenhador::Actual());
  const OpcoesDesenhador Opcoes;
  ~EstadoDesenho();

  // --- The opener's fields.
  qint32 NumListagem = 0;
  QString NomeListagem;
  bool TemListagem = false;

  // --- Window state.
  std::array<cls2004ListaSeccao, 11> Seccoes;
  std::vector<std::unique_ptr<cls2004ListaElemento>> Elementos;
  std::vector<short> OrdemObjectos;   // place p (1 to UltimoObjecto) holds an object index
  QList<short> Seleccao;              // the multi-selection in selection order (NumSeleccionados entries)
  short NumSeleccionados() const { return short(Seleccao.size()); }
  short UltimoObjecto = 0;
  short ObjectoActual = 0;
  short ObjectoMarcado = 0;
  short SeccaoActual = 1;
  bool Alterado = false;
  // The canvas holds a design the listing may take back: false once a stored design could not be
  // read whole (the canvas then holds a part of it, or nothing), until a new design is made or a
  // listing file is read whole. The listing keeps its stored design meanwhile.
  bool DesenhoDevolvivel = true;
  QString NomeFicheiro;
  float LarguraPagina = LarguraNova;
  QString ComandoSQL;
  cls2004ListaProp& PropListagem();
  qx::grid::GridLayout GridEX1;  // the window's own design grid
  // The transfer grid (the carrier of the logo window unless a test gives another).
  qx::grid::GridLayout* Transferencia = nullptr;

  std::vector<EntradaObjecto> ListObj;
  PainelCabecalho Cabecalho;
  PainelPagina Pagina;
  PainelSeccao PaneSeccao;
  PainelCampo PaneCampo;
  QStringList ListaCampos;          // the names offered by ListCampo and SecListaCampos
  int NumeroMenus = 41, NumeroEcras = 16;  // the sizes of the menu and screen lists

  // --- What the window is told (none by default).
  std::function<void()> aoMostrarSeccao;      // the section pane shows SeccaoActual again
  std::function<void()> aoMostrarCampo;       // the field pane shows PaneCampo again
  std::function<void(bool)> aoSeleccaoMultipla;  // the alignment tools on or off
  std::function<void()> aoLayout;             // the canvas is laid out again
  std::function<void()> aoListaObjectos;      // the object list changed
  std::function<void()> aoCabecalho;          // the header and page panes show their values again
  // Lists the field names of the SQL (the designer's field list); none: the list is emptied.
  std::function<QStringList(const QString& sql, bool& ok)> listarCampos;

  // The owner of the file dialogs (the designer window).
  QWidget* Dono = nullptr;

  SuperficieDesenho& Superficie() { return m_superficie; }
  ControlosObjecto* Controlos(int n);
  cls2004ListaElemento& Elemento(int n) { return *Elementos.at(size_t(n)); }
  bool Apagado(int n);

  // --- Load and new design.
  // The window's load: sections, template, then the design waiting in the transfer grid
  // (TemListagem) or a new standard design.
  void Carregar();
  // "&Novo": false when the user kept the changed design.
  bool NovoMapa();

  // --- Sections.
  void MostrarSeccao(int i);
  void AplicarSeccao(int i);
  // The apply button: page width from the page tab, then the section, then the layout.
  void AplicarPaginaESeccao();
  // A section chosen in the list: the page width box shows the width in force again.
  void EscolherSeccao(int i);

  // --- Objects.
  void AdicionarObjecto(bool bManterSeleccao, bool bCodBarras);
  void AdicionarCampo(bool bCodBarras) { AdicionarObjecto(false, bCodBarras); }
  void AdicionarCopia() { AdicionarObjecto(true, false); }
  void MostrarObjecto(int n, bool bVisivel);
  void SeleccionarObjecto(int n);
  void AlternarSeleccao(int n);
  void TrazerParaFrente(int n);
  void EnviarParaTras(int n);
  void DescarregarCodBarras(int n) { m_superficie.removerCodigo(n); }
  // The entry's check box: deletes or restores object i (entry 0 does nothing).
  void MarcarEntrada(int i, bool marcada);
  // Ctrl+Y: deletes the current object.
  void EliminarActual();
  void ParaTras();       // "Enviar p/ &Traz"
  void ParaFrente();     // "Trazer p/ Frente"
  void DuploClique(int n);
  // A drop of object n on band i at (x, y) twips in the band; grabX/grabY the grab point in the label.
  void Largar(int n, int banda, float x, float y, float grabX, float grabY);
  void DuplicarObjectos();
  // The keyboard steps on the selection (Shift: size, Ctrl: place); dx, dy in steps of 30. False when
  // no object changed (a shrink of a current object 30 twips or less).
  bool PassoTeclado(bool tamanho, int dx, int dy);

  // --- Field pane.
  void MostrarPropriedadesCampo(bool bAlternar);
  // False (nothing changed) when the pane holds a size or rotation the options refuse.
  bool AplicarPropriedadesCampo();
  // What "(Local)" shows for a section.
  QString TextoLocal(int seccao) const;
  // The list text of an object as the pane writes it.
  QString TextoLista(int n) const;

  // --- Layout commands.
  void Alinhar(const QString& comando);   // ALLEFT ALRIGHT ALTOP ALBOTTOM SAMEW SAMEH SAMEALL CORF CORT
  void Justificar(int alinhamento);
  void AlinharTextoVertical(int v);
  void DefinirContorno(int v);
  void Encostar(bool horizontal);
  // "FONTE": the swatch's new font given to every selected object.
  void FormatarLetra(const qx::grid::FontSpec& letra);
  void InserirEmpresa(const QString& chave, const QString& texto);
  void InserirTotalizador(int nTipo);
  void CriarCabecalhoPadrao();

  // --- Header.
  void PrepararPaineis();
  bool LerPropriedadesListagem();
  bool GuardarPropriedadesListagem();
  bool GuardarPropriedadesListagem(qx::grid::GridLayout& propria, qx::grid::GridLayout& transferencia);
  void NovaListagem();
  static void CopiarImagens(const qx::grid::GridLayout& de, qx::grid::GridLayout& para);
  void CopiarImagensParaGestor() { CopiarImagens(GridEX1, *Transferencia); }
  void CopiarImagensDoGestor() { CopiarImagens(*Transferencia, GridEX1); }
  // Filter flags: ticking one unticks the other.
  void MarcarIgnorar(bool v);
  void MarcarForca(bool v);

  // --- Writing.
  // Writes the design into the transfer grid. False (the error window shown, the transfer grid and
  // the own grid as they were) when it could not be written.
  bool GuardarParaGestor();
  // Writes the design into the own grid and saves it as a listing file; false when nothing was
  // saved (cancelled or failed).
  bool GuardarFicheiro(bool bPerguntar);
  // Writes sections and objects into a grid (after its header); the pictures of data-field picture
  // objects only with `imagensDeCampos`.
  void EscreverDesenho(qx::grid::GridLayout& grelha, bool imagensDeCampos);

  // --- Reading.
  bool CarregarDaGrelha() { return LerDesenho(QString()); }
  // "&Abrir": false when nothing was read.
  bool AbrirFicheiro();
  // Reads the design of the file (empty: the transfer grid); false when it was not read (the error
  // window shown; canvas and state as they were when the source failed its check). A grid holding
  // only a listing header (a listing the catalogue has just made) is read as a new design under
  // that header: the standard page header and footer in new sections.
  bool LerDesenho(const QString& sFicheiro);
  // Fills the field lists from ComandoSQL.
  void CarregarCamposSQL();

private:
  void criarBase();
  // The eleven sections and the page as a new design has them, section 1 current.
  void seccoesNovas();
  void esvaziarCanvas();
  void lerSeccoesEObjectos();
  void lerObjecto(int coluna);
  void reporSeleccao();
  void preencherPainelCampo();
  void marcarFerramentas(bool v) {
    if (aoSeleccaoMultipla) aoSeleccaoMultipla(v);
  }
  void listaMudou() {
    if (aoListaObjectos) aoListaObjectos();
  }
  void layout() {
    if (aoLayout) aoLayout();
  }
  // The grid is checked whole before anything of the canvas changes: sections E1 to E11, objects
  // E12 on, each with its style, orientations 0 or 1, object sections 0 to 10.
  static void VerificarDesenho(const qx::grid::GridLayout& grelha);

  SuperficieDesenho& m_superficie;
  std::unique_ptr<::CamposSQL> m_campos;
  std::vector<ControlosObjecto*> m_controlos;
  std::unique_ptr<cls2004ListaProp> m_prop;
  Cls2004ListaObjecto ObjectoGrelha;
  cls2004ListaObjSeccao SeccaoGrelha;
};
