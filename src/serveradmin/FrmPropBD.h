#pragma once
#include <QDialog>
#include <QString>
#include <memory>

#include "serveradmin/ClsPropBD.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;

namespace qx::db { class Connection; }

// The properties of one database on three tabs ("Geral", "Ficheiros", "Opções"), and its index
// report "<database>_INDEX.txt" in the program folder. It applies nothing: what the user changes on
// the tabs is discarded when the window closes. The opener sets NomeBD and AdoCn (its own open
// connection, which the window leaves open and on the master database), calls Form_Load (which
// raises the error when the properties cannot be read, and the window then does not open), shows it
// modally and deletes it.
class FrmPropBD : public QDialog {
  Q_OBJECT
public:
  explicit FrmPropBD(QWidget* owner = nullptr);
  ~FrmPropBD() override;

  QString NomeBD;
  qx::db::Connection* AdoCn = nullptr;

  // Caption, lists, first tab, properties; raises the error of GetInfoBD.
  void Form_Load();
  // Writes the index report and says so; a failure is shown in the error window and leaves an earlier
  // report as it was. True when written.
  bool GerarFicheiroIndex();
  // The report's path for a database: the program folder and the name with every character that
  // cannot stand in a file name replaced by "_", followed by "_INDEX.txt".
  static QString FicheiroIndex(const QString& nomeBD);

  const ClsPropBD* Propriedades() const { return m_prop.get(); }

  QTabWidget* SSTab1;
  QFrame* EcrFrmTab[3];
  QPushButton* Botao[4] = {};
  // Geral
  QLabel* Image1;
  QLabel* lblNomeBD;
  QLabel* lblsatus;
  QLabel* lblCreate;
  QLabel* lblSize;
  QLabel* lblSpaceDisp;
  QLabel* lblCollation;
  QLabel* lblBakData;
  // Ficheiros
  QLineEdit* TxtNome[2];
  QLineEdit* TxtDir[2];
  QDoubleSpinBox* TxtSize[2];
  QCheckBox* chkCrBD;
  QCheckBox* chkCrLog;
  QGroupBox* FrCrBD;
  QGroupBox* FrCrLog;
  QRadioButton* optCrBD[2];
  QRadioButton* optCrLog[2];
  QLineEdit* EcrCreBDMB;
  QLineEdit* EcrCreBDPerc;
  QLineEdit* EcrCreLogMB;
  QLineEdit* EcrCreLogPerc;
  QSpinBox* UpDnBDMB;
  QSpinBox* UpDnBDPerc;
  QSpinBox* UpDnLogMB;
  QSpinBox* UpDnLogPerc;
  // Opções
  QCheckBox* Restrict;
  QRadioButton* optAcceso[2];
  QCheckBox* ReadOnly;
  QComboBox* ListModel;
  QCheckBox* AnsiNull;
  QCheckBox* Trigers;
  QCheckBox* AutoUpdate;
  QCheckBox* TornPage;
  QCheckBox* AutoClose;
  QCheckBox* AutoStrink;
  QCheckBox* AutoCreate;
  QCheckBox* UseAspas;
  QComboBox* ListCompatibilidade;

protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool event(QEvent* event) override;

private:
  void MostrarPropriedades();
  void mudarSeparador(int separador);
  void acessoRestrito(bool ligado);
  int m_separador = 0;
  std::unique_ptr<ClsPropBD> m_prop;
};
