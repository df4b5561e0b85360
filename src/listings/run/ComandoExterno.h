#pragma once
// The command line of an external-command listing: split into the program and its arguments, then
// each part given the run's values in place of its placeholders.
#include <QString>
#include <QStringList>

class Cls2004ListaParSql;

namespace ComandoExterno {

// The parts of a command line: blanks separate, double quotes group (the quotes themselves are not
// part of the argument; a quoted nothing is an empty argument).
QStringList DividirLinha(const QString& linha);

// The connection string without its password: every "PWD" (and "PASSWORD") item removed whole,
// braces and all. A string that cannot be read is cut before its first "PWD=".
QString LigacaoSemSenha(const QString& ligacao);

// The parts of the line with the placeholders replaced in each, in this order, every occurrence,
// letter case counting: {CONNECTION}, {EMPRESA}, {NIF} (blanks removed), {USER}, {USERNAME},
// {SERVER}, {DATABASE}, {P:1} … {P:6} (the run's parameters, empty when not given). Each value is
// part of the argument it stands in, so no value adds or splits an argument.
QStringList SubstituirMarcadores(const QString& linha, const Cls2004ListaParSql* parametros);

} // namespace ComandoExterno
