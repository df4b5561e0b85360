/*
 * Shows or prints one stored listing. MostrarListagem looks up the row the current user may see
 * and takes the design, type and printer from it; MostrarListagemGet starts from a listing already
 * read and checks the same right. Both hand over to AbrirJanelaListagem, which fills a request and
 * calls the opener registered for the window, or to ImprimirListagemDirecta, which decodes the
 * design and calls the registered print function. Openers and print function must therefore be
 * registered beforehand. The inner methods leave their error text in m_MsgErro and the outer ones
 * wrap it.
 */
#include "listings/model/cls2004ListaVer.h"

#include <map>

#include "common/Principal.h"
#include "common/QX2004CommonDlg.h"
#include "common/QX2004RotinasBase_Aplicacao.h"
#include "common/QX2004RotinasBase_Mensagens.h"
#include "common/QX2004RotinasBase_SQL.h"
#include "listings/model/Cls2004ListaGet.h"
#include "listings/model/ErrosModelo.h"
#include "listings/model/cls2004ListaProp.h"
#include "listings/sql/Cls2004ListaParSql.h"
#include "listings/sql/cls2004ListaFazSQL.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/grid/Carrier.h"
#include "platform/grid/GridLayout.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/RuntimeError.h"
#include "platform/vb/Strings.h"

namespace {

// The map is built on first use, so a registration made while static objects are still being
// initialised finds it ready.
std::map<cls2004ListaVer::Janela, cls2004ListaVer::Abridor>& janelas() {
  static std::map<cls2004ListaVer::Janela, cls2004ListaVer::Abridor> registo;
  return registo;
}

// Stays empty until RegistarImpressaoDirecta fills it; ImprimirListagemDirecta tests for that
// before calling it.
cls2004ListaVer::Impressor& impressaoDirecta() {
  static cls2004ListaVer::Impressor impressor;
  return impressor;
}

QString nomeJanela(cls2004ListaVer::Janela j) {
  using J = cls2004ListaVer::Janela;
  // Without a default case, a compiler can warn when a new window is added here without a name.
  switch (j) {
    case J::VerListagem:
    case J::VerModLista: return QStringLiteral("A janela das listagens de dados");
    case J::ListaPreview:
    case J::ListaModPrev: return QStringLiteral("A janela de pré-visualização das listagens");
    case J::WriteNow: return QStringLiteral("A escrita do relatório da listagem em ficheiro");
    case J::ExeCmd: return QStringLiteral("A execução de comandos externos das listagens");
  }
  return {};
}

// Opens a window through its registered opener; one that nobody registered is not available yet.
void abrir(cls2004ListaVer::Janela j, const cls2004ListaVer::Pedido& pedido) {
  const auto it = janelas().find(j);
  // An entry holding an empty opener counts as unregistered, because calling an empty function
  // object would itself throw.
  if (it == janelas().end() || !it->second)
    qx::vb::Raise(5, nomeJanela(j) + QStringLiteral(" ainda não está disponível nesta versão."));
  it->second(pedido);
}

} // namespace

// Registering a window a second time replaces its earlier opener.
void cls2004ListaVer::RegistarJanela(Janela janela, Abridor abridor) { janelas()[janela] = std::move(abridor); }
void cls2004ListaVer::RemoverJanela(Janela janela) { janelas().erase(janela); }
void cls2004ListaVer::RegistarImpressaoDirecta(Impressor impressor) { impressaoDirecta() = std::move(impressor); }

QString cls2004ListaVer::SQLListagemDoUtilizador(qint32 NumListagem) {
  return QStringLiteral("SELECT * FROM ") + QX2004CommonDlg::NomeTabelaListagens(QString()) +
         QStringLiteral(" WHERE ( TodosListagem = 1 OR ") + QStringLiteral(" NumListagem IN ( ") +
         QStringLiteral(" SELECT NumListagem FROM ") + QX2004RotinasBase::NomeTabelaUserLista(QString()) +
         QStringLiteral(" WHERE CodUser = ") + QX2004RotinasBase::FormatarTextoSQL(Principal::UtilizadorActual.CODIGO()) +
         QX2004RotinasBase::FiltroRegistoListagens() + QStringLiteral(" ) ") + QStringLiteral(" ) AND NumListagem = ") +
         QString::number(NumListagem);
}

bool cls2004ListaVer::MostrarListagem(QWidget* Dono, qint32 NumListagem, std::shared_ptr<Cls2004ListaParSql>& myParSQL,
                                      bool Ver, std::shared_ptr<qx::db::Connection> AdoCn, bool bPrint,
                                      const QString& Impressora, const QString& sConnString, bool UsoModal,
                                      bool Isolada, bool CriarFicheiro, const QString& NomeFicheiro, bool EnviaEmail) {
  // Kept in members because AbrirJanelaListagem reads them from there. MostrarListagemGet does not
  // set them, so it works with the values the object already holds.
  m_Dono = Dono;
  m_UsoModal = UsoModal;
  m_Isolada = Isolada;
  m_CriarFicheiro = CriarFicheiro;
  m_NomeFicheiro = NomeFicheiro;
  m_EnviaEmail = EnviaEmail;
  try {
    // A connection passed in is used as it stands. Otherwise a new one is opened, with its cursor
    // location and timeouts set before Open so that they apply to it; an empty sConnString falls
    // back to the application's own string.
    if (AdoCn) {
      m_cn = std::move(AdoCn);
    } else {
      m_cn = std::make_shared<qx::db::Connection>();
      m_cn->setCursorLocation(qx::db::adUseServer);
      m_cn->setConnectionTimeout(Principal::TempoLigacao);
      m_cn->setCommandTimeout(Principal::TempoComando);
      m_cn->Open(sConnString.isEmpty() ? Principal::StrLigacao : sConnString);
    }
    qx::db::Recordset rs;
    rs.Open(SQLListagemDoUtilizador(NumListagem), *m_cn, qx::db::adOpenKeyset, qx::db::adLockOptimistic);
    if (rs.Eof()) {
      m_MsgErro = QStringLiteral("Mapa/Listagem Nº %1 não existe no sistema.").arg(NumListagem);
      rs.Close();
      return false;
    }
    // The caller's printer wins unless it is blank; "  " therefore falls back to the one stored
    // with the listing.
    const QString impressora = !qx::vb::Trim(Impressora).isEmpty()
                                   ? Impressora
                                   : ListaLinha::Texto(rs.Value(QStringLiteral("ImpressoraListagem")));
    const QString desenho = ListaLinha::Desenho(rs.Value(QStringLiteral("ConfListagem")));
    const int tipo = qx::vb::CInt(ListaLinha::Numero(rs.Value(QStringLiteral("TemListagem"))));
    // myParSQL is a reference, so a caller that passed a null pointer gets the new parameters
    // object back.
    if (!myParSQL) myParSQL = std::make_shared<Cls2004ListaParSql>();

    bool aberta;
    // Type 1 with bPrint prints directly, but with CriarFicheiro it goes to the window path, which
    // writes the file. Type 2 takes the window path even with bPrint. Type 0 with bPrint and no
    // file goes to direct printing, which refuses it with a message.
    if (bPrint && (tipo == 0 || tipo == 1) && !m_CriarFicheiro)
      aberta = ImprimirListagemDirecta(NumListagem, tipo, desenho, impressora, myParSQL, Ver, m_cn);
    else
      aberta = AbrirJanelaListagem(NumListagem, tipo, desenho, impressora, myParSQL, Ver, m_cn);
    rs.Close();
    if (!aberta) {
      // The inner text goes in as the last argument, so a "%1" inside it is not taken for a
      // placeholder.
      m_MsgErro = QStringLiteral("Falhar ao carregar a Listagem Nº %1\r( %2)").arg(NumListagem).arg(m_MsgErro);
      return false;
    }
    return true;
  } catch (const std::exception& e) {
    m_MsgErro = ErrosModelo::Descricao(e);
    QX2004RotinasBase::MostrarErro(QStringLiteral("FALHA AO CARREGAR DEFINIÇÕES DA LISTAGEM/MAPA"), 0);
    return false;
  }
}

// Fills one request with the common values, then lets each type adjust it before its opener is
// called. True means that nothing was thrown, which includes a type that opens nothing.
bool cls2004ListaVer::AbrirJanelaListagem(qint32 numero, int tipo, const QString& desenho, const QString& impressora,
                                          const std::shared_ptr<Cls2004ListaParSql>& par, bool ver,
                                          const std::shared_ptr<qx::db::Connection>& cn) {
  try {
    Pedido p;
    p.Dono = m_Dono;
    p.UsoModal = m_UsoModal;
    p.AdoCn = cn;
    p.ListagemLayout = desenho;
    p.Parametros = par;
    p.AutoVer = ver;
    p.Impressora = impressora;
    p.NumeroListagem = numero;
    p.Ficheiro = m_NomeFicheiro;
    switch (tipo) {
      case 0:
        // Isolada chooses between the two data windows here, and between the two preview windows
        // for type 1.
        abrir(m_Isolada ? Janela::VerModLista : Janela::VerListagem, p);
        break;
      case 1:
        if (m_CriarFicheiro) {
          // Always modal: the window writes the file, hides itself and is unloaded when it returns.
          p.UsoModal = true;
          p.AutoVer = false;
          abrir(Janela::WriteNow, p);
        } else {
          p.UsoMail = m_EnviaEmail;
          abrir(m_Isolada ? Janela::ListaModPrev : Janela::ListaPreview, p);
        }
        break;
      case 2:
        // Modeless and without an owner.
        p.Dono = nullptr;
        p.UsoModal = false;
        p.AutoVer = false;
        // The command keeps the design, connection, parameters and number, but gets neither
        // printer nor file name.
        p.Impressora.clear();
        p.Ficheiro.clear();
        abrir(Janela::ExeCmd, p);
        break;
      default:
        break;  // a text map opens nothing
    }
    return true;
  } catch (const std::exception& e) {
    m_MsgErro = ErrosModelo::Descricao(e);
    return false;
  }
}

bool cls2004ListaVer::ImprimirListagemDirecta(qint32 numero, int tipo, const QString& desenho,
                                              const QString& impressora,
                                              const std::shared_ptr<Cls2004ListaParSql>& par, bool /*ver*/,
                                              const std::shared_ptr<qx::db::Connection>& cn) {
  if (tipo == 0) {
    m_MsgErro = QStringLiteral("Opção não implentada para este tipo de listagem");
    return false;
  }
  if (!impressaoDirecta()) {
    m_MsgErro = QStringLiteral("A impressão directa das listagens ainda não está disponível nesta versão.");
    return false;
  }
  try {
    qx::grid::GridLayout& grelha = qx::grid::CarrierLayout();
    // The design must be in the grid before LoadDadosListagem, which reads the properties from the
    // grid's printer texts, tag and free text.
    grelha.setLayoutString(desenho);
    cls2004ListaProp propriedades;
    // Set before the load because an earlier-layout record without a number keeps this one. A
    // current-layout record overwrites it: with numero 12 and a blank stored field, the first ends
    // with 12 and the second with 0, which the next test refuses.
    propriedades.setNumero(numero);
    propriedades.LoadDadosListagem(grelha);
    if (propriedades.Numero() < 1) {
      m_MsgErro = QStringLiteral("A Listagem Nº %1 não é válida: o seu desenho não tem número de listagem.").arg(numero);
      return false;
    }
    // Unreadable SQL comes back as an empty string, so it has to be told apart here before it is
    // processed as if it were the listing's query.
    if (propriedades.SQLIlegivel()) {
      m_MsgErro = QStringLiteral("O SQL da Listagem Nº %1 não pôde ser lido.").arg(numero);
      return false;
    }
    cls2004ListaFazSQL fazSQL;
    fazSQL.ListaParametros = par;
    QString sql = fazSQL.ProcessarSQLFiltro(propriedades.cmdSQL());
    // Works on the text that the filter step returned, so the settings are also replaced in
    // whatever that step put in.
    sql = fazSQL.SubstituirConfiguracoes(sql);

    PedidoImpressao p;
    p.ConnAdo = cn;
    // The request points at this grid and at the local propriedades and fazSQL. The print function
    // must finish with them before it returns and must not keep the pointers.
    p.GridCFG = &grelha;
    p.Propriedades = &propriedades;
    p.SQLSource = sql;
    p.TituloMapa = propriedades.Titulo();
    p.Parametros = QStringLiteral("NÃO DISPONÍVEIS NA IMPRESSÃO DIRECTA");
    p.FazCmdSQL = &fazSQL;
    p.TipoUso = 1;
    p.Impressora = impressora;
    impressaoDirecta()(p);
    // Runs after the print function has returned, as the SQL handed to it may still need those
    // tables.
    fazSQL.DropTables(*cn);
    return true;
  } catch (const std::exception& e) {
    m_MsgErro = ErrosModelo::Descricao(e);
    return false;
  }
}

bool cls2004ListaVer::MostrarListagemGet(Cls2004ListaGet& listagem, std::shared_ptr<Cls2004ListaParSql>& myParSQL,
                                         bool Ver, bool bPrint) {
  try {
    const std::shared_ptr<qx::db::Connection> cn = listagem.AdoCn();
    if (!cn) {
      m_MsgErro = QStringLiteral("ERRO A VISUALIZAR LISTAGEM: Falta ligação ao dados");
      return false;
    }
    if (!listagem.Especial()) return false;
    if (!listagem.Valida()) {
      m_MsgErro = QStringLiteral("(VER)-") + listagem.Mensagem();
      return false;
    }
    // The reader checks no rights: the listing is shown only to a user who may see it.
    {
      qx::db::Recordset rs;
      // Only the presence of a row matters, so a forward-only, read-only cursor is enough. It is
      // closed before the same connection goes on to the window or the print.
      rs.Open(SQLListagemDoUtilizador(listagem.Numero()), *cn, qx::db::adOpenForwardOnly, qx::db::adLockReadOnly);
      const bool permitida = !rs.Eof();
      rs.Close();
      if (!permitida) {
        m_MsgErro = QStringLiteral("(VER)-Mapa/Listagem Nº %1 não existe no sistema.").arg(listagem.Numero());
        return false;
      }
    }
    if (!myParSQL) myParSQL = std::make_shared<Cls2004ListaParSql>();
    if (bPrint) {
      // The type is fixed at 1 on both paths, so a listing shown from here does not reach the data
      // windows or the external command.
      if (!ImprimirListagemDirecta(listagem.Numero(), 1, listagem.Layout(), listagem.Impressora(), myParSQL, Ver, cn)) {
        m_MsgErro = QStringLiteral("FALHA AO IMPRIMIR LISTAGEM Nº %1\r\n( %2)").arg(listagem.Numero()).arg(m_MsgErro);
        return false;
      }
    } else if (!AbrirJanelaListagem(listagem.Numero(), 1, listagem.Layout(), listagem.Impressora(), myParSQL, Ver, cn)) {
      m_MsgErro = QStringLiteral("FALHA AO VISUALIZAR LISTAGEM Nº %1\r( %2)").arg(listagem.Numero()).arg(m_MsgErro);
      return false;
    }
    return true;
  } catch (const std::exception& e) {
    m_MsgErro = ErrosModelo::Descricao(e);
    return false;
  }
}
