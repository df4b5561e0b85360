// The catalogue's rows of the listings table (save, delete, allowed users, upgrade), the editors by
// kind, running a listing and writing it to a listing file.
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "common/M2013ConfigurarEcra.h"
#include "common/MainWindowServices.h"
#include "common/Principal.h"
#include "common/QX2004RotinasBase_Aplicacao.h"
#include "common/QX2004RotinasBase_Ficheiros.h"
#include "common/QX2004RotinasBase_Mensagens.h"
#include "common/QX2004RotinasBase_SQL.h"
#include "listings/catalogue/EditoresListagem.h"
#include "listings/catalogue/frm2004ListaGestor.h"
#include "listings/catalogue/frm2004ListaImport.h"
#include "listings/catalogue/frm2004ListaPack.h"
#include "listings/model/cls2004ListaProp.h"
#include "listings/model/cls2004ListaVer.h"
#include "listings/sql/Cls2004ListaParSql.h"
#include "listings/sql/LigacaoTeste.h"
#include "listings/sql/cls2004ListaFazSQL.h"
#include "listings/sql/clsControloLog.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/grid/Carrier.h"
#include "platform/grid/GridControl.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Strings.h"

using namespace QX2004RotinasBase;

namespace {

// A NULL or invalid value becomes an empty string here and never reaches ToText, so NULL user
// codes read as empty text.
QString textoDe(const QVariant& v) { return v.isNull() || !v.isValid() ? QString() : qx::vb::ToText(v); }

} // namespace

// ================================================================================ saving

bool frm2004ListaGestor::recusarProtegida() {
  // True means the caller must stop. GravarFicha, btEditar_Click and btProp_Click ask this before
  // they touch the design, because a design whose SQL can't be read would be overwritten by a
  // save.
  if (!m_protegido) return false;
  MostrarMensagem(QStringLiteral("A listagem Nº %1 (%2) tem um desenho cujo SQL não pode ser lido: não pode ser gravada nem "
                                 "editada nesta versão.")
                      .arg(NumeroAnterior)
                      .arg(qx::vb::Trim(Texto(0))),
                  TituloEmpresa, 2);
  return true;
}

// Saves the face and reads it back. FichaNova decides between a new row and an update. With
// registar false the save isn't logged: EditarSQL and EditarDesenho pass it because they have
// already logged operation 3.
void frm2004ListaGestor::GravarFicha(bool registar) {
  if (!FichaVisivel) return;
  if (recusarProtegida()) return;
  // A failed save leaves the face and its change flags as they were, so the user can correct the
  // entry and save again.
  if (!GravarListagem(FichaNova, registar)) return;
  LerRegisto(true, false);
  ModoFicha(3);
  // The flags are cleared last, so whatever LerRegisto and ModoFicha do to them doesn't survive
  // the save.
  FichaAlterada = CodigoAlterado = MudancaCodigo = FichaNova = false;
  EcrCodigo->setFocus();
}

QString frm2004ListaGestor::NomeImpressora() const {
  // Index 0 and no selection (-1) both give an empty name; the first entry of the list is never
  // stored as a printer.
  return ListPrinter->currentIndex() <= 0 ? QString() : ListPrinter->currentText();
}

// Writes the row, its design, the allowed users and, when asked, the log entry as one transaction
// on AdoCn. False means that everything was rolled back and the error shown.
bool frm2004ListaGestor::GravarListagem(bool nova, bool registar) {
  // NumeroAnterior changes before the commit. The old number is kept so that a failure can restore
  // it and the next attempt still finds the stored row.
  const qint32 anterior = NumeroAnterior;
  qx::db::Connection& cn = *AdoCn;
  bool emTransaccao = false;
  qx::db::Recordset rs;
  try {
    cn.BeginTrans();
    emTransaccao = true;
    const QString tabela = M2013ConfigurarEcra::QuotarNome(m_tabela);
    // The filter on number 0 avoids loading the catalogue: the recordset is opened only to receive
    // the row AddNew creates.
    if (nova) {
      rs.Open(QStringLiteral("SELECT * FROM ") + tabela + QStringLiteral(" WHERE NumListagem = 0 "), cn, qx::db::adOpenKeyset,
              qx::db::adLockOptimistic);
      rs.AddNew();
    } else {
      // The row is looked up by the number it was read with, not by the one now typed. If listing
      // 120 is renumbered to 135, the query looks for 120, the face supplies 135, and
      // NumeroAnterior becomes 135 once the row is updated.
      rs.Open(QStringLiteral("SELECT *  FROM ") + tabela + QStringLiteral(" WHERE NumListagem = ") + QString::number(NumeroAnterior), cn,
              qx::db::adOpenKeyset, qx::db::adLockOptimistic);
      // The exception takes the same path as a database error: the transaction is rolled back and
      // the user is told.
      if (rs.Eof()) throw std::runtime_error("A listagem já não existe na tabela.");
    }
    // Each widget's Tag property names the column it is stored in. A widget without a Tag is
    // skipped, so a wrong Tag sends the value to another column or makes the field lookup fail.
    auto escrever = [&rs](const QWidget* w, const QVariant& v) {
      const QString tag = w->property("Tag").toString();
      if (!tag.isEmpty()) rs.Fields(tag).setValue(v);
    };
    escrever(EcrCodigo, Numero());
    for (int i = 0; i < 7; ++i) escrever(EcrTxt[i], Texto(i));
    escrever(EcrData[0], EcrData[0]->date().toString(QStringLiteral("yyyy-MM-dd")));
    escrever(EcrValor[0], qint32(qx::vb::Val(EcrValor[0]->text())));
    for (QCheckBox* f : ecrFlag) escrever(f, f->isChecked() ? 1 : 0);
    for (QComboBox* c : Ecrlist) escrever(c, indiceEscolhido(c));
    escrever(EcrMenu, indiceEscolhido(EcrMenu));
    escrever(EcrForm, indiceEscolhido(EcrForm));

    // the header of the design follows the face
    cls2004ListaProp& p = PropListagem();
    // The properties are first loaded from the design and then overridden with the face's values,
    // so settings the face doesn't show keep what the design holds.
    p.LoadDadosListagem(GridEX1);
    p.setNumero(Numero());
    p.setTitulo(Texto(0));
    p.setReferente(Texto(2));
    p.setSubGrupo(Texto(3));
    p.setVersao(Texto(1));
    p.setNomeMenu(Texto(4));
    p.setDATA(TextoParaData(EcrData[0]->date().toString(QStringLiteral("yyyy-MM-dd"))));
    p.setEcraDestino(qint16(indiceEscolhido(EcrForm)));
    p.setMenu(qint16(indiceEscolhido(EcrMenu)));
    p.setTipoListagem(qint16(indiceEscolhido(Ecrlist[2])));
    p.setAlerta(ecrFlag[2]->isChecked());
    p.setSQLAlerta(Texto(5));
    p.setTipoResultado(qint16(indiceEscolhido(Ecrlist[0])));
    p.setOperacao(qint16(indiceEscolhido(Ecrlist[1])));
    p.setResultado(qint32(qx::vb::Val(EcrValor[0]->text())));
    p.setMensagem(Texto(6));
    // This has to come before LayoutString: it puts the updated header into GridEX1, and the bytes
    // taken on the next line are what ConfListagem stores.
    p.SaveDadosListagem(GridEX1, m_tabela);
    const QByteArray desenho = qx::grid::LayoutToUtf16LE(GridEX1.LayoutString());

    // An existing listing keeps its stored printer unless chkImp is checked; a new one always gets
    // the current choice.
    if (nova || chkImp->isChecked()) rs.Fields(QStringLiteral("ImpressoraListagem")).setValue(NomeImpressora());
    const QString hoje = Principal::DataHoje.toString(QStringLiteral("yyyy-MM-dd"));
    rs.Fields(QStringLiteral("PermiListagem")).setValue(QString());
    rs.Fields(QStringLiteral("ConfListagem")).setValue(desenho);
    rs.Fields(QStringLiteral("ControloData")).setValue(hoje);
    rs.Fields(QStringLiteral("Registo")).setValue(hoje);
    rs.Fields(QStringLiteral("ControloUser")).setValue(Principal::UtilizadorActual.CODIGO());
    rs.Update();
    // GravarUtilizadores keys its rows on NumeroAnterior, so the new number must be in place
    // before that call.
    NumeroAnterior = Numero();
    GravarUtilizadores();
    if (registar) registarOperacao(1);
    rs.Close();
    cn.CommitTrans();
    // Cleared only after CommitTrans returns, so an exception from the commit itself still leads
    // to a rollback.
    emTransaccao = false;
  } catch (const std::exception&) {
    // A pending AddNew or edit is cancelled before the recordset is closed, and the recordset is
    // closed before the rollback. Each step swallows its own errors, so that a failed cleanup
    // neither prevents the rollback nor hides the error message.
    try {
      if (rs.State() == qx::db::adStateOpen) {
        if (rs.EditMode() != qx::db::adEditNone) rs.CancelUpdate();
        rs.Close();
      }
    } catch (...) {
    }
    try {
      if (emTransaccao) cn.RollbackTrans();
    } catch (...) {
    }
    MostrarErro(QStringLiteral("FALHA AO GRAVAR NOVA LISTAGEM"), 0);
    NumeroAnterior = anterior;
    return false;
  }
  ConstruirGrelha(false);
  PosicionarGrelha();
  return true;
}

// Logs an operation under the number, title and menu name on the face. The codes used here are 1
// for a save and 3 for an edit. EliminarListagem writes its code 2 itself, because the deleted
// listing need not be the one on the face.
void frm2004ListaGestor::registarOperacao(qint16 operacao) {
  clsControloLog log;
  log.setAdoCn(AdoCn.get());
  log.LogListagem(operacao, Numero(), Texto(0), Texto(4));
}

// ================================================================================ allowed users

void frm2004ListaGestor::CarregarUtilizadores() {
  // The allowed codes are read over AdoCn and the users over adoMt, so the codes travel from one
  // query to the other as a list of quoted literals.
  try {
    auto autorizados = AdoCn->ExecuteRecordset(QStringLiteral("SELECT U.NumListagem, U.CodUser  FROM ") + m_tabelaUsers +
                                               QStringLiteral(" AS U  WHERE U.NumListagem = ") + QString::number(NumeroAnterior) +
                                               FiltroRegistoListagens());
    QStringList literais;
    while (autorizados->State() == qx::db::adStateOpen && !autorizados->Eof()) {
      literais << FormatarTextoSQL(textoDe(autorizados->Value(QStringLiteral("CodUser"))));
      autorizados->MoveNext();
    }
    // IN () is not valid SQL, so a listing without allowed users still gets a list with one
    // literal in it.
    const QString lista = literais.isEmpty() ? QStringLiteral("( '' )") : QStringLiteral("(") + literais.join(QStringLiteral(", ")) +
                                                                              QStringLiteral(") ");
    QString users = QStringLiteral("Users");
    const short app = Principal::Aplicacao.AppID();
    // The application decides where the users are. Number 10 reads UserCfg; 1, 4 and 12 read Users
    // in the database named by StrLigacaoBD, written as [database]..Users; the others read Users
    // in the database adoMt is connected to.
    if (app == 10) {
      users = QStringLiteral("UserCfg");
    } else if (app == 1 || app == 4 || app == 12) {
      QString ds, srv, bd, u, s;
      LerLigacao(Principal::StrLigacaoBD, ds, srv, bd, u, s);
      users = QStringLiteral("[") + bd + QStringLiteral("]..Users");
    }
    // The first half returns the allowed users with 1, the second half the rest with 0. With
    // active users A, B and C and A and C allowed, the rows are A 1, B 0, C 1. ABS accepts both 1
    // and -1 as active; inactive users don't appear even if they are allowed.
    const QString sql = QStringLiteral(" SELECT * FROM ( SELECT U.CodUsr, 1 AS Autoriza  FROM ") + users +
                        QStringLiteral(" AS U  WHERE ABS(ActivoUsr) = 1 AND CodUsr  IN ") + lista +
                        QStringLiteral(" UNION SELECT U.CodUsr, 0 AS Autoriza  FROM ") + users +
                        QStringLiteral(" AS U  WHERE ABS(ActivoUsr) = 1 AND CodUsr NOT IN ") + lista +
                        QStringLiteral(" ) AS X  ORDER BY CodUsr ");
    // ControloAlteracoes is false while the list is filled, then takes back its earlier value
    // rather than true, so a caller that had it off keeps it off.
    const bool c = ControloAlteracoes;
    ControloAlteracoes = false;
    ListUsers->clear();
    m_codigos.clear();
    qx::db::Recordset rs;
    rs.Open(sql, *adoMt, qx::db::adOpenKeyset, qx::db::adLockOptimistic);
    while (!rs.Eof()) {
      const QString codigo = qx::vb::Trim(textoDe(rs.Value(QStringLiteral("CodUsr"))));
      // m_codigos and ListUsers are filled in step: entry i of one belongs to row i of the other.
      // GravarUtilizadores relies on this when it turns a check mark into a code.
      m_codigos << codigo;
      auto* item = new QListWidgetItem(codigo);
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      item->setCheckState(qx::vb::Val(textoDe(rs.Value(QStringLiteral("Autoriza")))) == 1 ? Qt::Checked : Qt::Unchecked);
      ListUsers->addItem(item);
      rs.MoveNext();
    }
    rs.Close();
    ControloAlteracoes = c;
  } catch (const std::exception&) {
    // the list keeps what it holds
  }
}

void frm2004ListaGestor::GravarUtilizadores() {
  // All user rows of the listing are deleted and the checked ones inserted again. No exception is
  // caught here: it reaches GravarListagem, whose rollback brings the deleted rows back.
  AdoCn->Execute(QStringLiteral("DELETE FROM ") + m_tabelaUsers + QStringLiteral(" WHERE NumListagem = ") +
                 QString::number(NumeroAnterior) + FiltroRegistoListagens());
  // With ecrFlag[1] checked the listing keeps no rows per user, whatever is checked in the list.
  if (ecrFlag[1]->isChecked()) return;
  for (int i = 0; i < ListUsers->count() && i < m_codigos.size(); ++i) {
    if (ListUsers->item(i)->checkState() != Qt::Checked) continue;
    AdoCn->Execute(QStringLiteral("INSERT INTO ") + m_tabelaUsers + QStringLiteral(" (NumListagem, CodUser, Registo)  VALUES ( ") +
                   QString::number(NumeroAnterior) + QStringLiteral(", ") + FormatarTextoSQL(m_codigos[i]) + QStringLiteral(", ") +
                   FormatarTextoSQL(CodigoRegistoListagem()) + QStringLiteral(" )"));
  }
}

// ================================================================================ deleting

QString frm2004ListaGestor::NumeroVizinho(long linhas) {
  // A single space means that there is no neighbour: a list with fewer than two rows has nothing
  // else to show.
  if (linhas < 2) return QStringLiteral(" ");
  const long linha = GridDados->Row();
  // ValorColunaLista reads the current row, so the list is moved for a moment and then put back.
  // Row 5 gives the number in row 4; row 1 has nothing above it and gives the one in row 2.
  GridDados->setRow(linha <= 1 ? 2 : linha - 1);
  const QString n = ValorColunaLista(QStringLiteral("NumListagem"));
  GridDados->setRow(linha);
  return n;
}

// The listing to show once the record face's listing is deleted. The list may stand on another
// listing than the face (a filter or a view leaving the face's listing out, a typed number, a save):
// when the list holds the face's listing, the neighbour of its row; otherwise the listing the list
// stands on, which the delete leaves in it. The list's current row is put back.
QString frm2004ListaGestor::VizinhoDaFicha(long linhas) {
  const long linha = GridDados->Row();
  const int col = GridDados->Columns().IndexOf(QStringLiteral("NumListagem"));
  QString vizinho;
  // Columns count from 1, so 0 or less means the column isn't there. A successful Find leaves the
  // list on the matching row, which is the row NumeroVizinho starts from.
  if (col > 0 && GridDados->Find(col, qx::grid::FindEqual, NumeroAnterior, {}, 0, 1)) vizinho = NumeroVizinho(linhas);
  else vizinho = ValorColunaLista(QStringLiteral("NumListagem"));
  GridDados->setRow(linha);
  return vizinho.trimmed().isEmpty() ? QStringLiteral(" ") : vizinho;
}

void frm2004ListaGestor::EliminarListagem() {
  // A list without a recordset counts as empty; RecordCount is not asked in that case.
  const long linhas = GridDados->Recordset() ? GridDados->RecordCount() : 0;
  const long linha = GridDados->Row();
  QString vizinho, titulo, legenda;
  if (FichaVisivel) {
    // Exactly the listing the face shows, whatever row the list stands on.
    if (FichaNova) {
      MostrarMensagem(QStringLiteral("A ficha não mostra nenhuma listagem gravada: não há listagem a eliminar."), Titulo, 1);
      return;
    }
    // The neighbour, title and menu name are taken before the delete, while the row can still be
    // read.
    vizinho = linhas >= 1 ? VizinhoDaFicha(linhas) : QStringLiteral(" ");
    titulo = Texto(0);
    legenda = Texto(4);
  } else {
    if (linhas < 1) return;
    // With the face hidden, the current row of the list decides what is deleted, and
    // NumeroAnterior takes its number for the delete and the log.
    NumeroAnterior = qint32(qx::vb::Val(ValorColunaLista(QStringLiteral("NumListagem"))));
    titulo = ValorColunaLista(QStringLiteral("DescListagem"));
    legenda = ValorColunaLista(QStringLiteral("NomeMenuListagem"));
  }
  if (!MsgBox(QStringLiteral("Confirma a Eliminação desta Listagem"), 1, 3, Titulo, this)) return;
  try {
    AdoCn->Execute(QStringLiteral(" DELETE FROM  ") + M2013ConfigurarEcra::QuotarNome(m_tabela) + QStringLiteral(" WHERE NumListagem = ") +
                   QString::number(NumeroAnterior));
  } catch (const std::exception&) {
    MostrarErro(QStringLiteral("FALHA AO ELIMINAR LISTAGEM"), 0);
    return;
  }
  {
    // Logged only after the delete has succeeded, with the texts saved earlier.
    clsControloLog log;
    log.setAdoCn(AdoCn.get());
    log.LogListagem(2, NumeroAnterior, titulo, legenda);
  }
  ConstruirGrelha(false);
  // The face moves on to the neighbour. With 10, 20 and 30 in the list, deleting 20 shows 10 and
  // deleting 10 shows 20; with no neighbour left, an empty new face opens.
  if (FichaVisivel) {
    if (!vizinho.trimmed().isEmpty()) {
      ControloAlteracoes = false;
      setNumero(qint32(qx::vb::Val(vizinho)));
      LerRegisto(true, true);
    } else {
      NovaFicha();
    }
    return;
  }
  if (GridDados->RecordCount() < 1) {
    NovaFicha();
    return;
  }
  // The row number is kept, so the list stands on the listing that followed the deleted one, if
  // there was one.
  GridDados->setRow(linha <= 1 ? 1 : linha);
  GridDados->setFocus();
}

// ================================================================================ upgrade

void frm2004ListaGestor::ActualizarTabela() {
  // Both columns are added by one statement, and an error such as a column that already exists is
  // reported as a message. Ten characters hold a date written as yyyy-MM-dd.
  try {
    AdoCn->Execute(QStringLiteral("ALTER TABLE ") + m_tabela +
                   QStringLiteral(" ADD VersaoListagem NVARCHAR(10) NULL, DataListagem NVARCHAR(10) NULL"));
  } catch (const std::exception&) {
    MostrarMensagem(QStringLiteral("FALHA AO ALTERAR A TABELA ") + m_tabela, TituloEmpresa, 1);
  }
}

// ================================================================================ editing by kind

void frm2004ListaGestor::btEditar_Click() {
  // The kind chosen on the face selects the editor: 0 SQL, 1 design, 2 command. Kind 3 has no
  // editor, so it is answered before the protection check: listing 42 needs the file M0000042.txt
  // in the application's folder.
  const int tipo = Ecrlist[2]->currentIndex();
  if (tipo < 0) return;
  if (tipo == 3) {
    MostrarMensagem(QStringLiteral("Colocar Ficheiro [M") + QString::number(Numero()).rightJustified(7, QLatin1Char('0')) +
                        QStringLiteral(".txt] na pasta da aplicação."),
                    TituloEmpresa, 1);
    return;
  }
  if (recusarProtegida()) return;
  switch (tipo) {
    case 0: EditarSQL(); break;
    case 1: EditarDesenho(); break;
    case 2: EditarComando(0); break;
    default: break;
  }
}

void frm2004ListaGestor::btProp_Click() {
  // The dialog gets pointers to GridEX1 and the properties, so it works on them directly. After OK
  // the changes are in the design in memory and marked; the table isn't written until the face is
  // saved.
  if (recusarProtegida()) return;
  FichaParaPropriedades();
  EditoresListagem::EdicaoPropriedades pedido{&GridEX1, &PropListagem()};
  if (!EditoresListagem::Abrir(pedido) || !pedido.bOk) return;
  PropListagem().SaveDadosListagem(GridEX1, m_tabela);
  MarcarAlteracao();
}

// Copies the face into the properties and the design before an editor opens. Editors read those
// and not the widgets, so without this step they would show values from before the user's latest
// typing. Number and date are not copied here; GravarListagem sets them.
void frm2004ListaGestor::FichaParaPropriedades() {
  cls2004ListaProp& p = PropListagem();
  p.LoadDadosListagem(GridEX1);
  p.setTitulo(Texto(0));
  p.setVersao(Texto(1));
  p.setReferente(Texto(2));
  p.setSubGrupo(Texto(3));
  p.setNomeMenu(Texto(4));
  p.setEcraDestino(qint16(indiceEscolhido(EcrForm)));
  p.setMenu(qint16(indiceEscolhido(EcrMenu)));
  p.setAlerta(ecrFlag[2]->isChecked());
  p.setSQLAlerta(Texto(5));
  p.setMensagem(Texto(6));
  p.setResultado(qint32(qx::vb::Val(EcrValor[0]->text())));
  p.setTipoResultado(qint16(indiceEscolhido(Ecrlist[0])));
  p.setOperacao(qint16(indiceEscolhido(Ecrlist[1])));
  p.setTipoListagem(qint16(indiceEscolhido(Ecrlist[2])));
  p.SaveDadosListagem(GridEX1, m_tabela);
}

// After OK the SQL is stored in the design, logged, tried once and saved. The trial only reports:
// ExecutarComandoSQL returns nothing, so an SQL that fails is still saved.
void frm2004ListaGestor::EditarSQL() {
  FichaParaPropriedades();
  EditoresListagem::EdicaoSQL pedido{&PropListagem()};
  if (!EditoresListagem::Abrir(pedido) || !pedido.bOk) return;
  PropListagem().SaveDadosListagem(GridEX1, m_tabela);
  MarcarAlteracao();
  registarOperacao(3);
  m_sqlExecutar = PropListagem().cmdSQL();
  ExecutarComandoSQL();
  GravarFicha(false);
}

// The listing's SQL is run once to report an SQL that does not run. It is a test run (LigacaoTeste):
// on a connection of its own, inside a transaction that is always rolled back, a transaction
// statement refused, so what its command blocks write never stays.
void frm2004ListaGestor::ExecutarComandoSQL() {
  if (!m_fazSQL) m_fazSQL = std::make_unique<cls2004ListaFazSQL>();
  cls2004ListaFazSQL& faz = *m_fazSQL;
  LigacaoTeste teste;
  qx::db::Connection& cn = teste.Ligacao();
  QString sql;
  try {
    // The SQL builder is kept between runs, so its use flag and its parameters are reset to keep
    // one trial from affecting the next.
    faz.setUso(false);
    faz.ListaParametros = std::make_shared<Cls2004ListaParSql>();
    teste.AbrirComo(*AdoCn);
    // The order matters: filters and configuration values are put into the text first, then the
    // command blocks run, and only then is the text without them opened as a query, since it may
    // read what the commands created. As sql is updated at each step, the error message shows the
    // text as far as it got.
    sql = faz.ProcessarSQLFiltro(m_sqlExecutar);
    sql = faz.SubstituirConfiguracoes(sql);
    faz.ProcessarComandos(sql, cn);
    sql = faz.RetiraComandosSQL(sql);
    qx::db::Recordset rs;
    rs.Open(sql, cn, qx::db::adOpenStatic, qx::db::adLockPessimistic);
    faz.DropTables(cn);
    rs.Close();
  } catch (const std::exception&) {
    MostrarErro(sql + QStringLiteral("\rFALHA NO EXECUÇÃO DO COMANDO SQL"), 0);
    try {
      // The connection may have failed to open, in which case there are no tables to drop.
      if (cn.State() == qx::db::adStateOpen) faz.DropTables(cn);
    } catch (...) {
    }
  }
}

// Works on its own properties object. The design goes to the editor and back through the shared
// CarrierLayout, so it must be filled before Abrir and read straight after. Cancelling leaves the
// face's widgets as they were.
void frm2004ListaGestor::EditarDesenho() {
  cls2004ListaProp p;
  p.LoadDadosListagem(GridEX1);
  p.setNumero(Numero());
  p.setMenu(qint16(indiceEscolhido(EcrMenu)));
  p.setEcraDestino(qint16(indiceEscolhido(EcrForm)));
  p.setTitulo(Texto(0));
  p.setVersao(Texto(1));
  p.setReferente(Texto(2));
  p.setSubGrupo(Texto(3));
  p.setNomeMenu(Texto(4));
  p.setDATA(EcrData[0]->date());
  p.setTipoListagem(qint16(indiceEscolhido(Ecrlist[2])));
  p.SaveDadosListagem(GridEX1, m_tabela);

  EditoresListagem::EdicaoDesenho pedido;
  pedido.AdoCn = AdoCn;
  pedido.NumListagem = Numero();
  pedido.NomeListagem = Texto(0);
  pedido.TemListagem = true;
  qx::grid::GridLayout& transporte = qx::grid::CarrierLayout();
  transporte.setLayoutString(GridEX1.LayoutString());
  if (!EditoresListagem::Abrir(pedido) || !pedido.TemListagem) return;

  GridEX1.setLayoutString(transporte.LayoutString());
  escolherIndice(Ecrlist[2], 1);
  // The editor may have changed the header, so the face is refilled from the design. GravarFicha
  // builds the header from the face and would otherwise put the old title, menu and other texts
  // back.
  p.LoadDadosListagem(GridEX1);
  escolherIndice(EcrMenu, p.menu());
  escolherIndice(EcrForm, p.EcraDestino());
  setTexto(0, p.Titulo());
  setTexto(1, p.Versao());
  setTexto(2, p.Referente());
  setTexto(3, p.SubGrupo());
  setTexto(4, p.NomeMenu());
  // A design without a valid date leaves the date on the face alone.
  if (p.DATA().isValid()) EcrData[0]->setDate(p.DATA());
  p.setNumero(Numero());
  p.SaveDadosListagem(GridEX1, m_tabela);
  registarOperacao(3);
  GravarFicha(false);
}

// Unlike EditarSQL and EditarDesenho, this only marks the change; the user still has to save the
// face.
void frm2004ListaGestor::EditarComando(qint16 uso) {
  FichaParaPropriedades();
  EditoresListagem::EdicaoComando pedido{&PropListagem(), uso};
  if (!EditoresListagem::Abrir(pedido) || !pedido.bOk) return;
  PropListagem().SaveDadosListagem(GridEX1, m_tabela);
  MarcarAlteracao();
}

// ================================================================================ running, files

void frm2004ListaGestor::AbrirListagem() {
  // Runs the listing on the list's current row, not the one on the face, with an empty set of
  // parameters.
  const qint32 numero = qint32(qx::vb::Val(ValorColunaLista(QStringLiteral("NumListagem"))));
  cls2004ListaVer ver;
  auto par = std::make_shared<Cls2004ListaParSql>();
  QWidget* dono = MainWindow() ? MainWindow()->Window() : Principal::JanelaPrincipal;
  ver.MostrarListagem(dono, numero, par, false, AdoCn, false, QString(), QString(), false, false, false, QString(), false);
}

QString frm2004ListaGestor::NomeFicheiroListagem(qint32 appId, qint32 numero) {
  // The name is a letter for the application and the number padded to five digits: application 1
  // and listing 42 give C00042. Longer numbers are not cut, so 123456 gives C123456. Applications
  // not listed get F.
  QString letra = QStringLiteral("F");
  switch (appId) {
    case 5: letra = QStringLiteral("O"); break;
    case 1: letra = QStringLiteral("C"); break;
    case 4: letra = QStringLiteral("S"); break;
    case 26: letra = QStringLiteral("N"); break;
    case 10: letra = QStringLiteral("J"); break;
    default: break;
  }
  return letra + QString::number(numero).rightJustified(5, QLatin1Char('0'));
}

void frm2004ListaGestor::ExportarListagem() {
  // An enabled botao[0] is taken as a sign of unsaved changes. GridEX1 is what gets written, so
  // the export is refused until the design matches the saved row.
  if (botao[0]->isEnabled() || FichaNova) {
    MostrarMensagem(QStringLiteral("Não pode exportar listagem! Registo não está gravado."), TituloEmpresa, 1, 0,
                    MainWindow() ? MainWindow()->Window() : nullptr);
    return;
  }
  // Serves first as the suggested name and then as the path chosen in the dialog; the extension is
  // added when writing.
  QString caminho = NomeFicheiroListagem(Principal::Aplicacao.AppID(), NumeroAnterior);
  if (!GravarFicheiroZNV(caminho, this)) return;
  try {
    GridEX1.SaveLayoutFile(caminho + QStringLiteral(".znV"));
  } catch (const std::exception&) {
    MostrarErro(QStringLiteral("FALHA AO EXPORTAR LISTAGEM"), 0);
  }
}

// The imported listings appear in the list after its next reload (F5, "Refrescar").
void frm2004ListaGestor::AbrirImportacao() {
  frm2004ListaImport janela(MainWindow() ? MainWindow()->Window() : nullptr);
  // The dialog borrows the connection as a plain pointer. It runs modally and is destroyed at the
  // end of this method, while AdoCn still holds the connection.
  janela.AdoCn = AdoCn.get();
  janela.exec();
}

void frm2004ListaGestor::AbrirPackImportar() {
  frm2004ListaPackImp janela(MainWindow() ? MainWindow()->Window() : nullptr);
  janela.exec();
}

void frm2004ListaGestor::AbrirPackExportar() {
  frm2004ListaPackExp janela(MainWindow() ? MainWindow()->Window() : nullptr);
  janela.exec();
}
