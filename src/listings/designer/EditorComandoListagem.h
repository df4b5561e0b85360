#pragma once
// The window both command editors of a listing are built on: the SQL editor (frm2004ListaEscSQL)
// and the external-command editor (frm2004ListaCmd). It edits the listing's command (cmdSQL of the
// listing's properties) in a box of several lines, guards it with the listing's password, lets the
// user change that password, and closes with OK or Cancel.
//
// How a caller uses it: create the window, set myLista, show it modally (exec), read bOk, let the
// window go. With bOk true, myLista->cmdSQL() holds the new command; a password change confirmed in
// the window is in myLista->Senha() whatever bOk says. The window changes nothing else of myLista.
//
// While the password has not been given, nothing can change the listing: the toolbar's "GRAVAR" does
// nothing then ("ANULAR" and "HELP" work). A listing whose stored command could not be read is not
// opened: the window says so and closes with bOk false, so no editor ever replaces it.
//
// The command box keeps CR LF line breaks; a box left unchanged hands back its text byte for byte.

#include <QDialog>
#include <QString>

#include "listings/designer/TextoEditores.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolBar;
class QToolButton;
class QVBoxLayout;
class QKeyEvent;
class cls2004ListaProp;

class EditorComandoListagem : public QDialog {
  Q_OBJECT
public:
  // The window's states: the access frame asking the password, the editing area, the access frame
  // with its confirmation row (a new password), and hidden after closing.
  enum Estado { Bloqueado, Edicao, MudarSenha, Fechado };

  explicit EditorComandoListagem(QWidget* parent = nullptr);
  ~EditorComandoListagem() override;

  // ---- the caller's fields ----
  cls2004ListaProp* myLista = nullptr;
  // True when the window closed with OK (or the toolbar's "GRAVAR").
  bool bOk = false;
  // Wrong passwords given since this opening.
  qint16 nTentativas = 0;

  // The window's load (showing or exec runs it when it has not run yet).
  void Form_Load();
  // Shows the window maximised and waits for it to close.
  int exec() override;

  Estado EstadoActual() const { return m_estado; }
  // The command box changed since the load finished.
  bool Alterado() const { return m_alterado; }
  // OK, or a confirmed Cancel: closing asks nothing more.
  bool SaidaConfirmada() const { return m_saidaConfirmada; }

  // ---- the commands, as the controls run them ----
  void Confirmar();
  void Abandonar();
  void Senha();
  void OK();
  void Cancelar();
  // A toolbar button by its key ("GRAVAR", "ANULAR", "HELP").
  void Ferramenta(const QString& chave);
  void LetraMaior();
  void LetraMenor();
  // A text into the command box at the caret, replacing its selection; line feeds become line breaks.
  void InserirTexto(const QString& texto);

  // ---- controls ----
  QToolBar* TBar = nullptr;
  QWidget* frAccesso = nullptr;         // the editing area
  QTabWidget* TabEditor = nullptr;
  QFrame* EcrTabSQL0 = nullptr;         // page 0
  QPlainTextEdit* TxtCmd = nullptr;
  QFrame* FrEditor = nullptr;
  QToolButton* btLetraMais = nullptr;
  QToolButton* btLetraMenos = nullptr;
  QPushButton* btSenha = nullptr;
  QPushButton* CancelButton = nullptr;
  QPushButton* OKButton = nullptr;
  QFrame* frEntrada = nullptr;          // the access frame
  QFrame* frSenha = nullptr;
  QLabel* lblAcesso = nullptr;
  QToolButton* imgAjuda = nullptr;
  QLineEdit* txtSenha = nullptr;
  QLabel* lblConf = nullptr;
  QLineEdit* txtConf = nullptr;
  QPushButton* btConfirmar = nullptr;
  QPushButton* btAbandonar = nullptr;

protected:
  // What the two editors set apart.
  virtual QString Legenda() const = 0;
  virtual QString TituloPagina() const = 0;
  // The context of the toolbar's "HELP", of the window, the editing area, page 0 and the access frame
  // (0: the window's).
  virtual long ContextoBarra() const = 0;
  virtual long ContextoJanela() const = 0;
  virtual long ContextoEdicao() const = 0;
  virtual long ContextoPagina0() const = 0;
  virtual long ContextoAcesso() const = 0;
  virtual QString PerguntaFechar() const = 0;
  virtual QString MensagemIlegivel() const = 0;
  // The editor's own steps of the load, after the access frame and page 0 are set.
  virtual void CarregarProprio() {}
  // What closing lets go of (the SQL editor's connection).
  virtual void Descarregar() {}
  // The editor's own keys (after Enter and F1); true swallows the key.
  virtual bool TeclaPropria(QWidget* alvo, QKeyEvent* tecla) { return false; }
  // The multi-line boxes in which Enter starts a new line.
  virtual bool CaixaVariasLinhas(QWidget* w) const;

  // The side panel's place for the editor's own controls, between the font row and Cancel/OK.
  QVBoxLayout* PainelProprio() const { return m_painelProprio; }

  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void reject() override;

private:
  void mostrarAcesso(bool acesso, bool confirmacao);
  void fechar(bool ok);
  bool tecla(QWidget* alvo, QKeyEvent* tecla);
  void ajuda(long contexto);

  Estado m_estado = Edicao;
  bool m_carregada = false;
  bool m_alterado = false;
  bool m_saidaConfirmada = false;
  bool m_descarregada = false;
  QVBoxLayout* m_painelProprio = nullptr;
};
