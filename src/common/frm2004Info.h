#pragma once
#include <QDialog>
#include <QString>

class QFrame;
class QLabel;
class QPushButton;
class QTimer;

// The system's message box: information, warnings and yes/no questions, with an icon per kind, an
// optional help button, letter keys for the answers and an optional answer that presses itself
// after a number of seconds, counting down in the button's caption. Shown by
// QX2004RotinasBase::MostrarMensagem, which fills it, sets its caption (which builds it), shows it
// modally and reads bContinua.
class frm2004Info : public QDialog {
  Q_OBJECT
public:
  explicit frm2004Info(QWidget* owner = nullptr);

  short TempoNao() const { return m_tempoNao; }
  void setTempoNao(short seconds) { m_tempoNao = seconds; }
  short TempoSim() const { return m_tempoSim; }
  void setTempoSim(short seconds) { m_tempoSim = seconds; }
  long helpID() const { return m_helpID; }
  void sethelpID(long context) { m_helpID = context; }

  long EcraTipo = 1;
  QString Mensagem;
  bool bContinua = false;

  // Setting the caption builds the window from the values above.
  void setCaption(const QString& title);

  // The countdown's step in milliseconds (1000); tests make it fast.
  static int IntervaloContagem;

  // The controls, named as the window names them.
  QLabel* Image1;
  QLabel* LblMsg;
  QLabel* Imghelp;
  QFrame* frBt;
  QPushButton* BtHelp;
  QPushButton* btSim;
  QPushButton* BtNao;
  QFrame* lblFundo;
  QTimer* TimerNao;
  QTimer* TimerSim;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  void construir();
  void ajustarMensagem(int lineHeightTwips);
  void disporControlos();
  void premirSim();
  void premirNao();
  void premirAjuda();
  void contarNao();
  void contarSim();

  short m_tempoNao = 0;
  short m_tempoSim = 0;
  long m_helpID = 0;
  short m_contaNao = 0;
  short m_contaSim = 0;
  QString m_legendaSim;
  QString m_legendaNao;
  bool m_teclaS = false;
  bool m_teclaN = false;
  bool m_teclaA = false;
  // Message label geometry, in twips.
  int m_msgLeft = 0, m_msgTop = 0, m_msgWidth = 0, m_msgHeight = 0;
};
