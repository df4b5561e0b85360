#pragma once
// The windows the page designer opens that later parts of the system build: the listing SQL
// editor, the listing properties dialog, the long-text editor, the special-text tester and the
// about box. Each library that builds one registers it here; until then the designer's
// command says that the feature is not available yet and changes nothing.

#include <QString>
#include <functional>

#include "platform/grid/GridTypes.h"

class QWidget;
class cls2004ListaProp;
namespace qx::db {
class Connection;
}
namespace qx::grid {
class GridLayout;
}

namespace EditoresDesenhador {

// The listing SQL editor (frm2004ListaEscSQL) on the listing's properties: true for OK.
using EditorSQL = std::function<bool(cls2004ListaProp& lista, QWidget* dono)>;
// The listing properties dialog (frm2004ListaValidar) on the design grid holding the pictures and
// the listing's properties: true for OK.
using PropriedadesListagem = std::function<bool(qx::grid::GridLayout& grelha, cls2004ListaProp& lista, QWidget* dono)>;
// The long-text editor (frm2004EditTexto): the text in and out, shown in the font and alignment
// given (no font: the editor's own); true for OK.
using EditorTexto = std::function<bool(QString& texto, const qx::grid::FontSpec* letra, int alinhamento, QWidget* dono)>;
// The special-text tester (frm2004EditCmd): the text in and out; tipo 1 an object without a data
// field, 0 an operator on a field; true for OK.
using TestarComando = std::function<bool(QString& texto, short tipo, short localUso, qx::db::Connection* adoCn, QWidget* dono)>;
// The designer's about box (frm2004ListaAbout).
using AcercaDe = std::function<void(QWidget* dono)>;

struct Editores {
  EditorSQL editorSQL;
  PropriedadesListagem propriedades;
  EditorTexto editorTexto;
  TestarComando testarComando;
  AcercaDe acercaDe;
};

// The one registry of the program (tests may fill and empty it).
Editores& Registo();

// The plain message that a feature is not available yet: "<o que> ainda não está disponível nesta
// versão.".
void NaoDisponivel(const QString& oQue, QWidget* dono);

} // namespace EditoresDesenhador
