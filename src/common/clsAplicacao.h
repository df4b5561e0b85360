#pragma once
#include "common/cls2004MotorSQL.h"
#include <QString>
#include <memory>

// The application identity: the running application's id and title, the data of the company that
// uses the system, the currency and the SQL dialect object. One program-wide instance,
// Principal::Aplicacao (also Principal::DadosEmpresa). Start-up writes it (setters); everything
// else reads it. Until start-up has set it the id is 0 and the title empty.
class clsAplicacao {
public:
  // This program's name and version, from which start-up takes the title.
  static constexpr int VersaoMaior = 2019;
  static constexpr int VersaoMenor = 1;
  static constexpr int Revisao = 1;
  // "Valdrakoni - Lumivaris v2019.1.01".
  static QString TituloPrograma();

  clsAplicacao();

  short AppID() const { return m_appId; }
  // The internal id follows the id.
  void setAppID(short id) { m_appId = id; }
  qint32 AppIDInterna() const { return m_appId; }

  QString AppTitulo() const { return m_appTitulo; }
  void setAppTitulo(const QString& v) { m_appTitulo = v; }
  QString AppNome() const { return m_appTitulo; }

  QString EmpresaNome() const { return m_empresaNome; }
  void setEmpresaNome(const QString& v) { m_empresaNome = v; }
  QString EmpresaMorada() const { return m_empresaMorada; }
  void setEmpresaMorada(const QString& v) { m_empresaMorada = v; }
  QString EmpresaLocalidade() const { return m_empresaLocalidade; }
  void setEmpresaLocalidade(const QString& v) { m_empresaLocalidade = v; }
  QString EmpresaCPostal() const { return m_empresaCPostal; }
  void setEmpresaCPostal(const QString& v) { m_empresaCPostal = v; }
  QString EmpresaNCtr() const { return m_empresaNCtr; }
  void setEmpresaNCtr(const QString& v) { m_empresaNCtr = v; }
  QString EmpresaNSS() const { return m_empresaNSS; }
  void setEmpresaNSS(const QString& v) { m_empresaNSS = v; }
  QString EmpresaConservatoria() const { return m_empresaConservatoria; }
  void setEmpresaConservatoria(const QString& v) { m_empresaConservatoria = v; }
  QString EmpresaCapitalSocial() const { return m_empresaCapitalSocial; }
  void setEmpresaCapitalSocial(const QString& v) { m_empresaCapitalSocial = v; }
  QString EmpresaTelefones() const { return m_empresaTelefones; }
  void setEmpresaTelefones(const QString& v) { m_empresaTelefones = v; }
  QString EmpresaObs() const { return m_empresaObs; }
  void setEmpresaObs(const QString& v) { m_empresaObs = v; }

  // The working company's data as the report codes and grid page headers read it: the same values.
  QString AppEmpresa() const { return m_empresaNome; }
  QString AppEmpMorada() const { return m_empresaMorada; }
  QString AppEmpLocal() const { return m_empresaLocalidade; }
  QString AppEmpCPostal() const { return m_empresaCPostal; }
  QString AppEmpNCtr() const { return m_empresaNCtr; }
  QString AppEmpNSS() const { return m_empresaNSS; }
  QString AppEmpConservatoria() const { return m_empresaConservatoria; }
  QString AppEmpCapitalSocial() const { return m_empresaCapitalSocial; }
  QString AppEmpTelefone() const { return m_empresaTelefones; }
  QString AppEmpObs() const { return m_empresaObs; }

  // The company's number in the yearly database list (AnosInfo.IdEmpCtb).
  qint32 EmpresaID() const { return m_empresaId; }
  void setEmpresaID(qint32 v) { m_empresaId = v; }

  // At 0 the money formats carry the symbol MoedaSigla ("€" unless set).
  short MoedaBase() const { return m_moedaBase; }
  void setMoedaBase(short v) { m_moedaBase = v; }
  QString MoedaSigla() const { return m_moedaSigla; }
  void setMoedaSigla(const QString& v) { m_moedaSigla = v.isEmpty() ? QStringLiteral("€") : v; }

  // The SQL dialect words: set up for SQL Server (engine kind 2), which the embedded server speaks too.
  cls2004MotorSQL* Motor() const { return m_motor.get(); }
  void setMotor(std::shared_ptr<cls2004MotorSQL> motor) { m_motor = std::move(motor); }

private:
  short m_appId = 0;
  QString m_appTitulo;
  QString m_empresaNome, m_empresaMorada, m_empresaLocalidade, m_empresaCPostal, m_empresaNCtr, m_empresaNSS,
      m_empresaConservatoria, m_empresaCapitalSocial, m_empresaTelefones, m_empresaObs;
  qint32 m_empresaId = 0;
  short m_moedaBase = 0;
  QString m_moedaSigla = QStringLiteral("€");
  std::shared_ptr<cls2004MotorSQL> m_motor;
};
