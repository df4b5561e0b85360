#pragma once
// "VERIFICAR OPERADORES/COMANDOS SQL": the dialog in which a page designer edits and tries the special
// text of a design object before it goes back into the object: the special text of an object without
// a data field ("$" codes, company texts, an SQL look-up with the variables "![letter]") or the
// operator of a data field ("S 3,2", "* 2" ...). It tries the text on a test value typed by the user.
// The codes and the operators it shares with the printed report are worked out by the report's own
// rules (RegrasListagem), so a text tries as it prints.
//
// How a caller uses it: create it, set Tipo, LocalUso, mySQL and adoRS, show it modally (exec); with
// ok true mySQL holds the edited text; let it go.
//
// A look-up is a test run (LigacaoTeste): on a connection of its own opened as adoRS is, inside a
// transaction rolled back once its first value is read, a transaction statement refused: trying a
// text never changes data, nor the caller's connection.

#include <QDialog>
#include <QString>
#include <QVariant>

#include "platform/vb/Currency.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
namespace qx::db {
class Connection;
}

class frm2004EditCmd : public QDialog {
  Q_OBJECT
public:
  explicit frm2004EditCmd(QWidget* parent = nullptr);

  // ---- the caller's fields ----
  // The text tried; the edited text after OK (CR LF line breaks; unchanged, byte for byte).
  QString mySQL;
  // 1: the special text of an object without a data field; any other value: a field's operator.
  short Tipo = 1;
  // Which help tabs show (the designers pass 1).
  short LocalUso = 0;
  // The open connection on which a look-up runs (the caller's; it stays open).
  qx::db::Connection* adoRS = nullptr;
  // True when the dialog closed with OK.
  bool ok = false;

  void Form_Load();
  int exec() override;

  // "Testar Operador/SQL".
  void Testar();
  void LetraMaior();
  void LetraMenor();
  void OK();

  // A special text worked out with the current test value: a "$" code, "$@" and a company text, or
  // the first value of an SQL look-up ("OK sem Valor" when it finds no row, "#Erro#" on failure).
  QVariant TestarComando(const QString& texto);
  // A field operator applied to the test value (as a number and as typed).
  static QVariant TestarOperador(const QString& texto, qx::vb::Currency valor, const QString& textoValor);
  // The look-up with the test value in every variable ![D], ![I], ![E], ![F], ![P], ![L], ![R], ![X],
  // ![V], ![B], ![A], ![T], ![C], ![O] (any letter case).
  static QString SubstituirVariaveis(const QString& sql, qint32 valor);
  // The whole number the look-ups use (0 until the first test).
  qint32 ValorTeste() const { return m_valorTeste; }

  QTabWidget* SSTab1 = nullptr;
  QPlainTextEdit* txtCmd = nullptr;
  QToolButton* brLetra[2] = {nullptr, nullptr};
  QPushButton* btTestar = nullptr;  // brLetra(2)
  QLineEdit* txtValor = nullptr;
  QLineEdit* txtResultado = nullptr;
  QPushButton* OKButton = nullptr;
  QPushButton* CancelButton = nullptr;

protected:
  void showEvent(QShowEvent* event) override;
  bool event(QEvent* event) override;

private:
  void criarAjudas();
  bool m_carregada = false;
  qint32 m_valorTeste = 0;
};
