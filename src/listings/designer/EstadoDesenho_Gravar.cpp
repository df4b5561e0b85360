// The listing header in the panes and in the design grids, and the writing of a design.
#include <cmath>

#include "common/QX2004RotinasBase_Ficheiros.h"
#include "common/QX2004RotinasBase_Mensagens.h"
#include "listings/designer/ErroDesenhador.h"
#include "listings/designer/EstadoDesenho.h"

namespace {

// Moves the listing header between the pane, the property object and the grids, and turns the
// canvas into grid columns for a save. A save copies the pane into the properties, writes those to
// two grids along with the pictures kept under the keys below, then adds the sections and objects
// as columns. GuardarParaGestor puts the design in the transfer grid; GuardarFicheiro puts it in
// GridEX1 and on disk. Both build local grids and assign the shared ones last.
const QStringList ChavesImagens{QStringLiteral("ICON"), QStringLiteral("IMAGEM"), QStringLiteral("LOGO")};

// Rounds to the nearest whole number instead of cutting the fraction off. In the default rounding
// mode a half goes to the even side: 2.5 gives 2, 3.5 gives 4.
qint32 InteiroLongo(double v) { return qint32(std::nearbyint(v)); }

} // namespace

void EsvaziarGrelha(qx::grid::GridLayout& g) {
  g.ClearStructure();
  g.Columns().Clear();
  g.FormatStyles().Clear();
  g.Groups().Clear();
  g.SortKeys().Clear();
}

// Copies the header of GridEX1 to the pane and to ComandoSQL. When the grid is not recognised,
// NovaListagem has emptied GridEX1 and set a blank header before false comes back, so a caller
// must not go on to read columns from it.
bool EstadoDesenho::LerPropriedadesListagem() {
  cls2004ListaProp& p = PropListagem();
  if (!p.LoadDadosListagem(GridEX1)) {
    NovaListagem();
    QX2004RotinasBase::MostrarMensagem(QStringLiteral("LISTAGEM EM FORMATO NÃO RECONHECIDO"), Opcoes.caption, 1);
    return false;
  }
  PainelCabecalho& c = Cabecalho;
  c.referente = p.Referente();
  c.subGrupo = p.SubGrupo();
  c.nomeMenu = p.NomeMenu();
  c.versao = p.Versao();
  // A place beyond the lists of this application (a listing made for another one) shows the first
  // entry, which the next header write stores.
  c.menu = p.menu() >= 0 && p.menu() < NumeroMenus ? p.menu() : 0;
  c.ecra = p.EcraDestino() >= 0 && p.EcraDestino() < NumeroEcras ? p.EcraDestino() : 0;
  c.ignorar = p.AutoVer() != 0;
  c.forca = p.AutoVerDisable() != 0;
  c.data = p.DATA();
  c.senha = p.Senha();
  c.titulo = p.Titulo();
  ComandoSQL = p.cmdSQL();
  if (aoCabecalho) aoCabecalho();
  return true;
}

bool EstadoDesenho::GuardarPropriedadesListagem() { return GuardarPropriedadesListagem(GridEX1, *Transferencia); }

// Goes from pane to properties, then to both grids, then copies the pictures from propria to
// transferencia, so propria must already hold the pictures to keep. A failed write shows as an
// exception, not in the result, which is true whenever the end is reached.
bool EstadoDesenho::GuardarPropriedadesListagem(qx::grid::GridLayout& propria, qx::grid::GridLayout& transferencia) {
  cls2004ListaProp& p = PropListagem();
  const PainelCabecalho& c = Cabecalho;
  p.setReferente(c.referente);
  p.setSubGrupo(c.subGrupo);
  p.setNomeMenu(c.nomeMenu);
  p.setVersao(c.versao);
  p.setMenu(short(c.menu));
  p.setEcraDestino(short(c.ecra));
  p.setDATA(c.data);
  p.setSenha(c.senha);
  p.setTitulo(c.titulo);
  p.setNumero(InteiroLongo(c.numero));
  p.setAutoVer(c.ignorar ? 1 : 0);
  p.setAutoVerDisable(c.forca ? 1 : 0);
  if (Opcoes.tipoNoCabecalho) {
    p.setTipoListagem(1);
    p.setVerListagem(4);
  }
  p.setCmdSQL(ComandoSQL);
  const QString tabela = p.Tabela();
  p.SaveDadosListagem(propria, tabela);
  p.SaveDadosListagem(transferencia, tabela);
  CopiarImagens(propria, transferencia);
  return true;
}

// Resets properties and pane to a listing that carries NumListagem and NomeListagem, then stores
// that header in the emptied GridEX1 and in *Transferencia. A std::exception while storing is
// logged and shown, but the pane keeps the new header and the callback still runs.
void EstadoDesenho::NovaListagem() {
  cls2004ListaProp& p = PropListagem();
  p.Iniciar();
  p.setNumero(NumListagem);
  PainelCabecalho& c = Cabecalho;
  c.senha.clear();
  c.documento = QStringLiteral("Nova Listagem");
  c.referente.clear();
  c.subGrupo.clear();
  c.nomeMenu.clear();
  c.menu = 0;
  c.ecra = 0;
  c.data = QDate::currentDate();
  c.versao = QStringLiteral("1.01.0001");
  c.numero = NumListagem;
  c.titulo = NomeListagem;
  EsvaziarGrelha(GridEX1);
  try {
    GuardarPropriedadesListagem();
  } catch (const std::exception& e) {
    ErroDesenhador::Registar(e);
    QX2004RotinasBase::MostrarErro(QStringLiteral("Erro ao gravar o cabeçalho da listagem"), 0);
  }
  Alterado = false;
  if (aoCabecalho) aoCabecalho();
}

// Removing and adding the styles first means that a picture missing from de does not survive in
// para. The two must be different grids: with one grid as both, the pictures would be gone before
// the last loop reads them.
void EstadoDesenho::CopiarImagens(const qx::grid::GridLayout& de, qx::grid::GridLayout& para) {
  // Each step on its own: a style missing on either side leaves that step out.
  for (const QString& k : ChavesImagens) {
    try {
      para.FormatStyles().Remove(k);
    } catch (...) {
    }
  }
  for (const QString& k : ChavesImagens) {
    try {
      para.FormatStyles().Add(k);
    } catch (...) {
    }
  }
  for (const QString& k : ChavesImagens) {
    try {
      if (const qx::grid::GridFormatStyle* s = de.FormatStyles().Find(k))
        para.FormatStyles().Item(k).setPicture(s->Picture());
    } catch (...) {
    }
  }
}

// The two flags exclude each other: setting one clears the other, while clearing one leaves the
// other alone, so both may be off.
void EstadoDesenho::MarcarIgnorar(bool v) {
  Cabecalho.ignorar = v;
  if (v) Cabecalho.forca = false;
}

void EstadoDesenho::MarcarForca(bool v) {
  Cabecalho.forca = v;
  if (v) Cabecalho.ignorar = false;
}

// --- writing

void EstadoDesenho::EscreverDesenho(qx::grid::GridLayout& grelha, bool imagensDeCampos) {
  // Columns 1 to 11 are the sections, held in Seccoes from index 0: column 1 comes from
  // Seccoes[0], column 11 from Seccoes[10]. The reader counts on this to find the first object at
  // column 12.
  SeccaoGrelha.setGrelha(&grelha);
  for (short i = 1; i <= 11; ++i) {
    const cls2004ListaSeccao& s = Seccoes[size_t(i - 1)];
    SeccaoGrelha.AddColumn(i);
    SeccaoGrelha.setTopo(float(Pagina.margemSuperior));
    SeccaoGrelha.setEsquerda(float(Pagina.margemEsquerda));
    SeccaoGrelha.setInferior(float(Pagina.margemInferior));
    SeccaoGrelha.setOrientacao(Pagina.orientacao == 0 ? 0 : 1);
    SeccaoGrelha.setLargura(LarguraPagina);
    SeccaoGrelha.setAltura(s.Altura());
    SeccaoGrelha.setCampo(s.campo());
    SeccaoGrelha.setColunas(s.Colunas());
    SeccaoGrelha.setDirColunas(s.DireccaoColunas());
    SeccaoGrelha.setEspColunas(short(std::nearbyint(s.EspacoColunas())));
    SeccaoGrelha.setJuntoCom(s.GrupoJunto());
    SeccaoGrelha.setMaterJunto(s.ManterJunto());
    SeccaoGrelha.setNumColunas(s.NumeroColunas());
    SeccaoGrelha.setPodeCrescer(s.PodeCrescer());
    SeccaoGrelha.setRepetir(s.Repetir());
    SeccaoGrelha.setSaltoColuna(s.SaltoColuna());
    SeccaoGrelha.setSaltoPagina(s.SaltoPagina());
    SeccaoGrelha.setSeguidos(s.Seguidos());
    SeccaoGrelha.setVisivel(s.Visivel());
  }
  ObjectoGrelha.setGrelha(&grelha);
  short n = 11;
  const short ultimo = UltimoObjecto;
  for (short p = 1; p <= ultimo; ++p) {
    // Objects are written in the sequence of OrdemObjectos, not by object number: the reader
    // brings each one to the front in column order and so rebuilds the same stacking.
    const short k = OrdemObjectos[size_t(p)];
    ControlosObjecto* c = Controlos(k);
    // An object whose frame is hidden takes no column number, so the columns stay unbroken. With
    // three objects and the second hidden, the first becomes column 12 and the third column 13.
    if (!c->formaVisivel()) continue;
    ++n;
    const cls2004ListaElemento& e = Elemento(k);
    Cls2004ListaObjecto& o = ObjectoGrelha;
    o.AddColumn(n);
    o.setCodBarras(e.EtiquetaAssociada());
    o.setBarHeight(e.BarHeight());
    o.setBarRotacao(e.PosBar());
    o.setBarType(e.BarType());
    o.setC128User(e.C128User());
    o.setC39Ascii(e.C39Ascii());
    o.setMatchFrame(e.MatchFrame());
    o.setCheckDigit(e.CheckDigit());
    o.setDimX(e.DimX());
    o.setShowDesc(e.ShowDesc());
    o.setAlignHorizontal(e.alignHoriz());
    o.setAlignVertical(e.alignVert());
    o.setTopo(e.Topo());
    o.setEsquerda(e.Esquerda());
    o.setLargura(e.Largura());
    o.setAltura(e.Altura());
    o.setCampoNome(e.campo());
    o.setCor(e.Cor());
    o.setCorFundo(e.CorFundo());
    o.setFormato(e.Formato());
    const qx::grid::FontSpec letra = e.Letra();
    o.setLetraBold(letra.bold);
    o.setLetraItalic(letra.italic);
    o.setLetraStrikethru(letra.strikethrough);
    o.setLetraUnderline(letra.underline);
    o.setLetraCharset(short(letra.charset));
    o.setLetraName(letra.name);
    o.setLetraSize(qx::vb::Currency::FromDouble(letra.size));
    o.setNome(e.nome());
    o.setSeccao(e.Posicao());
    o.setTemBorders(e.TemBorders());
    o.setTransparente(e.Transparente());
    o.setTexto(e.Texto());
    o.setRotacao(e.Rotacao());
    o.setSaltoPagina(e.SaltoPagina() ? 1 : 0);
    o.setAjustaImagem(e.AjustaImagem());
    o.setTemImagem(e.TemImagem());
    o.setTipo(e.Tipo());
    o.setVisivel(e.Visivel());
    o.setTotais(e.Totais() ? 1 : 0);
    o.setEspecial(e.Especial());
    o.setCmdSQL(e.TextoSQL());
    o.setExtenso(e.Extenso());
    o.setTotaisFuncao(e.TotaisFuncao());
    o.setTotaisGrupo(e.TotaisGrupo());
    o.setTotaisResumo(e.TotaisResumo());
    o.setTotaisTipo(e.TotaisTipo());
    o.setLinha(e.Linha());
    // The picture is kept under "F" plus the column number, F14 for column 14, where lerObjecto
    // looks for it. For a picture object bound to a field it is stored only if imagensDeCampos is
    // true, as in a file save.
    if (e.Tipo() == cls2004ListaElemento::TipoImagem && (imagensDeCampos || e.campo().trimmed().isEmpty()))
      grelha.FormatStyles().Item(QStringLiteral("F") + QString::number(n))
          .setPicture(qx::grid::Picture::FromImage(c->imagem()->Picture()));
  }
}

bool EstadoDesenho::GuardarParaGestor() {
  // Written aside and put in place whole: a failure leaves both grids as they were.
  try {
    // Starts as a copy of GridEX1 because the header write takes the pictures for the empty nova
    // from it.
    qx::grid::GridLayout propria = GridEX1;
    qx::grid::GridLayout nova;
    GuardarPropriedadesListagem(propria, nova);
    EscreverDesenho(nova, false);
    GridEX1 = propria;
    *Transferencia = nova;
    return true;
  } catch (const std::exception& e) {
    ErroDesenhador::Registar(e);
  } catch (...) {
    ErroDesenhador::RegistarDesconhecido();
  }
  QX2004RotinasBase::MostrarErro(QStringLiteral("Erro ao gravar as definições da listagem"), 0);
  return false;
}

bool EstadoDesenho::GuardarFicheiro(bool bPerguntar) {
  QString nome;
  if (!bPerguntar && !NomeFicheiro.isEmpty()) {
    nome = NomeFicheiro;
  } else {
    QString caminho = NomeFicheiro;
    if (!QX2004RotinasBase::GravarFicheiroZNV(caminho, Dono)) return false;
    nome = caminho + QStringLiteral(".ZNV");
    NomeFicheiro = nome;
  }
  try {
    qx::grid::GridLayout transferencia = *Transferencia;
    CopiarImagens(GridEX1, transferencia);
    qx::grid::GridLayout propria;
    // Must come before the header write, which copies the pictures from propria back to
    // transferencia: a propria still without them would leave blank styles there.
    CopiarImagens(transferencia, propria);
    GuardarPropriedadesListagem(propria, transferencia);
    EscreverDesenho(propria, true);
    // Written to disk before the assignments, so if this throws, the grids, the document title and
    // Alterado keep their values.
    propria.SaveLayoutFile(nome);
    GridEX1 = propria;
    *Transferencia = transferencia;
    Cabecalho.documento = nome;
    Alterado = false;
    if (aoCabecalho) aoCabecalho();
    return true;
  } catch (const std::exception& e) {
    ErroDesenhador::Registar(e);
  } catch (...) {
    ErroDesenhador::RegistarDesconhecido();
  }
  QX2004RotinasBase::MostrarErro(QStringLiteral("Erro ao gravar a listagem no ficheiro ") + nome, 0);
  return false;
}
