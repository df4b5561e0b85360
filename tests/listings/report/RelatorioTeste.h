#pragma once
// What the report builder's tests share: a company database on the embedded server, design grids
// written by the model's own writers, a stand-in for the window that owns a report, a fixed working
// date and company, and the report's pages as texts.
#include <QDir>
#include <QRegularExpression>
#include <QStringList>
#include <functional>
#include <memory>

#include "common/Principal.h"
#include "common/QX2004RotinasBase_Mensagens.h"
#include "listings/model/Cls2004ListaObjecto.h"
#include "listings/model/cls2004ListaObjSeccao.h"
#include "listings/model/cls2004ListaProp.h"
#include "listings/report/DonoRelatorioListagem.h"
#include "listings/report/ar2004ListaNewCfg.h"
#include "listings/sql/cls2004ListaFazSQL.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/embedded/Admin.h"
#include "platform/desktop/SettingsStore.h"
#include "platform/grid/GridLayout.h"
#include "platform/report/Control.h"
#include "platform/report/Pages.h"
#include "platform/report/Section.h"
#include "platform/vb/DateTime.h"

namespace relatorio {

inline const QString Servidor = QStringLiteral("QXRELATORIOS");

// A new database of its own and an open connection to it.
inline std::shared_ptr<qx::db::Connection> novaBase(const QString& base) {
  namespace admin = qx::db::embedded::admin;
  if (!admin::serverExists(Servidor)) {
    admin::createServer(Servidor);
    admin::createLogin(Servidor, QStringLiteral("sa"), QStringLiteral("Teste-123"));
  }
  admin::createDatabase(Servidor, base);
  auto cn = std::make_shared<qx::db::Connection>();
  cn->Open(admin::connectionString(Servidor, QStringLiteral("sa"), QStringLiteral("Teste-123"), base));
  return cn;
}

inline void executar(qx::db::Connection& cn, const QStringList& instrucoes) {
  for (const QString& s : instrucoes) cn.Execute(s);
}

// The values of one column, row by row, as text.
inline QStringList coluna(qx::db::Connection& cn, const QString& sql) {
  QStringList out;
  qx::db::Recordset rs;
  rs.Open(sql, cn);
  while (!rs.Eof()) {
    out << rs.Value(0).toString();
    rs.MoveNext();
  }
  rs.Close();
  return out;
}

// The program-wide values the reports read, the same in every test: a company, a user, a working
// date (Friday 14 March 2025) and the user's margins.
inline void estadoFixo() {
  Principal::Repor();
  qx::vb::SetNowForTests(QDateTime(QDate(2025, 3, 14), QTime(10, 30)));
  Principal::DataHoje = QDate(2025, 3, 14);
  clsAplicacao& a = Principal::Aplicacao;
  a.setAppID(11);
  a.setAppTitulo(clsAplicacao::TituloPrograma());
  a.setEmpresaNome(QStringLiteral("  Empresa Demonstração, Lda  "));
  a.setEmpresaMorada(QStringLiteral("Rua Direita, 12"));
  a.setEmpresaLocalidade(QStringLiteral("Braga"));
  a.setEmpresaCPostal(QStringLiteral("4700-001"));
  a.setEmpresaNCtr(QStringLiteral("500100200"));
  a.setEmpresaTelefones(QStringLiteral("253 000 000"));
  a.setEmpresaNSS(QStringLiteral("20000000001"));
  a.setEmpresaCapitalSocial(QStringLiteral("50.000 €"));
  a.setEmpresaConservatoria(QStringLiteral("C.R.C. Braga"));
  a.setEmpresaObs(QStringLiteral("Comércio e Serviços"));
  Principal::UtilizadorActual.setCODIGO(QStringLiteral(" ana "));
  Principal::UtilizadorActual.setnome(QStringLiteral(" Ana Sousa "));
}

// A page design written as the designer writes it: the eleven section columns (each visible, 300
// twips high, detail 250) and objects from column 12 on.
class Desenho {
public:
  qx::grid::GridLayout grelha;

  Desenho() {
    m_seccao.setGrelha(&grelha);
    for (short n = 1; n <= 11; ++n) {
      m_seccao.AddColumn(n);
      m_seccao.setSeccao(n - 1);
      m_seccao.setVisivel(true);
      m_seccao.setPodeCrescer(true);
      m_seccao.setAltura(n == 6 ? 250 : 300);
    }
    m_objecto.setGrelha(&grelha);
  }

  // The section column of section number s.
  cls2004ListaObjSeccao& seccao(int s) {
    m_seccao.SetColumn(short(s + 1));
    return m_seccao;
  }

  // A new object in section s at its place, in Arial 10, transparent, without a contour.
  Cls2004ListaObjecto& objecto(int s, float esquerda, float topo, float largura = 1500, float altura = 250) {
    m_objecto.AddColumn(m_proximo++);
    m_objecto.setSeccao(short(s));
    m_objecto.setEsquerda(esquerda);
    m_objecto.setTopo(topo);
    m_objecto.setLargura(largura);
    m_objecto.setAltura(altura);
    m_objecto.setLetraName(QStringLiteral("Arial"));
    m_objecto.setLetraSize(qx::vb::Currency(10));
    m_objecto.setTransparente(true);
    m_objecto.setTemBorders(false);
    m_objecto.setTexto(QString());
    return m_objecto;
  }
  Cls2004ListaObjecto& rotulo(int s, const QString& texto, float esquerda, float topo = 0) {
    Cls2004ListaObjecto& o = objecto(s, esquerda, topo);
    o.setTexto(texto);
    return o;
  }
  Cls2004ListaObjecto& campo(int s, const QString& coluna, float esquerda, float topo = 0) {
    Cls2004ListaObjecto& o = objecto(s, esquerda, topo);
    o.setCampoNome(coluna);
    o.setTipo(2);
    return o;
  }
  // Column of the last object written.
  short ultimaColuna() const { return short(m_proximo - 1); }

private:
  cls2004ListaObjSeccao m_seccao;
  Cls2004ListaObjecto m_objecto;
  short m_proximo = 12;
};

// The two-group pages both builders' tests print (over Mov): regions, each from a new page and
// repeated on the pages it runs on, shops inside them; the report header and footer and the third
// group hidden. Labels carrying a visibility code, one after another: p1-p4 in the page header,
// g5-g13 in the region's header, d1 and `codigosDetalhe` in the detail, then what `noDetalhe` adds,
// s and `codigosLoja` in the shop's footer, t5 and t6 in the region's, f1-f10 in the page footer.
inline void desenhoDoisGrupos(Desenho& d, float alturaDetalhe, std::initializer_list<int> codigosDetalhe,
                              std::initializer_list<int> codigosLoja, const std::function<void()>& noDetalhe = {}) {
  using R = ar2004ListaNewCfg;
  for (int s : {int(R::RH), int(R::GH3), int(R::GF3), int(R::RF)}) d.seccao(s).setVisivel(false);
  cls2004ListaObjSeccao& g1 = d.seccao(R::GH1);
  g1.setCampo(QStringLiteral("Regiao"));
  g1.setRepetir(1);
  g1.setSaltoPagina(1);
  d.seccao(R::GH2).setCampo(QStringLiteral("Loja"));
  d.seccao(R::Detail).setAltura(alturaDetalhe);
  float x = 0;
  auto codigo = [&](int s, const QString& prefixo, int cod) {
    d.rotulo(s, prefixo + QString::number(cod), x += 600).setVisivel(short(cod));
  };
  for (int c : {1, 2, 3, 4}) codigo(R::PH, QStringLiteral("p"), c);
  d.campo(R::GH1, QStringLiteral("Regiao"), 0);
  for (int c : {5, 6, 7, 8, 9, 13}) codigo(R::GH1, QStringLiteral("g"), c);
  d.campo(R::GH2, QStringLiteral("Loja"), 0);
  d.campo(R::Detail, QStringLiteral("Id"), 0);
  codigo(R::Detail, QStringLiteral("d"), 1);
  for (int c : codigosDetalhe) codigo(R::Detail, QStringLiteral("d"), c);
  if (noDetalhe) noDetalhe();
  for (int c : codigosLoja) codigo(R::GF2, QStringLiteral("s"), c);
  for (int c : {5, 6}) codigo(R::GF1, QStringLiteral("t"), c);
  for (int c : {1, 2, 3, 4, 7, 8, 9, 10}) codigo(R::PF, QStringLiteral("f"), c);
}

// A stand-in for the listing report run window: what the report wrote into it, member by member.
class DonoTeste : public DonoRelatorioListagem {
public:
  QStringList escritos;
  QString MailAdress, Ficheiro, MailAssunto, MailNotas;
  bool UsoMail = false, MailPersonaliza = false;
  void setMailAdress(const QString& v) override { MailAdress = v; escritos << "MailAdress"; }
  void setFicheiro(const QString& v) override { Ficheiro = v; escritos << "Ficheiro"; }
  void setUsoMail(bool v) override { UsoMail = v; escritos << "UsoMail"; }
  void setMailAssunto(const QString& v) override { MailAssunto = v; escritos << "MailAssunto"; }
  void setMailNotas(const QString& v) override { MailNotas = v; escritos << "MailNotas"; }
  void setMailPersonaliza(bool v) override { MailPersonaliza = v; escritos << "MailPersonaliza"; }
};

// A report set as the run window's view command sets it.
inline std::shared_ptr<ar2004ListaNewCfg> novoRelatorio(Desenho& d, cls2004ListaProp& p,
                                                        const std::shared_ptr<qx::db::Connection>& cn,
                                                        cls2004ListaFazSQL& faz, const QString& sql) {
  auto r = std::make_shared<ar2004ListaNewCfg>();
  r->setConnAdo(cn);
  r->setGridCFG(&d.grelha);
  r->setPropriedades(&p);
  r->setFazCmdSQL(&faz);
  r->setSQLSource(sql);
  r->setTituloMapa(QStringLiteral("Vendas por região"));
  r->setParametros(QStringLiteral("Ano: 2025"));
  r->setTipoUso(1);
  return r;
}

// The visible texts of a page, each as "control=text", in the order placed.
inline QStringList textos(const qx::report::Page& p) {
  QStringList out;
  for (const qx::report::PageItem& it : p.items())
    if (it.kind == qx::report::PageItem::Text) out << it.source + QLatin1Char('=') + it.text();
  return out;
}

// The items a control made on a page.
inline QList<qx::report::PageItem> itens(const qx::report::Page& p, const QString& controlo) {
  QList<qx::report::PageItem> out;
  for (const qx::report::PageItem& it : p.items())
    if (it.source == controlo) out << it;
  return out;
}

// The texts a control wrote on a page.
inline QStringList textosDe(const qx::report::Page& p, const QString& controlo) {
  QStringList out;
  for (const qx::report::PageItem& it : itens(p, controlo))
    if (it.kind == qx::report::PageItem::Text) out << it.text();
  return out;
}

// The texts of a page as read, blanks around each removed.
inline QStringList lidos(const qx::report::Page& p) {
  QStringList out;
  for (const qx::report::PageItem& it : p.items())
    if (it.kind == qx::report::PageItem::Text) out << it.text().trimmed();
  return out;
}

// The controls the design pass added to a section, in order (the template's are named otherwise).
inline QList<qx::report::Control*> construidos(qx::report::Section* s) {
  static const QRegularExpression nome(QStringLiteral("^(Field|Label|Image|Line|PageBreak)\\d+$"));
  QList<qx::report::Control*> out;
  for (const auto& c : s->Controls())
    if (nome.match(c->Name()).hasMatch()) out << c.get();
  return out;
}

// Whether a page shows an item made by the control.
inline bool mostra(const qx::report::Page& p, const QString& controlo) {
  for (const qx::report::PageItem& it : p.items())
    if (it.source == controlo) return true;
  return false;
}

} // namespace relatorio
