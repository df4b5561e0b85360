#pragma once
// Windows of later subsystems that the shell opens by name (the listing catalogue). The library that
// builds such a window registers its opener with the shell's start-up registration (tests call it
// too); until one is registered, opening the window says plainly that it is not available in this
// version instead of doing nothing.
#include <QString>
#include <QVariantHash>
#include <functional>

class QWidget;

namespace RegistoJanelas {

// The windows reached here, by their names.
inline const QString CatalogoListagens = QStringLiteral("frm2004ListaGestor");

// The values a window is given before it is shown, by name.
using Valores = QVariantHash;
// Shows the window with the values given; `dono` is the owner of a modal window.
using Abridor = std::function<void(const Valores& valores, QWidget* dono)>;

void Registar(const QString& janela, Abridor abridor);
void Remover(const QString& janela);
bool Registada(const QString& janela);

// Opens the window through its opener and gives true. A window nobody registered: the plain message
// box (information, the program's title) "<what the window does> ainda não está disponível nesta
// versão." and false.
bool Abrir(const QString& janela, const Valores& valores = {}, QWidget* dono = nullptr);

} // namespace RegistoJanelas
