#pragma once
#include <QString>

// The program-wide values the common windows read (screen colours, the application identity, the
// help file, the current user), in one place.
namespace QX2004Contexto {
bool CoresEcra();
long AppIDInterna();
QString AppTitulo();
QString FicheiroAjuda();
QString UtilizadorCodigo();
} // namespace QX2004Contexto
