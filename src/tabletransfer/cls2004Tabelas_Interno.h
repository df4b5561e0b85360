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

// The literal forms of the INSERT statements of code 3, by the kinds of the two databases and the
// column's ADO type (cls2004Tabelas::LiteralValor writes each).
enum Forma { FormaNumero, FormaTexto, FormaDataServidor, FormaDataAccess, FormaSimNao, FormaMarcaServidor, FormaMarcaAccess };
Forma FormaLiteral(qint32 tipoOri, qint32 tipoDest, int tipoAdo);
// The literal of that form, as the system's routines write it (what LiteralValor gives).
QString LiteralDaForma(Forma forma, int tipoAdo, const QVariant& v);
// The literal of that form appended to `out`: the same characters as cls2004Tabelas::LiteralValor,
// written straight for the values copies meet most (whole numbers, doubles, currency, texts,
// dates, nulls) and through LiteralValor for any other. Throws as LiteralValor throws.
// `separadorSimples`: the runtime writes numbers with a point or a comma (SeparadorSimples).
void EscreverLiteral(QString& out, Forma forma, int tipoAdo, const QVariant& v, bool separadorSimples);
bool SeparadorSimples();

} // namespace cls2004TabelasInterno
