// The design pass: the section columns of the design grid applied to the template's sections, the
// design objects built into controls, and the three tables the print-time code reads.
#include "listings/report/ar2004ListaNewCfg.h"

#include "common/QX2004RotinasBase_Formatos.h"
#include "common/QX2004RotinasBase_Mensagens.h"
#include "platform/grid/GridLayout.h"
#include "platform/vb/RuntimeError.h"
#include "platform/vb/Strings.h"

using namespace qx::report;
namespace vb = qx::vb;

namespace {

// The design object's font: each control gets its own.
Font FonteObjecto(const Cls2004ListaObjecto& o) {
  Font f;
  f.Name = vb::Trim(o.LetraName());
  f.Size = o.LetraSize().ToDouble();
  f.Bold = o.LetraBold();
  f.Italic = o.LetraItalic();
  f.Charset = o.LetraCharset();
  f.Strikethrough = o.LetraStrikethru();
  f.Underline = o.LetraUnderline();
  return f;
}

void Posicao(Control* c, const Cls2004ListaObjecto& o) {
  c->setLeft(o.Esquerda());
  c->setTop(o.Topo());
  c->setWidth(o.Largura());
  c->setHeight(o.Altura());
}

void Fundo(Control* c, const Cls2004ListaObjecto& o) {
  if (o.Transparente()) {
    c->setProperty(QStringLiteral("BackStyle"), 0);
  } else {
    c->setProperty(QStringLiteral("BackStyle"), 1);
    c->setProperty(QStringLiteral("BackColor"), qint64(o.CorFundo()));
  }
}

void Contorno(Control* c, const Cls2004ListaObjecto& o) {
  if (!o.TemBorders()) return;
  Border& b = c->border();
  b.BottomStyle = b.LeftStyle = b.RightStyle = b.TopStyle = 1;
}

// A label as a label object is built, up to its text colour: caption, position, alignments, font,
// background, angle (tenths of a degree) and colour.
Control* Rotulo(Section* s, const Cls2004ListaObjecto& o) {
  Control* c = s->Controls().Add(QStringLiteral("DDActiveReports.Label"));
  c->setCaption(vb::Trim(o.Texto()));
  Posicao(c, o);
  c->setProperty(QStringLiteral("Alignment"), o.AlignHorizontal());
  c->setProperty(QStringLiteral("VerticalAlignment"), o.AlignVertical());
  c->setFont(FonteObjecto(o));
  Fundo(c, o);
  c->setProperty(QStringLiteral("Angle"), int(o.Rotacao()) * 10);
  c->setForeColor(o.Cor());
  return c;
}

} // namespace

bool ar2004ListaNewCfg::PrepararListagem() {
  m_campos.clear();
  m_visibilidade.clear();
  m_codigosBarras.clear();
  m_leitorSeccao.setGrelha(m_grid);
  m_leitorObjecto.setGrelha(m_grid);
  if (!m_grid) {
    QX2004RotinasBase::MostrarErro(QStringLiteral("ERRO AO PREPARAR/CONFIGURAR A LISTAGEM"), 0);
    emit OnCloseBarra();
    return false;
  }
  const auto passagem = [this] {
    qint32 colunas = m_grid->Columns().Count();
    emit OnOpenBarra(colunas);
    for (int c = 1; c <= 11; ++c) {
      qint32 passo = 1;
      emit OnGoBarra(passo);
      AplicarSeccao(c);
    }
    for (int c = 12; c <= colunas; ++c) {
      qint32 passo = 1;
      emit OnGoBarra(passo);
      ConstruirObjecto(c);
    }
  };
  if (!m_opcoes.FalhaDesenhoContinua) {
    passagem();
  } else {
    // What was built before the failure stays, with the tables' entries so far; the run goes on.
    try {
      passagem();
    } catch (const std::exception& e) {
      RegistarErro(e);
      QX2004RotinasBase::MostrarErro(QStringLiteral("ERRO AO PREPARAR/CONFIGURAR A LISTAGEM"), 0);
      emit OnCloseBarra();
      return false;
    }
  }
  emit OnCloseBarra();
  return true;
}

void ar2004ListaNewCfg::AplicarSeccao(int coluna) {
  cls2004ListaObjSeccao& l = m_leitorSeccao;
  // A section column the design lacks fails the run (the reader would stay on the column before).
  if (!l.SetColumn(short(coluna)))
    vb::Raise(vb::ErrSubscript, QStringLiteral("O desenho da listagem não tem a secção da coluna E%1.").arg(coluna));
  const int s = coluna - 1;
  Section* seccao = m_seccoes[size_t(s)];
  const bool visivel = l.Visivel();
  if (!visivel) seccao->setVisible(false);
  if (s == PH) {
    m_margemInferior = l.Inferior();
    m_margemEsquerda = l.Esquerda();
    m_margemTopo = l.Topo();
    m_orientacao = l.Orientacao();
  } else if (s == Detail) {
    m_alturaDetalhe = l.Altura();
  }
  if (!visivel) return;

  seccao->setProperty(QStringLiteral("BackColor"), qint64(RGB(255, 255, 255)));
  seccao->setProperty(QStringLiteral("CanGrow"), l.PodeCrescer());
  const float altura = l.Altura();
  seccao->setProperty(QStringLiteral("Height"), altura);
  seccao->setProperty(QStringLiteral("Visible"), altura > 10);
  if (s != PH && s != PF) seccao->setProperty(QStringLiteral("NewPage"), l.SaltoPagina());
  if (s == Detail) {
    seccao->setProperty(QStringLiteral("ColumnCount"), l.NumColunas());
    seccao->setProperty(QStringLiteral("ColumnDirection"), l.DirColunas());
    seccao->setProperty(QStringLiteral("ColumnSpacing"), l.EspColunas());
    setPrintWidth(l.Largura());
    // (The engine has no step of its own to take after the print width.)
  }
  if (s >= GH1 && s <= GF1 && s != Detail) seccao->setProperty(QStringLiteral("ColumnLayout"), l.Colunas());
  if (s >= GH1 && s <= GH3) {
    const QString fonte = m_txt->property(QStringLiteral("DataSource")).toString();
    seccao->setProperty(QStringLiteral("DataField"), l.campo());
    seccao->setProperty(QStringLiteral("DataSource"), fonte);
    Control* campoGrupo = m_grupoTexto[size_t(s - GH1)];
    campoGrupo->setDataField(l.campo());
    campoGrupo->setProperty(QStringLiteral("DataSource"), fonte);
    seccao->setProperty(QStringLiteral("GroupValue"), QString());
    seccao->setProperty(QStringLiteral("GrpKeepTogether"), l.JuntoCom());
    seccao->setProperty(QStringLiteral("Repeat"), l.Repetir());
    seccao->setProperty(QStringLiteral("UnderlayNext"), l.Seguidos());
  }
  if (s >= GH1 && s <= GF1) {
    seccao->setProperty(QStringLiteral("KeepTogether"), l.MaterJunto());
    seccao->setProperty(QStringLiteral("newColumn"), l.SaltoColuna());
  }
}

void ar2004ListaNewCfg::ConstruirObjecto(int coluna) {
  Cls2004ListaObjecto& o = m_leitorObjecto;
  // A column the reader cannot bind is passed over: the reader would still read the object before.
  if (!o.SetColumn(short(coluna))) return;
  const short numeroSeccao = o.Seccao();
  if (numeroSeccao < 0 || numeroSeccao >= NumeroSeccoes) return;
  Section* seccao = m_seccoes[size_t(numeroSeccao)];
  const QString campoNome = vb::Trim(o.CampoNome());
  const bool saltoPagina = m_opcoes.QuebrasPagina && o.SaltoPagina() == 1;
  const bool codigoBarras = m_opcoes.CodigosBarras && o.CodBarras();

  // An entry of the special-field table for the control built for the object.
  auto entradaEspecial = [&](Control* c, bool campo) {
    CampoEspecial e;
    e.TextoEspecial = o.cmdSQL();
    e.Controlo = c;
    e.Formato = o.Formato();
    e.Seccao = numeroSeccao;
    e.Campo = campo;
    e.Extenso = o.Extenso();
    return e;
  };

  Control* construido = nullptr;   // the control built last for the object
  Control* visibilidade = nullptr; // the control its visibility code switches
  if (saltoPagina) {
    Control* c = seccao->Controls().Add(QStringLiteral("DDActiveReports.PageBreak"));
    c->setTop(o.Topo());
    return;  // a page break takes no visibility and no NOGROW
  } else if (campoNome.isEmpty() && o.TemImagem()) {
    Control* c = seccao->Controls().Add(QStringLiteral("DDActiveReports.image"));
    Posicao(c, o);
    const qx::grid::GridFormatStyle* estilo = m_grid->FormatStyles().Find(QStringLiteral("F%1").arg(coluna));
    if (estilo) c->setPicture(estilo->Picture().ToImage());
    c->setProperty(QStringLiteral("PictureAlignment"), 0);
    c->setProperty(QStringLiteral("SizeMode"), o.AjustaImagem() ? 1 : 0);
    construido = visibilidade = c;
  } else if (o.TotaisTipo() == 0 && campoNome.isEmpty() && o.Linha()) {
    Control* c = seccao->Controls().Add(QStringLiteral("DDActiveReports.Line"));
    c->setProperty(QStringLiteral("X1"), o.Esquerda());
    c->setProperty(QStringLiteral("X2"), o.Esquerda() + o.Largura());
    c->setProperty(QStringLiteral("Y1"), o.Topo());
    c->setProperty(QStringLiteral("Y2"), o.Topo());
    c->setProperty(QStringLiteral("LineWeight"), o.Altura() > 15 ? o.Altura() - 15 : 1);
    c->setProperty(QStringLiteral("LineColor"), qint64(o.Cor()));
    c->setVisible(true);
    construido = visibilidade = c;
  } else if (o.TotaisTipo() == 0 && campoNome.isEmpty()) {
    Control* c = Rotulo(seccao, o);
    Contorno(c, o);
    if (o.Especial()) {
      CampoEspecial e = entradaEspecial(c, false);
      e.Especial = true;
      m_campos.append(e);
    }
    construido = visibilidade = c;
  } else {
    // A data field, with the picture or turned label that prints for it.
    Control* companheiro = nullptr;
    if (o.TemImagem()) {
      companheiro = seccao->Controls().Add(QStringLiteral("DDActiveReports.image"));
      Posicao(companheiro, o);
      companheiro->setPicture(QImage());
      companheiro->setProperty(QStringLiteral("PictureAlignment"), o.AlignHorizontal());
      companheiro->setProperty(QStringLiteral("SizeMode"), o.AjustaImagem() ? 2 : 0);
    } else if (o.Rotacao() > 0) {
      companheiro = Rotulo(seccao, o);
    }
    if (companheiro) Contorno(companheiro, o);

    Control* c = seccao->Controls().Add(QStringLiteral("DDActiveReports.Field"));
    Posicao(c, o);
    c->setProperty(QStringLiteral("Alignment"), o.AlignHorizontal());
    c->setProperty(QStringLiteral("VerticalAlignment"), o.AlignVertical());
    c->setDataField(o.CampoNome());
    c->setProperty(QStringLiteral("DataSource"), m_txt->property(QStringLiteral("DataSource")));
    c->setFont(FonteObjecto(o));
    Fundo(c, o);
    c->setForeColor(o.Cor());
    c->setOutputFormat(QX2004RotinasBase::TraduzirFormato(vb::Trim(o.Formato())));
    c->setProperty(QStringLiteral("SummaryRunning"), o.TotaisResumo());
    c->setProperty(QStringLiteral("SummaryType"), o.TotaisTipo());
    c->setProperty(QStringLiteral("SummaryFunc"), o.TotaisFuncao());
    if (o.TotaisTipo() == SummaryPageCount) {
      c->setProperty(QStringLiteral("DataSource"), QString());
      c->setDataField(QString());
    }
    c->setProperty(QStringLiteral("SummaryGroup"), o.TotaisGrupo() < 1 ? QString() : QStringLiteral("GH%1").arg(o.TotaisGrupo()));
    Contorno(c, o);
    Fields().Add(c->Name());
    construido = visibilidade = c;

    if (o.Rotacao() > 0 || o.Especial() || o.TemImagem() || codigoBarras) {
      CampoEspecial e = entradaEspecial(c, true);
      // The entry's format is applied at print time instead.
      c->setOutputFormat(QString());
      e.Especial = o.Especial();
      e.Imagem = o.TemImagem();
      m_campos.append(e);
      if (codigoBarras && m_codigosBarras.size() < 4) {
        DarCodigoBarras(c);
        visibilidade = m_codigosBarras.last().Barras;
      } else if (companheiro) {
        m_campos.last().TemCompanheiro = true;
        m_campos.last().Companheiro = companheiro;
        c->setVisible(false);
      }
      // A turned or picture field's code switches what prints for it; the field stays hidden.
      if (companheiro) visibilidade = companheiro;
    }
  }

  // An object of the page designer whose page-break setting holds another value than 0 or 1 is built
  // by its other settings but takes neither the NOGROW rule nor a visibility code.
  if (m_opcoes.QuebrasPagina && o.SaltoPagina() != 0) return;
  // NOGROW: a data field of a data column whose name begins with "NOGROW" keeps its height.
  if (m_opcoes.NoGrow && vb::UCase(vb::Left(o.CampoNome(), 6)) == QLatin1String("NOGROW") && construido &&
      vb::UCase(construido->Name()).startsWith(QLatin1String("FIELD")))
    construido->setProperty(QStringLiteral("CanGrow"), false);

  if (o.Visivel() > 0) m_visibilidade.append(EntradaVisibilidade{o.Visivel(), numeroSeccao, visibilidade});
}

void ar2004ListaNewCfg::DarCodigoBarras(Control* campo) {
  const Cls2004ListaObjecto& o = m_leitorObjecto;
  const int k = int(m_codigosBarras.size()) + 1;
  Control* b = m_codBarra[size_t(k - 1)];
  CampoEspecial& e = m_campos.last();
  e.TemCompanheiro = true;
  e.Companheiro = b;
  e.CodigoBarras = true;
  m_codigosBarras.append(CodigoBarrasLigado{b, campo});

  b->setProperty(QStringLiteral("Visible"), true);
  b->setProperty(QStringLiteral("DATA"), QString());
  Posicao(b, o);
  const short h = o.AlignHorizontal();
  b->setProperty(QStringLiteral("HoriAlign"), h == 0 ? 0 : (h == 1 ? 2 : 1));
  b->setProperty(QStringLiteral("VertAlign"), o.AlignVertical());
  b->setProperty(QStringLiteral("BarHeight"), o.BarHeight());
  b->setProperty(QStringLiteral("BarType"), o.BarType());
  b->setProperty(QStringLiteral("BevelStyle"), o.TemBorders() ? 1 : 0);
  b->setProperty(QStringLiteral("DimX"), o.DimX());
  b->setProperty(QStringLiteral("C128User"), o.C128User());
  b->setProperty(QStringLiteral("C39Ascii"), o.C39Ascii());
  b->setProperty(QStringLiteral("CheckDigit"), o.CheckDigit());
  b->setProperty(QStringLiteral("Rotation"), o.BarRotacao());
  b->setProperty(QStringLiteral("MatchFrame"), o.MatchFrame());
  b->setProperty(QStringLiteral("ShowDesc"), o.ShowDesc());
  b->setProperty(QStringLiteral("ForeColor"), qint64(o.Cor()));
  b->setProperty(QStringLiteral("BackColor"), qint64(o.CorFundo()));
  b->setProperty(QStringLiteral("Font.Bold"), o.LetraBold());
  b->setProperty(QStringLiteral("Font.Italic"), o.LetraItalic());
  b->setProperty(QStringLiteral("Font.Name"), o.LetraName());
  b->setProperty(QStringLiteral("Font.Size"), o.LetraSize().ToDouble());
  b->setProperty(QStringLiteral("Font.Underline"), o.LetraUnderline());
  b->setProperty(QStringLiteral("Font.Strikethrough"), o.LetraStrikethru());
  b->setProperty(QStringLiteral("Font.Charset"), o.LetraCharset());
  campo->setVisible(false);
  // Placing the barcode must not change the detail's height.
  m_seccoes[Detail]->setProperty(QStringLiteral("Height"), m_alturaDetalhe);
}
