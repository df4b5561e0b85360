#pragma once
#include <QString>

// The SQL dialect words of the two database kinds of the listings engine: Access (engine kind 1)
// and SQL Server (any other kind, 2). A new object holds empty words and kind 0 until Iniciar runs;
// a setter overwrites a word until the next Iniciar.
class cls2004MotorSQL {
public:
  void Iniciar(int TipoSQL);

  QString Disco() const { return m_disco; }
  void setDisco(const QString& v) { m_disco = v; }
  QString TypeText() const { return m_typeText; }
  void setTypeText(const QString& v) { m_typeText = v; }
  QString TypeLong() const { return m_typeLong; }
  void setTypeLong(const QString& v) { m_typeLong = v; }
  QString PrimaryKey() const { return m_primaryKey; }
  void setPrimaryKey(const QString& v) { m_primaryKey = v; }
  QString TypeDouble() const { return m_typeDouble; }
  void setTypeDouble(const QString& v) { m_typeDouble = v; }
  QString TypeInteger() const { return m_typeInteger; }
  void setTypeInteger(const QString& v) { m_typeInteger = v; }
  int SQLTypeEngine() const { return m_engine; }
  void setSQLTypeEngine(int v) { m_engine = v; }
  QString Juntar() const { return m_juntar; }
  void setJuntar(const QString& v) { m_juntar = v; }
  QString Meio() const { return m_meio; }
  void setMeio(const QString& v) { m_meio = v; }

private:
  QString m_disco, m_typeText, m_typeLong, m_primaryKey, m_typeDouble, m_typeInteger, m_juntar, m_meio;
  int m_engine = 0;
};
