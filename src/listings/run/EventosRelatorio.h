#pragma once
// The events of a listing's report as the run windows take them: the build's progress on the
// window's bar (a maximum of 0 or less taken as 1, the steps stopping at the maximum, the bar
// painted at once, since the build holds the window loop) and its errors, by default as the
// information "Falha ao produzir o mapa ou listagem." with the description.
#include <QString>
#include <functional>

class QObject;
class QProgressBar;
class ar2004ListaNewCfg;

namespace EventosRelatorio {

// The information message of a report's error.
void MostrarFalha(const QString& descricao);
// The text that message shows.
QString TextoFalha(const QString& descricao);

// Connects the report's four events, for as long as `contexto` lives.
void Ligar(ar2004ListaNewCfg& relatorio, QProgressBar* barra, QObject* contexto,
           std::function<void(const QString&)> erro = MostrarFalha);

} // namespace EventosRelatorio
