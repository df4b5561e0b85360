/*
 * Replaces the whole set of dialect words in one call, so that no word set by hand for one
 * database kind is carried into the other; a TipoSQL of 0 or 3 is stored as kind 2, not as given.
 */
#include "common/cls2004MotorSQL.h"

void cls2004MotorSQL::Iniciar(int TipoSQL) {
  if (TipoSQL == 1) {
    m_engine = 1;
    m_juntar = QStringLiteral(" & ");
    m_meio = QStringLiteral("MID");
    m_primaryKey = QStringLiteral("AutoIncrement");
    m_typeDouble = QStringLiteral("Currency");
    m_typeInteger = QStringLiteral("Short");
    m_typeLong = QStringLiteral("Integer");
    m_typeText = QStringLiteral("Text");
  } else {
    m_engine = 2;
    m_juntar = QStringLiteral(" + ");
    m_meio = QStringLiteral("SUBSTRING");
    m_primaryKey = QStringLiteral("Int Identity(1,1)");
    m_typeDouble = QStringLiteral("Money");
    m_typeInteger = QStringLiteral("SmallInt ");  // the trailing blank belongs to the word
    m_typeLong = QStringLiteral("Int");
    m_typeText = QStringLiteral("nvarchar");
  }
  m_disco.clear();
}
