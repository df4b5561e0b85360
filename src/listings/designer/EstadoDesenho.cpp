/*
 * Keeps a listing design in memory while it is edited and carries changes between the panes, the
 * elements and the controls on the drawing surface. Carregar has to run first, as it makes object
 * 0, the base whose properties new objects copy. An object's number is its index in Elementos,
 * m_controlos and ListObj alike, so deleting an object only hides it and the numbers stay in step.
 * The panes are plain copies: showing fills them from the current element or section, and applying
 * writes them back.
 */
#include "listings/designer/EstadoDesenho.h"

#include <cmath>

#include "common/QX2004RotinasBase_Mensagens.h"
#include "listings/designer/AlinhamentoObjectos.h"
#include "listings/designer/CamposSQL.h"
#include "platform/grid/Carrier.h"

namespace {

// OLE colours hold red in the low byte, so 255 is full red.
constexpr qx::grid::OleColor Vermelho = 255;
constexpr qx::grid::OleColor Preto = 0;

// Whole number, a half to the even neighbour (the runtime's CInt).
short Inteiro(double v) { return short(std::nearbyint(v)); }

} // namespace

// Tells which settings are open for section s, expected in 0 to 10 and not checked. Sections 0, 1,
// 9 and 10 get no column settings, and of these only 0 and 10 get the page break. For the rest,
// numColunas is for section 5 alone, fazColunas for the others, and grupo for 2 to 4: section 3
// gets fazColunas and grupo, section 7 fazColunas without grupo.
HabilitacaoSeccao HabilitarSeccao(int s) {
  HabilitacaoSeccao h;
  if (s == 0 || s == 10 || s == 1 || s == 9) {
    h.saltoPagina = s == 0 || s == 10;
    return h;
  }
  h.separadoresColunasGrupo = true;
  h.saltoPagina = true;
  h.mudarColunas = h.mudarFazColunas = h.mudarNovaColuna = h.mudarGrupo = true;
  h.numColunas = s == 5;
  h.fazColunas = s != 5;
  h.novaColuna = true;
  h.grupo = s >= 2 && s <= 4;
  return h;
}

// Several of these options change how methods below behave: recusarDimensoes makes
// AplicarPropriedadesCampo refuse bad sizes, locaisPorZona cuts TextoLocal down to three names,
// tecladoAltera lets PassoTeclado mark the design as changed, and setasAnteriores loosens its
// shrink limit. An option not set here keeps its default.
OpcoesDesenhador OpcoesDesenhador::Anterior() {
  OpcoesDesenhador o;
  o.caption = QStringLiteral("Editor de Listagens Configuráveis");
  o.tituloMensagens = QStringLiteral("Valdrakoni - Editor Listagens v2.02.0002");
  o.codigosBarras = false;
  o.menuMais = false;
  o.ajuda = false;
  o.encostarNoMenu = false;
  o.tipoNoCabecalho = false;
  o.tecladoAltera = true;
  o.setasAnteriores = true;
  o.propMarcaMenu = false;
  o.letraCanceladaAltera = true;
  o.recusarDimensoes = true;
  o.locaisPorZona = true;
  o.paineisAcoplaveis = true;
  o.separadoresCampo = QStringList{QStringLiteral("Ca&mpo"), QStringLiteral("&Dimensões"), QStringLiteral("F&ormato"),
                                   QStringLiteral("Ava&nçado")};
  return o;
}

EstadoDesenho::EstadoDesenho(SuperficieDesenho& superficie, OpcoesDesenhador opcoes)
    : Opcoes(std::move(opcoes)), Transferencia(&qx::grid::CarrierLayout()), m_superficie(superficie) {
  // Ties each of the eleven sections to its band of the surface before any section is set up.
  for (int i = 0; i <= 10; ++i) Seccoes[size_t(i)].setObjecto(m_superficie.banda(i));
  Cabecalho.data = QDate::currentDate();
}

EstadoDesenho::~EstadoDesenho() = default;

cls2004ListaProp& EstadoDesenho::PropListagem() {
  // Made on first use, so a caller gets a valid reference even before a listing is loaded.
  if (!m_prop) m_prop = std::make_unique<cls2004ListaProp>();
  return *m_prop;
}

ControlosObjecto* EstadoDesenho::Controlos(int n) {
  // Object 0 is the surface's base, and its place in m_controlos holds only nullptr. A number out
  // of range gives nullptr.
  if (n == 0) return m_superficie.base();
  return n > 0 && size_t(n) < m_controlos.size() ? m_controlos[size_t(n)] : nullptr;
}

// A deleted object is one whose frame is hidden; its element and its number are still there.
bool EstadoDesenho::Apagado(int n) {
  ControlosObjecto* c = Controlos(n);
  return !c || !c->formaVisivel();
}

// --- load and new design

void EstadoDesenho::criarBase() {
  // The base starts with its label, frame and picture hidden and carries the defaults that
  // AdicionarObjecto copies to each new object. SeccaoActual must be set already, as the base
  // takes it for its position.
  ControlosObjecto* b = m_superficie.base();
  IControloEtiqueta* et = b->etiqueta();
  et->setLeft(30);
  et->setTop(30);
  b->setEtiquetaVisivel(false);
  et->setCaption(QStringLiteral("Base"));
  qx::grid::FontSpec letra = et->Font();
  letra.name = QStringLiteral("Arial");
  et->setFont(letra);
  for (IControloRectangulo* c : {static_cast<IControloRectangulo*>(b->forma()), static_cast<IControloRectangulo*>(b->imagem())}) {
    c->setLeft(et->Left());
    c->setTop(et->Top());
    c->setWidth(et->Width());
    c->setHeight(et->Height());
  }
  b->setFormaVisivel(false);
  b->imagem()->setVisible(false);
  b->forma()->setTag(QStringLiteral("Base"));

  auto e = std::make_unique<cls2004ListaElemento>();
  e->setObjecto(et);
  e->setBordas(b->forma());
  e->setImagem(b->imagem());
  e->setAjustaImagem(false);
  e->setTemImagem(false);
  e->setTransparente(true);
  e->setCampo(QStringLiteral("0"));
  e->setVisivel(0);
  e->setLetra(et->Font());
  e->setPosicao(SeccaoActual);
  // Elementos, m_controlos and OrdemObjectos restart together, each with one entry for the base.
  Elementos.clear();
  Elementos.push_back(std::move(e));
  m_controlos.assign(1, nullptr);
  OrdemObjectos.assign(1, 0);
}

void EstadoDesenho::PrepararPaineis() {
  // The tab captions and the menu and screen lists are the window's; the field list's processor is
  // made when it runs.
}

void EstadoDesenho::seccoesNovas() {
  for (int i = 0; i <= 10; ++i) Seccoes[size_t(i)].Incializa();
  // The width in force is set before EscolherSeccao, which copies it to Pagina.largura.
  LarguraPagina = LarguraNova;
  Pagina.margemSuperior = Pagina.margemEsquerda = Pagina.margemInferior = Margem;
  layout();
  EscolherSeccao(1);
}

void EstadoDesenho::Carregar() {
  PrepararPaineis();
  // The order matters: seccoesNovas selects section 1, criarBase places the base in it, and only
  // then can the field pane show object 0.
  seccoesNovas();
  UltimoObjecto = 0;
  ListObj.assign(1, EntradaObjecto{QStringLiteral("<Base>"), true});
  ObjectoMarcado = 0;
  criarBase();
  ObjectoActual = 0;
  MostrarPropriedadesCampo(false);
  reporSeleccao();
  // An existing listing is read from the grid, and DesenhoDevolvivel takes the outcome of that
  // reading; for a new listing it is simply true.
  if (TemListagem) {
    DesenhoDevolvivel = CarregarDaGrelha();
    Cabecalho.numero = NumListagem;
  } else {
    CriarCabecalhoPadrao();
    NovaListagem();
    DesenhoDevolvivel = true;
  }
  listaMudou();
  if (aoCabecalho) aoCabecalho();
  // Cleared last, because adding objects sets it and a freshly loaded design counts as unchanged.
  Alterado = false;
}

void EstadoDesenho::esvaziarCanvas() {
  // Starts at 1 because the base stays. The controls leave the surface while m_controlos still
  // tells how many there are.
  for (size_t n = 1; n < m_controlos.size(); ++n) {
    m_superficie.removerCodigo(int(n));
    m_superficie.removerObjecto(int(n));
  }
  m_controlos.resize(std::min<size_t>(m_controlos.size(), 1));
  if (Elementos.size() > 1) Elementos.resize(1);
  OrdemObjectos.assign(1, 0);
  ObjectoMarcado = 0;
  ListObj.assign(1, EntradaObjecto{QStringLiteral("<Base>"), true});
  UltimoObjecto = 0;
  Seleccao.clear();
  if (ObjectoActual != 0) ObjectoActual = 0;
}

bool EstadoDesenho::NovoMapa() {
  // The question comes only for a changed design, and a refusal returns before anything is
  // touched.
  if (Alterado && !QX2004RotinasBase::MsgBox(QStringLiteral("Ignora as alterações efectuadas no Mapa."), 4, 1,
                                             Opcoes.tituloMensagens))
    return false;
  NomeFicheiro.clear();
  // The canvas is emptied before Carregar, whose criarBase would otherwise forget the controls
  // without removing them from the surface. Clearing TemListagem then makes Carregar take the path
  // for a new listing.
  esvaziarCanvas();
  Cabecalho.documento = QStringLiteral("Novo Mapa");
  NomeListagem = QStringLiteral("<Nome da Listagem>");
  TemListagem = false;
  Carregar();
  layout();
  ObjectoActual = 0;
  return true;
}

// --- sections

void EstadoDesenho::MostrarSeccao(int i) {
  // Fills the section pane and leaves the section itself alone. SeccaoActual also decides where
  // AdicionarObjecto puts the next object. A number outside 0 to 10 is ignored.
  if (i < 0 || i > 10) return;
  // The section list's choice, by the user or by code, shows the page width in force again.
  Pagina.largura = LarguraPagina;
  SeccaoActual = short(i);
  const cls2004ListaSeccao& s = Seccoes[size_t(i)];
  PainelSeccao& p = PaneSeccao;
  p.podeCrescer = s.PodeCrescer();
  p.visivel = s.Visivel();
  p.colunas = s.Colunas();
  p.manterJunto = s.ManterJunto();
  p.seguido = s.Seguidos();
  p.altura = s.Altura();
  p.numColunas = s.NumeroColunas();
  p.espColunas = s.EspacoColunas();
  p.saltoPagina = s.SaltoPagina();
  p.dirColunas = s.DireccaoColunas();
  p.novaColuna = s.SaltoColuna();
  p.juntoCom = s.GrupoJunto();
  p.repetir = s.Repetir();
  p.campo = s.campo();
  if (aoMostrarSeccao) aoMostrarSeccao();
}

void EstadoDesenho::EscolherSeccao(int i) { MostrarSeccao(i); }

void EstadoDesenho::AplicarSeccao(int i) {
  if (i < 0 || i > 10) return;
  // The pane's values go to section i whichever section the pane was filled from, so i should be
  // the section last shown.
  cls2004ListaSeccao& s = Seccoes[size_t(i)];
  const PainelSeccao& p = PaneSeccao;
  s.setPodeCrescer(p.podeCrescer);
  s.setAltura(float(p.altura));
  s.setSaltoPagina(short(p.saltoPagina));
  s.setVisivel(p.visivel);
  // Sections pair up around section 5 and share their visibility: hiding 2 also hides 8, while 5
  // pairs with itself.
  Seccoes[size_t(10 - i)].setVisivel(s.Visivel());
  s.setColunas(p.colunas);
  s.setNumeroColunas(Inteiro(p.numColunas));
  s.setDireccaoColunas(short(p.dirColunas));
  s.setEspacoColunas(float(p.espColunas));
  s.setSaltoColuna(short(p.novaColuna));
  s.setCampo(p.campo);
  s.setManterJunto(p.manterJunto);
  s.setGrupoJunto(short(p.juntoCom));
  s.setRepetir(short(p.repetir));
  s.setSeguidos(p.seguido);
  Alterado = true;
}

void EstadoDesenho::AplicarPaginaESeccao() {
  // The typed width becomes the one in force first; until then, the next MostrarSeccao would put
  // the old width back in the pane.
  LarguraPagina = float(Pagina.largura);
  AplicarSeccao(SeccaoActual);
  layout();
}

// --- objects

QString EstadoDesenho::TextoLocal(int seccao) const {
  // With locaisPorZona, sections 0 to 4 share one name, 5 has its own, and 6 to 10 share another.
  if (!Opcoes.locaisPorZona) return cls2004ListaSeccao::NomeSeccao(seccao);
  if (seccao < 5) return QStringLiteral("Cabeçalho");
  return seccao == 5 ? QStringLiteral("Linha") : QStringLiteral("Roda-Pé");
}

QString EstadoDesenho::TextoLista(int n) const {
  // A field shows in brackets, so the field TOTAL gives (TOTAL); pictures and labels show the
  // object's name followed by their kind. A number without an element makes at throw.
  const cls2004ListaElemento& e = *Elementos.at(size_t(n));
  if (e.Tipo() == cls2004ListaElemento::TipoImagem) return e.nome() + QStringLiteral("(Imagem)");
  if (e.Tipo() == cls2004ListaElemento::TipoCampo) return QStringLiteral("(") + e.campo() + QStringLiteral(")");
  return e.nome() + QStringLiteral("(Etiqueta)");
}

// Adds one entry each to Elementos, OrdemObjectos, m_controlos and ListObj, so the four lists stay
// the same length; the first object after the base is number 1. A refused barcode leaves before
// any of them grows.
void EstadoDesenho::AdicionarObjecto(bool bManterSeleccao, bool bCodBarras) {
  if (bCodBarras && SeccaoActual != 5) {
    QX2004RotinasBase::MostrarMensagem(QStringLiteral("Este tipo de campo só pode ser adiccionado nos detalhes"),
                                       QX2004RotinasBase::TituloEmpresa, 1, 0, nullptr);
    return;
  }
  const short n = short(UltimoObjecto + 1);
  UltimoObjecto = n;
  Elementos.push_back(std::make_unique<cls2004ListaElemento>());
  OrdemObjectos.push_back(n);
  ControlosObjecto* c = m_superficie.criarObjecto(n, SeccaoActual, bCodBarras);
  m_controlos.push_back(c);
  // A new object comes last in OrdemObjectos, which is the front, so its place equals its number
  // at this point.
  c->setLugar(n);
  cls2004ListaElemento& e = *Elementos.back();
  cls2004ListaElemento& base = *Elementos.front();
  IControloEtiqueta* baseEt = m_superficie.base()->etiqueta();
  e.setObjecto(c->etiqueta());
  e.setBordas(c->forma());
  e.setImagem(c->imagem());
  e.setEtiqueta(c->codigo());
  e.setPosicao(SeccaoActual);

  // Place and font come from the base's label, so a new object starts where the base lies.
  IControloEtiqueta* et = c->etiqueta();
  et->setLeft(baseEt->Left());
  et->setTop(baseEt->Top());
  c->setEtiquetaVisivel(true);
  qx::grid::FontSpec letra = et->Font();
  const qx::grid::FontSpec letraBase = baseEt->Font();
  letra.name = letraBase.name;
  letra.setSize(letraBase.size);
  letra.setBold(letraBase.bold);
  letra.italic = letraBase.italic;
  et->setFont(letra);
  const QString nome = QStringLiteral("Campo") + QString::number(n);
  et->setCaption(nome);
  c->imagem()->setVisible(false);
  c->setFormaVisivel(true);

  e.setAjustaImagem(base.AjustaImagem());
  e.setTemImagem(base.TemImagem());
  e.setCampo(QString());
  e.setVisivel(base.Visivel());
  e.setLetra(et->Font());
  e.setAlignHoriz(base.alignHoriz());
  e.setAlignVert(base.alignVert());
  e.setCor(base.Cor());
  e.setCorFundo(base.CorFundo());
  e.setFormato(base.Formato());
  e.setTemBorders(base.TemBorders());
  e.setTotaisFuncao(base.TotaisFuncao());
  e.setTotaisGrupo(base.TotaisGrupo());
  e.setTotaisResumo(base.TotaisResumo());
  e.setTotaisTipo(base.TotaisTipo());
  e.setLinha(base.Linha());
  e.setNome(nome);
  e.setTexto(nome);
  for (IControloRectangulo* r : {static_cast<IControloRectangulo*>(c->forma()), static_cast<IControloRectangulo*>(c->imagem()),
                                 static_cast<IControloRectangulo*>(c->codigo())}) {
    // The barcode control can be missing. The parts that exist all take the label's rectangle, so
    // that they cover one another exactly.
    if (!r) continue;
    r->setLeft(et->Left());
    r->setTop(et->Top());
    r->setWidth(et->Width());
    r->setHeight(et->Height());
  }

  QString texto;
  if (bCodBarras) texto = e.nome().trimmed() + QStringLiteral("(Cod.Barra)");
  else if (e.TemImagem()) texto = e.nome().trimmed() + QStringLiteral("(Imagem)");
  else if (!e.campo().trimmed().isEmpty()) texto = QStringLiteral("(") + e.campo() + QStringLiteral(")");
  else texto = e.nome().trimmed() + QStringLiteral("(Etiqueta)");
  ListObj.push_back(EntradaObjecto{texto, true});

  if (bCodBarras) {
    c->setEtiquetaVisivel(false);
    c->setCodigoVisivel(true);
    e.setTemBorders(false);
    // SeleccionarObjecto puts CorFundo back when a barcode loses its red mark, so the band's
    // colour is stored here for it to return to.
    e.setCorFundo(m_superficie.corFundoBanda(SeccaoActual));
    // A barcode starts twice as high and half as wide as it was. The width is rounded first and
    // then halved in whole numbers, so 1215 becomes 607.
    e.setAltura(e.Altura() * 2);
    e.setLargura(float(int(std::lround(e.Largura())) / 2));
    e.setC128User(false);
    e.setC39Ascii(false);
    e.setBarType(2);
    e.setDimX(0.254f);
    e.setMatchFrame(true);
    e.setShowDesc(false);
    e.setCheckDigit(true);
    e.setPosBar(0);
    e.setTexto(QStringLiteral("0101"));
    e.setAlignHoriz(2);
    e.setAlignVert(1);
    e.setCor(e.Cor());
    e.setLetra(e.Letra());
  } else {
    c->setEtiquetaVisivel(true);
  }

  // DuplicarObjectos passes true: its copies get a black frame, and the originals stay selected.
  if (bManterSeleccao) c->setCorForma(Preto);
  else SeleccionarObjecto(n);
  c->trazerParaFrente();
  Alterado = true;
  ObjectoActual = n;
  listaMudou();
}

void EstadoDesenho::MostrarObjecto(int n, bool bVisivel) {
  ControlosObjecto* c = Controlos(n);
  if (!c) return;
  cls2004ListaElemento& e = Elemento(n);
  // Label and barcode exclude each other: the one the object uses follows bVisivel, and the label
  // stays hidden under a barcode. The picture shows only when the element has one.
  c->imagem()->setVisible(bVisivel && e.TemImagem());
  c->setEtiquetaVisivel(bVisivel && !e.EtiquetaAssociada());
  if (e.EtiquetaAssociada()) c->setCodigoVisivel(bVisivel);
  c->setFormaVisivel(bVisivel);
  c->trazerParaFrente();
}

// Marks one object and unmarks what was marked before. A single mark lives in ObjectoMarcado with
// Seleccao empty, a multiple one in Seleccao, so methods that go through Seleccao find it empty
// after a plain selection.
void EstadoDesenho::SeleccionarObjecto(int n) {
  auto desmarcar = [this](int k) {
    ControlosObjecto* c = Controlos(k);
    if (!c) return;
    c->setCorForma(Preto);
    if (c->codigo()) c->codigo()->setBackColor(Elemento(k).CorFundo());
  };
  if (Seleccao.isEmpty()) {
    if (ObjectoMarcado != 0) desmarcar(ObjectoMarcado);
  } else {
    for (short k : Seleccao) desmarcar(k);
  }
  if (ControlosObjecto* c = Controlos(n)) {
    c->setCorForma(Vermelho);
    // The barcode control covers the frame: its background shows the selection.
    if (c->codigo()) c->codigo()->setBackColor(Vermelho);
  }
  ObjectoMarcado = short(n);
  Seleccao.clear();
  marcarFerramentas(false);
}

// Adds n to the multiple selection and never takes it out: an object already there moves to the
// end, so {2, 5, 7} with 5 becomes {2, 7, 5}. The first call starts the list with n alone and
// drops the earlier single mark.
void EstadoDesenho::AlternarSeleccao(int n) {
  if (Seleccao.isEmpty()) {
    SeleccionarObjecto(n);
    Seleccao = {short(n)};
  } else {
    const qsizetype i = Seleccao.indexOf(short(n));
    if (i >= 0) Seleccao.remove(i);
    Seleccao.append(short(n));
  }
  if (ControlosObjecto* c = Controlos(n)) {
    c->setCorForma(Vermelho);
    if (c->codigo()) c->codigo()->setBackColor(Vermelho);
  }
  marcarFerramentas(true);
}

// OrdemObjectos lists object numbers from back to front, and a control's lugar is its index there,
// so both must change together. The objects ahead of n move back one place: {0, 1, 2, 3} with n =
// 1 becomes {0, 2, 3, 1}. Only the stored order changes here; callers restack the control on the
// surface themselves.
void EstadoDesenho::TrazerParaFrente(int n) {
  ControlosObjecto* c = Controlos(n);
  const int p = c ? c->lugar() : 0;
  if (p < 1) return;
  for (int q = p + 1; q <= UltimoObjecto; ++q) {
    OrdemObjectos[size_t(q - 1)] = OrdemObjectos[size_t(q)];
    Controlos(OrdemObjectos[size_t(q - 1)])->setLugar(q - 1);
  }
  OrdemObjectos[size_t(UltimoObjecto)] = short(n);
  c->setLugar(UltimoObjecto);
  Alterado = true;
}

void EstadoDesenho::EnviarParaTras(int n) {
  ControlosObjecto* c = Controlos(n);
  const int p = c ? c->lugar() : 0;
  if (p < 1) return;
  // Runs downwards so that each entry is copied before it is overwritten: {0, 1, 2, 3} with n = 3
  // becomes {0, 3, 1, 2}. Place 1 is the rearmost, since 0 belongs to the base.
  for (int q = p - 1; q >= 1; --q) {
    OrdemObjectos[size_t(q + 1)] = OrdemObjectos[size_t(q)];
    Controlos(OrdemObjectos[size_t(q + 1)])->setLugar(q + 1);
  }
  OrdemObjectos[1] = short(n);
  c->setLugar(1);
  Alterado = true;
}

void EstadoDesenho::MarcarEntrada(int i, bool marcada) {
  if (i < 0 || size_t(i) >= ListObj.size()) return;
  ListObj[size_t(i)].marcada = marcada;
  // The base has an entry in the list but is not shown or hidden through it.
  if (i != 0) MostrarObjecto(i, marcada);
  listaMudou();
}

void EstadoDesenho::EliminarActual() {
  // Deleting only hides: the element and its number stay, and marking the entry again through
  // MarcarEntrada brings the object back.
  MostrarObjecto(ObjectoActual, false);
  MarcarEntrada(ObjectoActual, false);
}

void EstadoDesenho::ParaTras() {
  if (ControlosObjecto* c = Controlos(ObjectoActual)) c->enviarParaTras();
  EnviarParaTras(ObjectoActual);
}

void EstadoDesenho::ParaFrente() {
  if (ObjectoActual > 0) DuploClique(ObjectoActual);
}

void EstadoDesenho::DuploClique(int n) {
  // The control on the surface and the stored order both move to the front. The pane call then
  // makes n the single selection and drops a multiple one.
  if (ControlosObjecto* c = Controlos(n)) c->trazerParaFrente();
  ObjectoActual = short(n);
  TrazerParaFrente(n);
  MostrarPropriedadesCampo(false);
}

void EstadoDesenho::Largar(int n, int banda, float x, float y, float grabX, float grabY) {
  ControlosObjecto* c = Controlos(n);
  if (!c || n == 0 || banda < 0 || banda > 10) return;
  cls2004ListaElemento& e = Elemento(n);
  c->colocarNaBanda(banda);
  // The offset at which the object was grabbed is taken off the drop point: x = 500 with grabX =
  // 120 puts the left edge at 380.
  e.setEsquerda(x - grabX);
  e.setTopo(y - grabY);
  if (!e.EtiquetaAssociada()) c->setEtiquetaVisivel(true);
  c->trazerParaFrente();
  // Set before the pane is refreshed, because MostrarPropriedadesCampo switches to the section
  // that Posicao names.
  e.setPosicao(short(banda));
  ObjectoActual = short(n);
  MostrarPropriedadesCampo(false);
  Alterado = true;
}

void EstadoDesenho::DuplicarObjectos() {
  // The loop runs over its own copy of the list, so a change to Seleccao cannot disturb it.
  const QList<short> origem = Seleccao;
  for (short o : origem) {
    // This reference stays valid while AdicionarObjecto makes Elementos grow, because the vector
    // holds pointers and the elements themselves do not move.
    cls2004ListaElemento& src = Elemento(o);
    const bool codigo = src.EtiquetaAssociada();
    // A barcode's copy is a barcode too, and barcodes lie in the detail band only.
    const short seccao = SeccaoActual;
    // AdicionarObjecto refuses a barcode outside section 5, so the section is switched for the
    // call and put back after it. Other copies land in the current section, whatever section their
    // source is in.
    if (codigo) SeccaoActual = 5;
    AdicionarObjecto(true, codigo);
    SeccaoActual = seccao;
    const short c = UltimoObjecto;
    cls2004ListaElemento& e = Elemento(c);
    ControlosObjecto* ct = Controlos(c);
    // The copy keeps the name AdicionarObjecto gave it, such as Campo4; its text, field, look and
    // barcode settings come from the source.
    e.setBarHeight(src.BarHeight());
    e.setDimX(src.DimX());
    e.setMatchFrame(src.MatchFrame());
    e.setC128User(src.C128User());
    e.setC39Ascii(src.C39Ascii());
    e.setCheckDigit(src.CheckDigit());
    e.setShowDesc(src.ShowDesc());
    e.setPosBar(src.PosBar());
    e.setBarType(src.BarType());
    e.setEsquerda(src.Esquerda());
    e.setTopo(src.Topo());
    e.setLargura(src.Largura());
    e.setAltura(src.Altura());
    e.setRotacao(src.Rotacao());
    e.setSaltoPagina(src.SaltoPagina());
    e.setTexto(src.Texto());
    e.setFormato(src.Formato());
    e.setAlignHoriz(src.alignHoriz());
    e.setAlignVert(src.alignVert());
    e.setTemBorders(src.TemBorders());
    e.setTransparente(src.Transparente());
    e.setCor(src.Cor());
    e.setCorFundo(src.CorFundo());
    e.setLetra(src.Letra());
    e.setCampo(src.campo());
    e.setVisivel(src.Visivel());
    e.setAjustaImagem(src.AjustaImagem());
    e.setTextoSQL(src.TextoSQL());
    e.setEspecial(src.Especial());
    e.setExtenso(src.Extenso());
    // A picture's copy shows the same picture.
    if (src.Tipo() == cls2004ListaElemento::TipoImagem) {
      ct->imagem()->setPicture(Controlos(o)->imagem()->Picture());
      e.setTemImagem(true);
    }
    if (codigo) {
      ct->setEtiquetaVisivel(false);
      ct->imagem()->setVisible(false);
      ListObj[size_t(c)].texto = e.nome().trimmed() + QStringLiteral("(Cod.Barra)");
    } else if (e.Tipo() == cls2004ListaElemento::TipoImagem) {
      ct->imagem()->setVisible(true);
      ListObj[size_t(c)].texto = e.nome() + QStringLiteral("(Imagem)");
    } else {
      ct->imagem()->setVisible(false);
      ListObj[size_t(c)].texto = TextoLista(c);
    }
    e.setTotaisFuncao(src.TotaisFuncao());
    e.setTotaisGrupo(src.TotaisGrupo());
    e.setTotaisResumo(src.TotaisResumo());
    e.setTotaisTipo(src.TotaisTipo());
    e.setLinha(src.Linha());
    // The copy goes right below its source: top 300 and height 240 give 540.
    e.setTopo(e.Topo() + e.Altura());
  }
  // The last copy is now the current object, and this call adds it to the end of the selection.
  if (!origem.isEmpty()) MostrarPropriedadesCampo(true);
  Alterado = true;
  listaMudou();
}

bool EstadoDesenho::PassoTeclado(bool tamanho, int dx, int dy) {
  enum Membro { Esquerda, Topo, Largura, Altura };
  // One measure changes per call, and dx wins when both steps are given: tamanho with dx = -1
  // takes Passo off the width.
  const Membro m = tamanho ? (dx != 0 ? Largura : Altura) : (dx != 0 ? Esquerda : Topo);
  const float delta = Passo * float(dx != 0 ? dx : dy);
  const bool encolher = tamanho && delta < 0;
  auto ler = [m](cls2004ListaElemento& e) {
    switch (m) {
    case Esquerda: return e.Esquerda();
    case Topo: return e.Topo();
    case Largura: return e.Largura();
    default: return e.Altura();
    }
  };
  auto escrever = [m](cls2004ListaElemento& e, float v) {
    switch (m) {
    case Esquerda: e.setEsquerda(v); break;
    case Topo: e.setTopo(v); break;
    case Largura: e.setLargura(v); break;
    default: e.setAltura(v); break;
    }
  };
  if (size_t(ObjectoActual) >= Elementos.size()) return false;
  cls2004ListaElemento& actual = Elemento(ObjectoActual);
  // Refused before anything changes, so the current object's size stays above zero: at exactly
  // Passo the step is not taken, while one and a half Passo still shrinks to half.
  if (encolher && ler(actual) <= Passo) return false;
  escrever(actual, ler(actual) + delta);
  switch (m) {
  case Esquerda: PaneCampo.esquerda = actual.Esquerda(); break;
  case Topo: PaneCampo.topo = actual.Topo(); break;
  case Largura: PaneCampo.largura = actual.Largura(); break;
  default: PaneCampo.altura = actual.Altura(); break;
  }
  // The last entry is left out because MostrarPropriedadesCampo(true) puts the current object
  // there, and that one has been moved above. The test inside the loop covers the current object
  // standing elsewhere in the list.
  for (qsizetype i = 0; i + 1 < Seleccao.size(); ++i) {
    const short k = Seleccao[i];
    if (k == ObjectoActual) continue;
    cls2004ListaElemento& e = Elemento(k);
    // The earlier designer tests the limit on the current object only: the others shrink past it.
    if (encolher && !Opcoes.setasAnteriores && ler(e) <= Passo) continue;
    escrever(e, ler(e) + delta);
  }
  if (Opcoes.tecladoAltera) Alterado = true;
  if (aoMostrarCampo) aoMostrarCampo();
  return true;
}

// --- field pane

void EstadoDesenho::MostrarPropriedadesCampo(bool bAlternar) {
  // A number without an element falls back to the base. Showing an object also switches to its
  // section, so the next new object goes into that section too.
  if (ObjectoActual < 0 || size_t(ObjectoActual) >= Elementos.size()) ObjectoActual = 0;
  if (bAlternar) AlternarSeleccao(ObjectoActual);
  else SeleccionarObjecto(ObjectoActual);
  EscolherSeccao(Elemento(ObjectoActual).Posicao());
  preencherPainelCampo();
}

void EstadoDesenho::preencherPainelCampo() {
  if (ObjectoActual < 0 || size_t(ObjectoActual) >= Elementos.size()) ObjectoActual = 0;
  cls2004ListaElemento& e = Elemento(ObjectoActual);
  PainelCampo& p = PaneCampo;
  p.posicao = e.Posicao();
  p.tipo = e.Tipo();
  p.codBarras = e.EtiquetaAssociada();
  p.saltoPagina = e.SaltoPagina();
  p.nome = e.nome();
  p.campo = e.campo();
  p.formato = e.Formato();
  p.barType = e.BarType();
  p.texto = e.Texto();
  p.visivel = e.Visivel();
  p.esquerda = e.Esquerda();
  p.topo = e.Topo();
  p.largura = e.Largura();
  p.altura = e.Altura();
  p.alignHoriz = e.alignHoriz();
  p.alignVert = e.alignVert();
  p.rotacao = e.Rotacao();
  p.posBar = e.PosBar();
  p.transparente = e.Transparente();
  p.contorno = e.TemBorders();
  // The line option shows only for an object without a field, which is also the condition under
  // which AplicarPropriedadesCampo stores it.
  p.linha = e.Linha() && e.campo().trimmed().isEmpty();
  p.corFundo = e.CorFundo();
  p.cor = e.Cor();
  p.letra = e.Letra();
  p.imagem = e.TemImagem();
  p.ajusta = e.AjustaImagem();
  p.totaisFuncao = e.TotaisFuncao();
  p.totaisGrupo = e.TotaisGrupo();
  p.totaisResumo = e.TotaisResumo();
  p.totaisTipo = e.TotaisTipo();
  p.especial = e.Especial();
  p.textoSQL = e.TextoSQL();
  p.extenso = e.Extenso();
  p.c128User = e.C128User();
  p.c39Ascii = e.C39Ascii();
  p.checkDigit = e.CheckDigit();
  p.matchFrame = e.MatchFrame();
  p.showDesc = e.ShowDesc();
  p.barHeight = e.BarHeight();
  p.dimX = e.DimX();
  if (aoMostrarCampo) aoMostrarCampo();
}

bool EstadoDesenho::AplicarPropriedadesCampo() {
  // Writes the pane to the current element, all or nothing: the refusals come before the first
  // setter. The band is not among the values written; Largar is what changes it.
  if (ObjectoActual < 0 || size_t(ObjectoActual) >= Elementos.size()) return false;
  cls2004ListaElemento& e = Elemento(ObjectoActual);
  const PainelCampo& p = PaneCampo;
  // The rotation is checked after rounding because it is stored in a short: 32767.4 passes as
  // 32767, while 32767.5 rounds to 32768 and is refused.
  if (Opcoes.recusarDimensoes &&
      (p.largura < 0 || p.altura < 0 || std::nearbyint(p.rotacao) < -32768 || std::nearbyint(p.rotacao) > 32767))
    return false;
  e.setBarHeight(float(p.barHeight));
  e.setDimX(float(p.dimX));
  e.setMatchFrame(p.matchFrame);
  e.setC128User(p.c128User);
  e.setC39Ascii(p.c39Ascii);
  e.setCheckDigit(p.checkDigit);
  e.setShowDesc(p.showDesc);
  e.setPosBar(short(p.posBar));
  e.setBarType(short(p.barType));
  e.setEsquerda(float(p.esquerda));
  e.setTopo(float(p.topo));
  e.setLargura(float(p.largura));
  e.setAltura(float(p.altura));
  e.setRotacao(Inteiro(p.rotacao));
  e.setSaltoPagina(p.saltoPagina);
  e.setTexto(p.texto);
  e.setFormato(p.formato);
  e.setAlignHoriz(short(p.alignHoriz));
  e.setAlignVert(short(p.alignVert));
  e.setNome(p.nome);
  e.setTemBorders(p.contorno);
  e.setTransparente(p.transparente);
  e.setCor(p.cor);
  e.setCorFundo(p.corFundo);
  e.setLetra(p.letra);
  e.setCampo(p.campo.trimmed());
  e.setVisivel(short(p.visivel));
  e.setAjustaImagem(p.ajusta);
  e.setTemImagem(p.imagem);
  e.setTextoSQL(p.textoSQL);
  e.setEspecial(p.especial);
  e.setExtenso(p.extenso);
  ControlosObjecto* c = Controlos(ObjectoActual);
  // Tipo is asked only after the field and picture settings are stored, and the list text is made
  // after the name is, so both show the new values.
  c->imagem()->setVisible(e.Tipo() == cls2004ListaElemento::TipoImagem);
  ListObj[size_t(ObjectoActual)].texto = TextoLista(ObjectoActual);
  e.setTotaisFuncao(short(p.totaisFuncao));
  e.setTotaisGrupo(short(p.totaisGrupo));
  e.setTotaisResumo(short(p.totaisResumo));
  e.setTotaisTipo(short(p.totaisTipo));
  // An object with a field cannot be a line. The field was stored trimmed above, so a field of
  // blanks counts as none.
  e.setLinha(p.linha && e.campo().trimmed().isEmpty());
  PaneCampo.tipo = e.Tipo();
  Alterado = true;
  listaMudou();
  return true;
}

// --- layout commands

void EstadoDesenho::Alinhar(const QString& comando) {
  using namespace AlinhamentoObjectos;
  // The alignment routines reach the elements by number through this function and get Alterado by
  // reference. It captures this object, so it is made on each call, unlike the static command
  // table.
  const TabelaElementos tabela = [this](short n) -> cls2004ListaElemento& { return Elemento(n); };
  using Rotina = void (*)(const TabelaElementos&, const QList<short>&, bool&);
  static const QHash<QString, Rotina> rotinas{
      {QStringLiteral("ALLEFT"), &AlinharEsquerda}, {QStringLiteral("ALRIGHT"), &AlinharDireita},
      {QStringLiteral("ALTOP"), &AlinharTopo},      {QStringLiteral("ALBOTTOM"), &AlinharFundo},
      {QStringLiteral("SAMEW"), &MesmaLargura},     {QStringLiteral("SAMEH"), &MesmaAltura},
      {QStringLiteral("SAMEALL"), &MesmoTamanho},   {QStringLiteral("CORF"), &MesmaCorFundo},
      {QStringLiteral("CORT"), &MesmaCorTexto}};
  // A command that is not in the table gives a null pointer, and then nothing is aligned.
  if (Rotina r = rotinas.value(comando)) r(tabela, Seleccao, Alterado);
  // The pane follows the current object, so that its next apply does not put it back.
  if (size_t(ObjectoActual) < Elementos.size()) {
    cls2004ListaElemento& e = Elemento(ObjectoActual);
    PaneCampo.esquerda = e.Esquerda();
    PaneCampo.topo = e.Topo();
    PaneCampo.largura = e.Largura();
    PaneCampo.altura = e.Altura();
    PaneCampo.corFundo = e.CorFundo();
    PaneCampo.cor = e.Cor();
    if (aoMostrarCampo) aoMostrarCampo();
  }
}

void EstadoDesenho::Encostar(bool horizontal) {
  AlinhamentoObjectos::Encostar([this](short n) -> cls2004ListaElemento& { return Elemento(n); }, Seleccao,
                                horizontal, Alterado);
  // Only the position is copied back to the pane here; without it, the next
  // AplicarPropriedadesCampo would return the object to its old place.
  if (size_t(ObjectoActual) < Elementos.size()) {
    PaneCampo.esquerda = Elemento(ObjectoActual).Esquerda();
    PaneCampo.topo = Elemento(ObjectoActual).Topo();
    if (aoMostrarCampo) aoMostrarCampo();
  }
}

void EstadoDesenho::Justificar(int alinhamento) {
  // With no multiple selection the current object is changed. When that is the base, objects added
  // later inherit the alignment, since AdicionarObjecto copies it.
  if (Seleccao.isEmpty()) Elemento(ObjectoActual).setAlignHoriz(short(alinhamento));
  for (short k : Seleccao) Elemento(k).setAlignHoriz(short(alinhamento));
  PaneCampo.alignHoriz = alinhamento;
  Alterado = true;
  if (aoMostrarCampo) aoMostrarCampo();
}

void EstadoDesenho::AlinharTextoVertical(int v) {
  // As in Justificar, a filled selection decides alone, and the current object is then changed
  // only if it is part of it.
  if (Seleccao.isEmpty()) Elemento(ObjectoActual).setAlignVert(short(v));
  for (short k : Seleccao) Elemento(k).setAlignVert(short(v));
  PaneCampo.alignVert = v;
  Alterado = true;
  if (aoMostrarCampo) aoMostrarCampo();
}

void EstadoDesenho::DefinirContorno(int v) {
  if (Seleccao.isEmpty()) Elemento(ObjectoActual).setTemBorders(v == 1);
  for (short k : Seleccao) Elemento(k).setTemBorders(v == 1);
  PaneCampo.contorno = v != 0;
  Alterado = true;
  if (aoMostrarCampo) aoMostrarCampo();
}

void EstadoDesenho::FormatarLetra(const qx::grid::FontSpec& letra) {
  // Takes a font by value and replaces these six attributes, so each object keeps whatever else
  // its font holds.
  auto copiar = [&letra](qx::grid::FontSpec f) {
    f.name = letra.name;
    f.setSize(letra.size);
    f.setBold(letra.bold);
    f.italic = letra.italic;
    f.underline = letra.underline;
    f.strikethrough = letra.strikethrough;
    return f;
  };
  // With an empty selection only the pane's font changes; the object gets it when
  // AplicarPropriedadesCampo runs.
  PaneCampo.letra = copiar(PaneCampo.letra);
  for (short k : Seleccao) Elemento(k).setLetra(copiar(Elemento(k).Letra()));
  Alterado = true;
  if (aoMostrarCampo) aoMostrarCampo();
}

// Empties the list without touching frame colours or ObjectoMarcado, so the next
// SeleccionarObjecto still finds the single object to unmark.
void EstadoDesenho::reporSeleccao() { Seleccao.clear(); }
