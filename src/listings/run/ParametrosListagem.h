#pragma once
// The records of a listing run's parameter screen, shared by the run windows (report, grid, the
// designer's test run): a parameter field of the SQL, a parameter shown on the screen and the value
// a label receives in one run; and the value list of a list parameter.
#include <QList>
#include <QString>

// One parameter field "[!K!column:operator:label{default}]" of the SQL, in order of appearance.
struct CampoParametro {
  QString Tipo;      // the kind letter as written
  QString Campo;     // the column or expression written into the SQL
  QString Operador;
  QString Etiqueta;  // trimmed
  QString Valor;     // the default text (a list parameter's value list)
  int Inicio = 0;    // position (from 1) of its "[!"
  int Fim = 0;       // position of its closing "]"
};

// One parameter on the screen: a distinct pair of kind letter and label (compared exactly).
struct ParametroEcra {
  QString Tipo, Etiqueta, Valor;  // trimmed
};

// The value a label's placeholder "{label}" receives in one run.
struct ValorEtiqueta {
  QString Etiqueta, Valor;
};

// An entry of a list parameter: its label and its whole number.
struct ItemLista {
  QString Texto;
  qint32 Valor = 0;
};

// The value list "label;number;label;number…": the last number may end the text, a last label
// without its number is dropped; each number is the leading numeric value of its text rounded half
// to even into 32 bits. A list that cannot be read (a number beyond 32 bits) is the one entry
// "ERRO" with 0.
QList<ItemLista> LerListaValores(const QString& lista);
