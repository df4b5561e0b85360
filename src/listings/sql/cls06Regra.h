#pragma once
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QComboBox;

namespace qx::db {
class Connection;
}

// The rules engine: checks an operation on one record against the active rules of one place of
// table Regra. A rule is a statement with an expected result (a SELECT counts its rows, any other
// statement its records affected) compared in one of seven ways; a pass or a failure leads to the
// next rule, to a rule named by its position, or to the end. Rules may ask for confirmation before
// running, ask whether to go on after failing, and leave messages for the caller.
//
// Jumps can lead back to earlier rules: one validation runs at most the number of rules given by the
// setting "PassosMaximosRegras" (10000 unless set) and reports the bound as an error when it is reached.
class cls06Regra : public QObject {
  Q_OBJECT
public:
  explicit cls06Regra(QObject* parent = nullptr);
  ~cls06Regra() override;

  qint32 LastRegra() const { return m_lastRegra; }
  // An owner with a text property "BaseDados" naming the database of the rules table.
  void setDono(QObject* dono) { m_dono = dono; }
  bool RegraFalhou() const { return m_regraFalhou; }
  bool OcorreuErro() const { return m_ocorreuErro; }
  QString MsgTitulo(qint16 i) const;
  QString MsgErro(qint16 i) const;
  qint16 NumeroMsg() const { return qint16(m_mensagens.size()); }
  bool Activa() const { return m_activa; }
  void setActiva(bool v) { m_activa = v; }
  QString Mensagem() const { return m_mensagem; }
  void setMensagem(const QString& v) { m_mensagem = v; }
  qx::db::Connection* AdoCn() const { return m_cn; }
  void setAdoCn(qx::db::Connection* cn) { m_cn = cn; }

  void PrepararValidacao();
  bool LoadRegrasTabela(qint32 iTabela);
  bool LoadRegrasLivres(qint32 numero);
  bool CarregarRegras(qint32 lRegra);
  bool ValidarRegras(qint32 operacao, qint32 id, const QString& sCodigo, const QString& sUser);
  void PreencherReservados(QComboBox* obCombo);

  // The setting that bounds the rules run in one validation, and its default.
  static constexpr int PassosMaximosPadrao = 10000;
  static int PassosMaximos();

signals:
  void OnBegin();
  void OnExecute(QString& Descricao);
  void OnStop();

private:
  struct RegraCarregada {
    QString Descricao;
    qint32 Uso = 0;
    QString Instrucao;
    QString Mensagem;
    bool GuardarMensagem = false;
    bool PerguntarContinuar = false;
    qint32 Resultado = 0;
    qint32 TipoResultado = 0;
    qint32 OkRegra = 0, OkNextRegra = 0, ErrRegra = 0, ErrNextRegra = 0;
    bool Presente = false;
    bool Confirmar = false;
  };

  void LimparRegras();
  QString NomeTabelaRegra() const;
  static bool RegraAplicavel(const RegraCarregada& r, qint32 operacao);
  static bool CompararResultado(qint32 tipo, long conta, qint32 esperado);

  QList<RegraCarregada> m_regras;
  QList<QPair<QString, QString>> m_mensagens;
  qint32 m_lastRegra = 0;
  QPointer<QObject> m_dono;
  bool m_regraFalhou = false;
  bool m_ocorreuErro = false;
  bool m_activa = false;
  QString m_mensagem;
  qx::db::Connection* m_cn = nullptr;
};
