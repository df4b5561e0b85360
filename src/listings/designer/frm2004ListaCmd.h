#pragma once
// "Editor de Comandos Externos": the window in which the command line of a listing of the
// external-command kind is written (EditorComandoListagem says how callers use it). One page: the
// command box with the font and password buttons, "Comando ..." (a program or text file chosen in the
// open dialog, its path put in as it stands) and the list of placeholders the run replaces.

#include "listings/designer/EditorComandoListagem.h"

class QComboBox;

class frm2004ListaCmd : public EditorComandoListagem {
  Q_OBJECT
public:
  explicit frm2004ListaCmd(QWidget* parent = nullptr);

  // What the command starts: 0 a program (the open dialog offers "*.exe"), any other value a text
  // file ("*.txt").
  qint16 Uso = 0;

  // The placeholders, in their list's (alphabetical) order.
  static QStringList Parametros();

  void CarregarParametros();
  // "<": the chosen placeholder into the command box.
  void InserirModelo();
  // "Comando ...".
  void EscolherFicheiro();

  QPushButton* btComando = nullptr;
  QComboBox* ListaCmds = nullptr;
  QToolButton* btModelo = nullptr;

protected:
  QString Legenda() const override { return QStringLiteral("Editor de Comandos Externos"); }
  QString TituloPagina() const override { return QStringLiteral("Edição do Comando Externo"); }
  long ContextoBarra() const override { return 10011; }
  long ContextoJanela() const override { return 10011; }
  long ContextoEdicao() const override { return 10104; }
  long ContextoPagina0() const override { return 10011; }
  long ContextoAcesso() const override { return 10103; }
  QString PerguntaFechar() const override { return QStringLiteral("Comando Alterado, Ignora alterações"); }
  QString MensagemIlegivel() const override;
  void CarregarProprio() override;
};
