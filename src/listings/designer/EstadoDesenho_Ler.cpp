// Reading a stored design onto the canvas, and the field list of the listing SQL.
#include <QCursor>
#include <QGuiApplication>

#include "common/QX2004RotinasBase_Ficheiros.h"
#include "common/QX2004RotinasBase_Mensagens.h"
#include "listings/designer/CamposSQL.h"
#include "listings/designer/ErroDesenhador.h"
#include "listings/designer/EstadoDesenho.h"
#include "listings/designer/GeometriaDesenho.h"
#include "platform/vb/RuntimeError.h"

namespace {

// Rebuilds the canvas from a stored design, taken from a file or from the transfer grid.
// LerDesenho loads the source into a local grid and has VerificarDesenho check it, and only then
// clears the canvas, replaces GridEX1 and reads the header, the SQL field list, the sections and
// the objects, in that order. A refusal is thrown as a RuntimeError, which LerDesenho logs and
// turns into a message and a false result. AbrirFicheiro puts the question about unsaved changes
// and the file dialog in front of this path.
[[noreturn]] void Recusar(long numero, const QString& motivo) { throw qx::vb::RuntimeError(numero, motivo); }

} // namespace

// Throws at the first rule broken and returns normally if the design can be read: sections in
// columns 1 to 11, orientation 0 or 1, height within the limit, and each object in a known
// section. lerSeccoesEObjectos and lerObjecto use the values without checking them again.
void EstadoDesenho::VerificarDesenho(const qx::grid::GridLayout& grelha) {
  // Bound to a copy: the accessors take a modifiable grid, and the check must change nothing.
  qx::grid::GridLayout copia = grelha;
  cls2004ListaObjSeccao seccao;
  seccao.setGrelha(&copia);
  for (short n = 1; n <= 11; ++n) {
    if (!seccao.SetColumn(n)) Recusar(35601, QStringLiteral("Falta a secção E%1 do desenho").arg(n));
    const short o = seccao.Orientacao();
    if (o != 0 && o != 1) Recusar(380, QStringLiteral("Orientação %1 inválida na secção E%2").arg(o).arg(n));
    // Taller than the height box takes, the page could not be laid out and scrolled whole.
    if (seccao.Altura() > GeometriaDesenho::AlturaMaximaSeccao)
      Recusar(380, QStringLiteral("Altura %1 inválida na secção E%2").arg(double(seccao.Altura()), 0, 'f', 0).arg(n));
  }
  Cls2004ListaObjecto objecto;
  objecto.setGrelha(&copia);
  const int colunas = copia.Columns().Count();
  for (int c = 12; c <= colunas; ++c) {
    // The limit is tested before the cast because column numbers are passed as short: 40000 would
    // turn into -25536.
    if (c > 32767 || !objecto.SetColumn(short(c)))
      Recusar(35601, QStringLiteral("Falta o objecto E%1 do desenho").arg(c));
    const short s = objecto.Seccao();
    // Sections are counted from 0 here but from 1 as columns, so an object with section 10 belongs
    // to column E11.
    if (s < 0 || s > 10) Recusar(380, QStringLiteral("Secção %1 inválida no objecto E%2").arg(s).arg(c));
  }
}

// An empty name reads the transfer grid. False has two meanings for the canvas: after a failed
// load or check it is untouched, but after a failure further down it has already been cleared, and
// DesenhoDevolvivel stays false to tell the two apart.
bool EstadoDesenho::LerDesenho(const QString& sFicheiro) {
  // The whole source is loaded and checked first: a file or layout that cannot be read leaves the
  // canvas, the grids and the state as they were.
  qx::grid::GridLayout nova;
  bool semDesenho = false;
  try {
    if (sFicheiro.isEmpty()) nova = *Transferencia;
    else nova.LoadLayoutFile(sFicheiro);
    // No column at all: a listing header without a design yet (a new listing of the catalogue).
    semDesenho = nova.Columns().Count() == 0;
    // A grid without columns skips the check, which would refuse it for lacking section E1.
    if (!semDesenho) VerificarDesenho(nova);
  } catch (const std::exception& e) {
    ErroDesenhador::Registar(e);
    QX2004RotinasBase::MostrarErro(TextosDesenhador::ErroLer, 0);
    return false;
  } catch (...) {
    ErroDesenhador::RegistarDesconhecido();
    QX2004RotinasBase::MostrarErro(TextosDesenhador::ErroLer, 0);
    return false;
  }

  // From here on the canvas no longer holds the design it held.
  DesenhoDevolvivel = false;
  Alterado = false;
  esvaziarCanvas();
  listaMudou();
  // Empty after a read from the transfer grid, which makes the next GuardarFicheiro ask for a
  // name.
  NomeFicheiro = sFicheiro;
  GridEX1 = nova;
  // EscreverDesenho leaves both accessors bound to the grid it last wrote, so they have to be
  // pointed at GridEX1 before its columns are read.
  ObjectoGrelha.setGrelha(&GridEX1);
  SeccaoGrelha.setGrelha(&GridEX1);
  if (sFicheiro.isEmpty()) CopiarImagensDoGestor();
  if (!LerPropriedadesListagem()) return false;
  if (semDesenho) {
    // A new listing has no SQL yet more often than not: its field list stays empty, with no error
    // window for an SQL nobody has written.
    if (ComandoSQL.trimmed().isEmpty()) ListaCampos.clear();
    else CarregarCamposSQL();
    seccoesNovas();
    CriarCabecalhoPadrao();
  } else {
    CarregarCamposSQL();
    try {
      lerSeccoesEObjectos();
    } catch (const std::exception& e) {
      // Objects read before the exception remain on the canvas and in the list, so the list is
      // announced once more before leaving.
      ErroDesenhador::Registar(e);
      QX2004RotinasBase::MostrarErro(TextosDesenhador::ErroLer, 0);
      listaMudou();
      return false;
    }
  }
  layout();
  Cabecalho.documento = NomeFicheiro;
  reporSeleccao();
  MostrarSeccao(SeccaoActual);
  // The field pane shows "<Base>": the object it showed before may be gone.
  ObjectoActual = 0;
  preencherPainelCampo();
  listaMudou();
  if (aoCabecalho) aoCabecalho();
  // Cleared again at the end so that nothing done while building the canvas counts as an edit by
  // the user.
  Alterado = false;
  DesenhoDevolvivel = true;
  return true;
}

void EstadoDesenho::lerSeccoesEObjectos() {
  SeccaoActual = -1;
  for (short n = 1; n <= 11; ++n) {
    SeccaoGrelha.SetColumn(n);
    cls2004ListaSeccao& s = Seccoes[size_t(n - 1)];
    s.Incializa();
    s.setAltura(SeccaoGrelha.Altura());
    s.setCampo(SeccaoGrelha.campo());
    s.setColunas(SeccaoGrelha.Colunas());
    s.setDireccaoColunas(SeccaoGrelha.DirColunas());
    s.setEspacoColunas(SeccaoGrelha.EspColunas());
    s.setGrupoJunto(SeccaoGrelha.JuntoCom());
    s.setManterJunto(SeccaoGrelha.MaterJunto());
    s.setNumeroColunas(SeccaoGrelha.NumColunas());
    s.setPodeCrescer(SeccaoGrelha.PodeCrescer());
    s.setRepetir(SeccaoGrelha.Repetir());
    s.setSaltoColuna(SeccaoGrelha.SaltoColuna());
    s.setSaltoPagina(SeccaoGrelha.SaltoPagina());
    s.setSeguidos(SeccaoGrelha.Seguidos());
    s.setVisivel(SeccaoGrelha.Visivel());
    // The first visible section becomes the current one: if E1 and E2 are hidden and E3 is
    // visible, SeccaoActual is 2.
    if (s.Visivel() && SeccaoActual == -1) SeccaoActual = short(n - 1);
    // The page values are stored in each section column and overwritten on each pass, so those of
    // column 11 remain. EscreverDesenho writes the same ones in all eleven.
    Pagina.largura = SeccaoGrelha.Largura();
    LarguraPagina = float(Pagina.largura);
    Pagina.margemEsquerda = SeccaoGrelha.Esquerda();
    Pagina.margemSuperior = SeccaoGrelha.Topo();
    Pagina.margemInferior = SeccaoGrelha.Inferior();
    Pagina.orientacao = SeccaoGrelha.Orientacao();
  }
  // With no visible section there would be no valid index to show, so section 5, column E6, is
  // made visible and current.
  if (SeccaoActual == -1) {
    Seccoes[5].setVisivel(true);
    SeccaoActual = 5;
  }
  const int colunas = GridEX1.Columns().Count();
  for (int c = 12; c <= colunas; ++c) lerObjecto(c);
}

// Appends one object. UltimoObjecto, Elementos, OrdemObjectos, m_controlos and ListObj each grow
// by one here and must stay in step. With UltimoObjecto at 0, column 12 becomes object 1 and
// column 13 object 2. The column must exist and its section be in range, as VerificarDesenho
// ensures.
void EstadoDesenho::lerObjecto(int coluna) {
  Cls2004ListaObjecto& o = ObjectoGrelha;
  o.SetColumn(short(coluna));
  const short n = short(UltimoObjecto + 1);
  UltimoObjecto = n;
  Elementos.push_back(std::make_unique<cls2004ListaElemento>());
  OrdemObjectos.push_back(n);
  const short s = o.Seccao();
  // A designer without barcodes reads a barcode as the label it stands on.
  const bool codigo = Opcoes.codigosBarras && o.CodBarras();
  ControlosObjecto* c = m_superficie.criarObjecto(n, s, codigo);
  m_controlos.push_back(c);
  c->setLugar(n);
  cls2004ListaElemento& e = *Elementos.back();
  e.setObjecto(c->etiqueta());
  e.setBordas(c->forma());
  e.setLetra(c->etiqueta()->Font());
  e.setImagem(c->imagem());
  e.setEtiqueta(c->codigo());
  c->etiqueta()->setLeft(o.Esquerda());
  c->etiqueta()->setTop(o.Topo());
  e.setAltura(o.Altura());
  e.setLargura(o.Largura());
  e.setEsquerda(o.Esquerda());
  e.setTopo(o.Topo());
  qx::grid::FontSpec letra;
  letra.setBold(o.LetraBold());
  letra.charset = o.LetraCharset();
  letra.italic = o.LetraItalic();
  letra.name = o.LetraName();
  letra.setSize(o.LetraSize().ToDouble());
  letra.strikethrough = o.LetraStrikethru();
  letra.underline = o.LetraUnderline();
  // A barcode shows its own control in place of the label, yet the label still gets the font,
  // position and caption, as the frame is sized from it.
  if (codigo) {
    c->setCodigoVisivel(true);
    c->setEtiquetaVisivel(false);
    c->codigo()->setFont(letra);
  } else {
    c->setEtiquetaVisivel(true);
  }
  c->etiqueta()->setFont(letra);
  c->setFormaVisivel(true);
  c->imagem()->setVisible(false);
  e.setPosicao(s);

  e.setBarHeight(o.BarHeight());
  e.setPosBar(o.BarRotacao());
  e.setBarType(o.BarType());
  e.setC128User(o.C128User());
  e.setC39Ascii(o.C39Ascii());
  e.setCheckDigit(o.CheckDigit());
  e.setMatchFrame(o.MatchFrame());
  e.setDimX(o.DimX());
  e.setShowDesc(o.ShowDesc());
  e.setTransparente(o.Transparente());
  e.setNome(o.nome());
  c->etiqueta()->setCaption(o.nome());
  e.setCampo(o.CampoNome());
  e.setAlignHoriz(o.AlignHorizontal());
  e.setAlignVert(o.AlignVertical());
  e.setCor(o.Cor());
  e.setCorFundo(o.CorFundo());
  e.setFormato(o.Formato());
  e.setTexto(o.Texto());
  e.setTemBorders(o.TemBorders());
  e.setVisivel(o.Visivel());
  e.setRotacao(o.Rotacao());
  e.setSaltoPagina(o.SaltoPagina() == 1);
  e.setTotais(o.Totais() != 0);
  e.setAjustaImagem(o.AjustaImagem());
  e.setTemImagem(o.TemImagem());
  e.setEspecial(o.Especial());
  e.setTextoSQL(o.cmdSQL());
  e.setExtenso(o.Extenso());

  if (o.TemImagem()) {
    // The key uses the column number, not the object number: column 14 looks for F14 even when it
    // is object 3. If the style is missing, the object gets an empty image instead of failing.
    const qx::grid::GridFormatStyle* estilo = GridEX1.FormatStyles().Find(QStringLiteral("F") + QString::number(coluna));
    c->imagem()->setPicture(estilo ? estilo->Picture().ToImage() : QImage());
    c->imagem()->setVisible(true);
  } else {
    c->imagem()->setPicture(m_superficie.base()->imagem()->Picture());
  }
  e.setTotaisFuncao(o.TotaisFuncao());
  e.setTotaisGrupo(o.TotaisGrupo());
  e.setTotaisResumo(o.TotaisResumo());
  e.setTotaisTipo(o.TotaisTipo());
  e.setLinha(o.Linha());
  IControloEtiqueta* et = c->etiqueta();
  // Frame and picture take over the label's rectangle. The casts give the two pointers one common
  // type, which the braced list needs.
  for (IControloRectangulo* r : {static_cast<IControloRectangulo*>(c->forma()), static_cast<IControloRectangulo*>(c->imagem())}) {
    r->setLeft(et->Left());
    r->setTop(et->Top());
    r->setWidth(et->Width());
    r->setHeight(et->Height());
  }
  c->trazerParaFrente();

  QString texto;
  // The list shows "Logo(Img)" for an object named Logo with a picture, "Logo(Etq)" for one
  // without picture or field, and the field name in brackets for one bound to a field.
  if (o.TemImagem()) texto = o.nome().trimmed() + QStringLiteral("(Img)");
  else if (o.CampoNome().trimmed().isEmpty()) texto = o.nome().trimmed() + QStringLiteral("(Etq)");
  else texto = QStringLiteral("(") + o.CampoNome() + QStringLiteral(")");
  ListObj.push_back(EntradaObjecto{texto, true});
  SeleccionarObjecto(n);
}

bool EstadoDesenho::AbrirFicheiro() {
  if (Alterado &&
      !QX2004RotinasBase::MsgBox(QStringLiteral("Tem um mapa em edição que não está guardado.\rIgnora as alterações efectuadas."),
                                 1, 3, Opcoes.tituloMensagens))
    return false;
  QString caminho, escolhido;
  bool lido = false;
  // The file chosen is read, its extension as it stands: on this system ".ZNV" and ".znv" name
  // two files.
  if (QX2004RotinasBase::AbrirFicheiroZNV(caminho, Dono, &escolhido)) lido = LerDesenho(escolhido);
  Alterado = false;
  reporSeleccao();
  MostrarSeccao(SeccaoActual);
  return lido;
}

// A listarCampos callback, when set, takes the place of the built-in lister, which is created on
// first use and then kept. Qt stacks override cursors, so the one set here needs its own restore
// at the end.
void EstadoDesenho::CarregarCamposSQL() {
  QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  bool ok = true;
  if (listarCampos) {
    ListaCampos = listarCampos(ComandoSQL, ok);
  } else {
    if (!m_campos) m_campos = std::make_unique<::CamposSQL>();
    ListaCampos = m_campos->Listar(ComandoSQL, ok);
  }
  if (aoCabecalho) aoCabecalho();
  QGuiApplication::restoreOverrideCursor();
}
