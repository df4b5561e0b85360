// Print time: each section's special fields worked out as the section is formatted, the detail's
// hidden values, pictures and barcodes, and the visibility codes and table of contents set as the
// sections are placed.
#include "listings/report/ar2004ListaNewCfg.h"

#include <QFileInfo>

#include "common/Principal.h"
#include "common/QX2004RotinasBase_SQL.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Format.h"
#include "platform/vb/Strings.h"

using namespace qx::report;
namespace vb = qx::vb;

namespace {

bool FlagTexto(const QString& texto) { return RegrasListagem::NumeroTexto(texto) == vb::Currency(1); }

// The file a picture field's text names: a Windows path relative to the folder of images ("\" a
// folder separator). The text comes with the data, so only a file that is really inside the folder,
// once links and ".." are resolved, is read; anything else is empty, a missing picture.
QString FicheiroImagem(const QString& nome) {
  const QString pasta = QFileInfo(Principal::Configuracao.DirImagens()).canonicalFilePath();
  if (pasta.isEmpty()) return {};
  const QString prefixo = pasta.endsWith(QLatin1Char('/')) ? pasta : pasta + QLatin1Char('/');
  QString relativo = nome;
  relativo.replace(QLatin1Char('\\'), QLatin1Char('/'));
  const QString ficheiro = QFileInfo(prefixo + relativo).canonicalFilePath();
  return ficheiro.startsWith(prefixo) ? ficheiro : QString();
}

} // namespace

QString ar2004ListaNewCfg::TextoDe(const Control* c) const {
  return c->Kind() == ControlKind::Label ? c->Caption() : c->Text();
}

QVariant ar2004ListaNewCfg::AvaliarCodigo(int indice) {
  const CampoEspecial& e = m_campos.at(indice - 1);
  m_contexto.Propriedades = m_propriedades;
  return RegrasListagem::AvaliarCodigo(e.TextoEspecial, e.Formato, m_contexto, m_connAdo.get(), m_variaveis);
}

QVariant ar2004ListaNewCfg::AplicarOperacao(int indice, const QVariant& valor, const QVariant& texto) {
  return RegrasListagem::AplicarOperacao(m_campos.at(indice - 1).TextoEspecial, valor, vb::ToText(texto), m_opcoes.Regras);
}

// ------------------------------------------------------------------------------- sections

void ar2004ListaNewCfg::ProcessarSeccao(int seccao) {
  // A data field's text worked out: as an amount in words, or through its operator and format.
  auto avaliarCampo = [this](int i, const QString& texto) -> QString {
    const CampoEspecial& e = m_campos.at(i);
    if (e.Extenso && m_opcoes.OperacaoAntesExtenso) {
      const QVariant resultado = AplicarOperacao(i + 1, QVariant::fromValue(QX2004RotinasBase::TextoParaValorLocal(texto)),
                                                 vb::Trim(texto));
      return RegrasListagem::ValorPorExtenso(RegrasListagem::ValorMonetario(resultado), e.Formato);
    }
    if (e.Extenso) {
      QString palavras = RegrasListagem::ValorPorExtenso(QX2004RotinasBase::TextoParaValorLocal(texto), e.Formato);
      if (e.TextoEspecial.startsWith(QLatin1Char('X'), Qt::CaseInsensitive))
        palavras = vb::ToText(RegrasListagem::AplicarOperacao(e.TextoEspecial, QVariant(), palavras));
      return palavras;
    }
    const QVariant resultado = AplicarOperacao(i + 1, QVariant::fromValue(QX2004RotinasBase::TextoParaValorLocal(texto)),
                                               vb::Trim(texto));
    return e.Formato.isEmpty() ? vb::ToText(resultado) : vb::Format(resultado, e.Formato);
  };

  // An error in one entry ends this section's evaluation for this event; the report goes on.
  try {
    for (int i = 0; i < m_campos.size(); ++i) {
      const CampoEspecial& e = m_campos.at(i);
      if (e.CodigoBarras) {
        // Worked out at every section's evaluation, from the data the detail took from its field:
        // an evaluation before the barcode prints (a page that ends first) gives the same data.
        if (e.Especial) e.Companheiro->barcode().DATA = avaliarCampo(i, vb::Trim(e.Controlo->Text()));
        continue;
      }
      if (e.Seccao != seccao) continue;
      if (e.Imagem) {
        CarregarImagemCampo(i + 1);
        continue;
      }
      if (e.Especial && e.Campo) {
        e.Controlo->setText(avaliarCampo(i, e.Controlo->Text()));
      } else if (e.Especial) {
        const QVariant resultado = AvaliarCodigo(i + 1);
        QString texto;
        if (e.Extenso) texto = RegrasListagem::ValorPorExtenso(RegrasListagem::ValorMonetario(resultado), e.Formato);
        else if (e.Formato.size() < m_opcoes.FormatoRotuloMinimo) texto = vb::ToText(resultado);
        else texto = vb::Format(resultado, e.Formato);
        e.Controlo->setCaption(texto);
      }
      // A turned field shows its text in its turned label.
      if (e.TemCompanheiro) e.Companheiro->setCaption(e.Controlo->Text());
    }
  } catch (...) {
  }
}

void ar2004ListaNewCfg::CarregarImagemCampo(int indice) {
  const CampoEspecial& e = m_campos.at(indice - 1);
  Control* imagem = e.Companheiro;
  if (!imagem || imagem->Kind() != ControlKind::Image) return;
  const QString nome = vb::Trim(e.Controlo->Text());
  if (nome.isEmpty()) {
    imagem->setPicture(QImage());
    return;
  }
  const QString caminho = FicheiroImagem(nome);
  auto it = m_imagens.constFind(caminho);
  if (it == m_imagens.constEnd()) {
    QImage lida;
    try {
      if (!caminho.isEmpty()) lida = LoadPicture(caminho);
    } catch (...) {
    }
    it = m_imagens.insert(caminho, lida);
  }
  imagem->setPicture(it.value());
}

void ar2004ListaNewCfg::FormatarDetalhe() {
  if (m_alturaDet) {
    const double altura = RegrasListagem::NumeroTexto(TextoDe(m_alturaDet)).ToDouble();
    if (altura > 0) m_seccoes[Detail]->setHeight(altura);
  }
  for (int k = 0; k < 5; ++k) m_flagsDetalhe[size_t(k)] = FlagTexto(TextoDe(m_verColuna[size_t(k)]));
  m_controloLinha = RegrasListagem::InteiroLocal(TextoDe(m_ctrLinha));
  m_variaveis.A = RegrasListagem::InteiroLocal(TextoDe(m_idCtr[0]));
  m_variaveis.B = RegrasListagem::InteiroLocal(TextoDe(m_idCtr[1]));
  m_variaveis.C = RegrasListagem::InteiroLocal(TextoDe(m_idCtr[2]));
  m_variaveis.D = vb::Trim(TextoDe(m_txtCtr[0]));
  m_variaveis.E = vb::Trim(TextoDe(m_txtCtr[1]));

  for (const CodigoBarrasLigado& par : std::as_const(m_codigosBarras))
    par.Barras->barcode().DATA = vb::Trim(TextoDe(par.Campo));
  ProcessarSeccao(Detail);
  for (const EntradaVisibilidade& e : std::as_const(m_visibilidade)) {
    if (e.Seccao != Detail) continue;
    switch (e.Codigo) {
      case 7: e.Controlo->setVisible(m_controloLinha == 0); break;
      case 8: e.Controlo->setVisible(m_controloLinha > 0); break;
      case 9: e.Controlo->setVisible(m_controloLinha < 0); break;
      case 13: case 14: case 15: case 16: case 17: e.Controlo->setVisible(m_flagsDetalhe[size_t(e.Codigo - 13)]); break;
      default: break;
    }
  }
}

// ------------------------------------------------------------------------------- visibility

void ar2004ListaNewCfg::VisibilidadePagina(bool rodape) {
  const vb::Currency pagina = QX2004RotinasBase::TextoParaValorLocal(TextoDe(rodape ? m_pagF : m_pagH));
  const vb::Currency total = QX2004RotinasBase::TextoParaValorLocal(TextoDe(rodape ? m_tpagF : m_tpagH));
  const vb::Currency um(1);
  for (const EntradaVisibilidade& e : std::as_const(m_visibilidade)) {
    switch (e.Codigo) {
      case 1: e.Controlo->setVisible(pagina == um); break;
      case 2: e.Controlo->setVisible(pagina != um); break;
      case 3: e.Controlo->setVisible(pagina == total); break;
      case 4: e.Controlo->setVisible(pagina != total); break;
      default: break;
    }
  }
  if (!rodape) return;
  m_controloLinha = RegrasListagem::InteiroLocal(TextoDe(m_verLinhaPF));
  for (const EntradaVisibilidade& e : std::as_const(m_visibilidade)) {
    if (e.Seccao != PF) continue;
    switch (e.Codigo) {
      case 7: e.Controlo->setVisible(m_controloLinha == 0); break;
      case 8: e.Controlo->setVisible(m_controloLinha > 0); break;
      case 9: e.Controlo->setVisible(m_controloLinha < 0); break;
      default: break;
    }
  }
}

void ar2004ListaNewCfg::VisibilidadeGrupo(int n, bool rodape) {
  const int numero = rodape ? GF1 - n + 1 : GH1 + n - 1;
  const size_t g = size_t(n - 1);
  // A footer reads its own line-control value and flags, and the header's latest repeat state.
  const vb::Currency linha = QX2004RotinasBase::TextoParaValorLocal(TextoDe(rodape ? m_verLinhaGF[g] : m_verLinhaGH[g]));
  bool flags[5];
  for (int k = 0; k < 5; ++k) flags[k] = FlagTexto(TextoDe(rodape ? m_verColunaGF[g][size_t(k)] : m_verColunaGH[g][size_t(k)]));
  const bool repete = m_seccoes[size_t(GH1 + n - 1)]->IsRepeating();

  for (const EntradaVisibilidade& e : std::as_const(m_visibilidade)) {
    if (e.Seccao != numero) continue;
    e.Controlo->setVisible(true);
    switch (e.Codigo) {
      case 5: e.Controlo->setVisible(!repete); break;
      case 6: e.Controlo->setVisible(repete); break;
      case 7: e.Controlo->setVisible(linha.IsZero()); break;
      case 8: e.Controlo->setVisible(linha > vb::Currency()); break;
      case 9: e.Controlo->setVisible(linha < vb::Currency()); break;
      case 13: case 14: case 15: case 16: case 17: e.Controlo->setVisible(flags[e.Codigo - 13]); break;
      default: break;
    }
  }
  // Codes 10 to 12: shown from each first print of the group's header until its footer prints.
  for (const EntradaVisibilidade& e : std::as_const(m_visibilidade)) {
    if (e.Codigo != 9 + n || n > m_opcoes.GruposUltimaPagina) continue;
    if (rodape) e.Controlo->setVisible(false);
    else if (!repete) e.Controlo->setVisible(true);
  }
  if (rodape) return;
  QString caminho = vb::Trim(TextoDe(m_grupoTexto[0]));
  for (int k = 1; k < n; ++k) caminho += QLatin1Char('\\') + vb::Trim(TextoDe(m_grupoTexto[size_t(k)]));
  TOC().Add(caminho);
}
