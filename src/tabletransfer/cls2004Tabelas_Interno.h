#pragma once
// Helpers that the two source files of the copy engine share.

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <exception>

namespace cls2004TabelasInterno {

// The description of a failure, as the database or the runtime gave it.
QString Descricao(const std::exception& e);
bool Nulo(const QVariant& v);
// The stage texts: "FALHA PESQUISA TABELA " + table, "FALHA COPIAR DADOS DE " + source + " PARA " + destination.
QString TextoPesquisa(const QString& tabela);
QString TextoCopia(const QString& origem, const QString& destino);
// The stage text, a carriage return and the description.
QString TextoFalha(const QString& etapa, const std::exception& e);
// A blank filter (empty or blanks only) selects every row.
bool Vazio(const QString& filtro);
// The literal forms the statements share.
QString Numero(const QVariant& v);
QString Texto(const QVariant& v);
QDateTime Data(const QVariant& v);

} // namespace cls2004TabelasInterno
