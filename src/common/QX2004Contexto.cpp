/*
 * Answers the program-wide queries with fixed values: true, 11 and otherwise empty strings.
 */
#include "common/QX2004Contexto.h"

namespace QX2004Contexto {
bool CoresEcra() { return true; }
long AppIDInterna() { return 11; }
QString AppTitulo() { return {}; }
QString FicheiroAjuda() { return {}; }
QString UtilizadorCodigo() { return {}; }
} // namespace QX2004Contexto
