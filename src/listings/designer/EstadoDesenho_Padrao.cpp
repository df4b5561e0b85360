// The predefined objects of the toolbar and the standard page header and footer of a new design.
#include "listings/designer/EstadoDesenho.h"

namespace {

// The display formats of the page number and of the page count: quoted text and a digit.
const QString FormatoPagina = QStringLiteral("\"Pag. \"#");
// Placed side by side on page 3 of 12, the two formats give "Pag. 3" and " de 12"; the leading
// space keeps them apart.
const QString FormatoPaginas = QStringLiteral("\" de \"#");

// All four values are short, so swapped arguments would compile unnoticed. The calls here differ
// only in the last two: tipo is 3 for the totaliser and 4 for page objects, where resumo 2 goes
// with the page number and 0 with the page count.
void Totais(cls2004ListaElemento& e, short funcao, short grupo, short resumo, short tipo) {
  e.setTotaisFuncao(funcao);
  e.setTotaisGrupo(grupo);
  e.setTotaisResumo(resumo);
  e.setTotaisTipo(tipo);
}

// The code travels in the SQL text of the element, and the flag marks it as special;
// EscreverDesenho stores both.
void Especial(cls2004ListaElemento& e, const QString& codigo) {
  e.setEspecial(true);
  e.setTextoSQL(codigo);
}

} // namespace

void EstadoDesenho::InserirEmpresa(const QString& chave, const QString& texto) {
  AdicionarCampo(false);
  cls2004ListaElemento& e = Elemento(UltimoObjecto);
  // The report knows the company's telephones as "$T".
  Especial(e, QStringLiteral("$") + (chave == QStringLiteral("TE") ? QStringLiteral("T") : chave));
  e.setNome(texto);
  e.setTexto(texto);
  // The width is chosen by the key as passed in, not by the "$" code built from it, so "TE" falls
  // to the last case and gets 5000.
  if (chave == QStringLiteral("DE") || chave == QStringLiteral("D") || chave == QStringLiteral("U")) e.setLargura(1000);
  else if (chave == QStringLiteral("NC")) e.setLargura(2000);
  else e.setLargura(5000);
  MostrarPropriedadesCampo(false);
  listaMudou();
}

// AdicionarCampo makes the new object the last one, so UltimoObjecto finds it. Values of nTipo
// other than 0, 1 and 2 insert a pair, page number and page count.
void EstadoDesenho::InserirTotalizador(int nTipo) {
  AdicionarCampo(false);
  cls2004ListaElemento& e = Elemento(UltimoObjecto);
  switch (nTipo) {
  case 0:
    e.setNome(QStringLiteral("Totalizador"));
    e.setTexto(QStringLiteral("Totalizador"));
    Totais(e, 0, 0, 2, 3);
    e.setLargura(2000);
    e.setAlignHoriz(1);
    e.setFormato(QStringLiteral("#,##0.00"));
    break;
  case 1:
    e.setNome(QStringLiteral("Total Páginas"));
    e.setTexto(QStringLiteral("T.Pag."));
    Totais(e, 0, 0, 0, 4);
    e.setLargura(800);
    break;
  case 2:
    e.setNome(QStringLiteral("NºPágina"));
    e.setTexto(QStringLiteral("NºPag."));
    Totais(e, 0, 0, 2, 4);
    e.setAlignHoriz(2);
    break;
  default: {
    e.setNome(QStringLiteral("NºPág #"));
    e.setTexto(QStringLiteral("NºPag.#"));
    Totais(e, 0, 0, 2, 4);
    e.setLargura(800);
    e.setAlignHoriz(1);
    e.setFormato(FormatoPagina);
    // Taken from the first object before the second is added. With the first at 100 and 800 wide,
    // the page count starts at 900, directly to its right.
    const float topo = e.Topo(), direita = e.Esquerda() + e.Largura();
    AdicionarCampo(false);
    cls2004ListaElemento& s = Elemento(UltimoObjecto);
    s.setNome(QStringLiteral("Total Páginas"));
    s.setTexto(QStringLiteral(" de ##"));
    Totais(s, 0, 0, 0, 4);
    s.setLargura(800);
    s.setAlignHoriz(0);
    s.setFormato(FormatoPaginas);
    s.setTopo(topo);
    s.setEsquerda(direita);
    break;
  }
  }
  MostrarPropriedadesCampo(false);
  listaMudou();
}

// Fills an empty design from a table. The switch below picks rows by their position, counted from
// 1, so inserting or moving a row means renumbering its cases. Rows of section 1 must stay ahead
// of those of section 9.
void EstadoDesenho::CriarCabecalhoPadrao() {
  struct Objecto {
    int seccao;
    const char* nome;
    const char* texto;
    const char* codigo;
    float esquerda, topo, largura, altura;  // altura 0: the template's
  };
  static const Objecto objectos[] = {
      {1, "Empresa", "Empresa", "$E", 0, 0, 6000, 0},
      {1, "Versão", "Versão", "$RL", 8200, 0, 2800, 0},
      {1, "Nome Listagem", "Nome Listagem", "$NL", 0, 300, 11000, 400},
      {1, "Parametros", "Parametros", "$P", 0, 730, 11000, 300},
      {9, "Licença", "Licença", "$LC", 0, 90, 5000, 0},
      {9, "Emitido", "Emissão:", nullptr, 5500, 90, 900, 0},
      {9, "Dt.Emissão", "Dt.Emissão", "$D", 6400, 90, 900, 0},
      {9, "NºPág #", "NºPag.#", nullptr, 9400, 90, 800, 0},
      {9, "Total Páginas", " de ##", nullptr, 10200, 90, 800, 0},
  };
  Seccoes[1].setAltura(1000);
  MostrarSeccao(1);
  int numero = 0;
  for (const Objecto& o : objectos) {
    ++numero;
    // AdicionarCampo is not told the section, so the right one has to be on show first. Row 5 is
    // the first to need section 9.
    if (o.seccao == 9 && SeccaoActual != 9) MostrarSeccao(9);
    AdicionarCampo(false);
    cls2004ListaElemento& e = Elemento(UltimoObjecto);
    e.setNome(QString::fromUtf8(o.nome));
    e.setTexto(QString::fromUtf8(o.texto));
    if (o.codigo) Especial(e, QString::fromUtf8(o.codigo));
    e.setEsquerda(o.esquerda);
    e.setTopo(o.topo);
    e.setLargura(o.largura);
    if (o.altura > 0) e.setAltura(o.altura);
    switch (numero) {
    case 2: e.setAlignHoriz(1); break;
    case 3: {
      e.setAlignVert(1);
      e.setAlignHoriz(2);
      // Letra hands out a value that is changed and then set back; a size of 10 becomes 14.
      qx::grid::FontSpec f = e.Letra();
      f.setBold(true);
      f.setSize(f.size + 4);
      e.setLetra(f);
      e.setCorFundo(qx::grid::RGBColor(0, 0, 255));
      e.setCor(qx::grid::RGBColor(255, 255, 255));
      break;
    }
    case 4: {
      e.setAlignVert(1);
      e.setAlignHoriz(2);
      qx::grid::FontSpec f = e.Letra();
      f.setBold(true);
      e.setLetra(f);
      break;
    }
    case 6: e.setAlignHoriz(1); break;
    case 8:
      // Rows 8 and 9 repeat the pair of InserirTotalizador and adjoin in the same way: 9400 plus
      // 800 is 10200, where row 9 starts.
      Totais(e, 0, 0, 2, 4);
      e.setFormato(FormatoPagina);
      e.setAlignHoriz(1);
      break;
    case 9:
      Totais(e, 0, 0, 0, 4);
      e.setFormato(FormatoPaginas);
      e.setAlignHoriz(0);
      break;
    default: break;
    }
    if (numero < 9) MostrarPropriedadesCampo(false);
  }
  listaMudou();
}
