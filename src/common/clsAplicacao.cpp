/*
 * Composes the title from the version numbers and starts each object with its own SQL Server
 * words.
 */
#include "common/clsAplicacao.h"

QString clsAplicacao::TituloPrograma() {
  return QStringLiteral("Valdrakoni - Lumivaris v%1.%2.%3")
      .arg(VersaoMaior)
      .arg(VersaoMenor)
      .arg(Revisao, 2, 10, QLatin1Char('0'));
}

clsAplicacao::clsAplicacao() : m_motor(std::make_shared<cls2004MotorSQL>()) { m_motor->Iniciar(2); }
