#pragma once
// The parameter screen of a listing run: the parameter fields of the listing's SQL become labels
// and input controls in rows of two, and at every run the SQL is composed from the values on the
// screen. One component serves the run windows (report, grid, the designer's test run); each sets
// its differences in Opcoes.
//
// Positions are the design's, in twips (15 to a screen pixel), inside the parameter area; the area
// scrolls when the rows go below it, so that every parameter can be reached.
#include <QFrame>
#include <QList>
#include <QString>

#include "listings/run/ParametrosListagem.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QScrollArea;
class Cls2004ListaParSql;
class cls2004ListaFazSQL;

class EcraParametros : public QFrame {
  Q_OBJECT
public:
  struct Opcoes {
    int TopoPrimeiraLinha = 165;        // twips: the report run window; 330 in the others
    int EntreLinhas = 330;
    int EsquerdaImpar = 150, EsquerdaPar = 3900;
    int LarguraEtiqueta = 2355;         // the label template (2265 in the designer's test run)
    int LarguraControlo = 1215, AlturaControlo = 315;
    int Largura = 8025, Altura = 4095;  // the area
    bool Contorno = true;               // the area draws its border
    bool SeleccionarTexto = true;       // a text box selects its whole text when it gets the focus
    // The defaults as written; else a default "X:n" or "P:n" reads the caller's parameter n.
    bool ValoresComoEscritos = false;
    // A failing parameter shows "Preparar Ecrã de Filtro." and the next one is built; else the
    // failure ends the building at that parameter and goes to the caller.
    bool ContinuarAposFalha = false;
    // The label values are given to the composed SQL twice (the isolated report window), so that a
    // typed value naming an earlier label receives that label's value.
    bool DuasPassagens = false;
  };

  explicit EcraParametros(const Opcoes& opcoes, QWidget* parent = nullptr);
  explicit EcraParametros(QWidget* parent = nullptr) : EcraParametros(Opcoes{}, parent) {}
  const Opcoes& opcoes() const { return m_opcoes; }

  // The records (lists are 0-based here; entry n of the screen is ParametrosEcra[n - 1]).
  QList<CampoParametro> Campos;
  QList<ParametroEcra> ParametrosEcra;
  QList<ValorEtiqueta> ValoresEtiqueta;

  // The controls: element 0 of each the hidden template, element n the control of entry n
  // (nullptr where the entry's kind has none of that kind).
  QList<QLabel*> pEtiq;
  QList<QDateEdit*> pData;
  QList<QLineEdit*> ptext;
  QList<QLineEdit*> pNum;
  QList<QComboBox*> PLista;
  QLabel* lblMsg;      // "LISTAGEM SEM PARÂMETROS"
  QScrollArea* Area;

  // The screen of the SQL's parameter fields, built once: scan, one row entry per distinct kind and
  // label, "LISTAGEM SEM PARÂMETROS" when none is shown. `parametros`: the caller's preset values.
  // Returns the number of parameters shown.
  int Construir(const QString& sql, cls2004ListaFazSQL& faz, const Cls2004ListaParSql* parametros);
  // Back to an empty screen.
  void Limpar();

  // The SQL with every field written from the screen's values, the label placeholders filled; the
  // summary "label[value] " of each label; ValoresEtiqueta rebuilt. A value its kind refuses raises
  // an error that says why.
  QString ConstruirSQL(const QString& sql, QString& resumo, cls2004ListaFazSQL& faz);

  void CarregarListaValores(int indice, const QString& lista);
  // Field `campo` (from 1) into the screen's list: False when its kind and label are listed already.
  bool AdicionarParametro(int campo);
  // The screen entry (from 1) of field `campo`; 0 when absent.
  int IndiceParametro(int campo) const;
  // True when the label has a value in this composition; else it is added with an empty value.
  bool RegistarEtiqueta(const QString& etiqueta);

  // The first input control (the focus goes there when the screen is shown).
  QWidget* PrimeiroControlo() const;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void ConstruirParametro(int n, const CampoParametro& campo, const Cls2004ListaParSql* parametros);
  QWidget* ControloDe(int n) const;
  void AjustarConteudo();

  Opcoes m_opcoes;
  QWidget* m_conteudo = nullptr;
  QWidget* m_ultimo = nullptr;  // the last input control, for the tab order
};
