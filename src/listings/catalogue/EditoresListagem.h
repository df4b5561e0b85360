#pragma once
// The editors the listing catalogue opens for the listing of its record face, reached through this
// registry: the SQL editor (frm2004ListaEscSQL), the external-command editor (frm2004ListaCmd), the
// listing properties dialog (frm2004ListaValidar) and the page designer (frm2004ListaEditNew). They
// belong to the listing designer's library, which the catalogue does not include: that library
// registers here how each one is opened, with a registration function that the shell calls at
// start-up (tests register scripted editors the same way).
//
// How an editor is opened: the catalogue fills a request with the editor's public fields, calls
// Abrir, and reads the request's answer fields afterwards. The registered opener creates the window,
// sets its public fields from the request, shows it modally, copies the answer fields back into the
// request and unloads the window before it returns. An editor nobody has registered is not
// available yet: Abrir says so in the message box ("... ainda não está disponível nesta versão.")
// and returns false, and the catalogue then changes nothing.
//
// Registering an empty function removes an opener.

#include <QString>
#include <functional>
#include <memory>

class cls2004ListaProp;
namespace qx::db {
class Connection;
}
namespace qx::grid {
class GridLayout;
}

namespace EditoresListagem {

// The SQL editor of a listing (kind 0, "Lista dados").
struct EdicaoSQL {
  // In: the catalogue's properties object. On OK the editor has written its cmdSQL (the listing's
  // SQL) and, after a confirmed password change, its Senha; otherwise it is as it was.
  cls2004ListaProp* myLista = nullptr;
  // Out: true when the editor was closed with OK or its "GRAVAR" command.
  bool bOk = false;
};

// The external-command editor (kind 2, "Comando Externo").
struct EdicaoComando {
  // In: the properties object; on OK its cmdSQL holds the command line (and Senha as above).
  cls2004ListaProp* myLista = nullptr;
  // In: what the command starts: 0 a program (the catalogue always passes 0), else a text file.
  qint16 Uso = 0;
  // Out: true when the editor was closed with OK.
  bool bOk = false;
};

// The listing properties dialog (the catalogue's "Prop. Avançadas").
struct EdicaoPropriedades {
  // In: the catalogue's hidden design grid, whose format styles "ICON", "IMAGEM" and "LOGO" hold
  // the listing's pictures; on OK the dialog has rewritten those three styles.
  qx::grid::GridLayout* m_grid = nullptr;
  // In: the properties object; on OK the dialog has written its fields into it.
  cls2004ListaProp* m_Lista = nullptr;
  // Out: true when the dialog was closed with OK.
  bool bOk = false;
};

// The page designer (kind 1, "Desenho Página"). The design travels through the program-wide carrier
// grid (qx::grid::CarrierLayout()): the catalogue puts the listing's design there before it opens
// the designer, and takes it back from there when TemListagem comes back true.
struct EdicaoDesenho {
  // In: the catalogue's open connection, for the designer's test run and testers; the designer
  // neither opens nor closes it.
  std::shared_ptr<qx::db::Connection> AdoCn;
  // In: the number and the title of the listing designed.
  qint32 NumListagem = 0;
  QString NomeListagem;
  // In: true when a design waits in the carrier (the catalogue always sets it).
  // Out: true only when the user left with "Sair e Guardar &Listagem" and the design stands in the
  // carrier; false when the designer was left in any other way.
  bool TemListagem = false;
};

using AbridorSQL = std::function<void(EdicaoSQL& pedido)>;
using AbridorComando = std::function<void(EdicaoComando& pedido)>;
using AbridorPropriedades = std::function<void(EdicaoPropriedades& pedido)>;
using AbridorDesenho = std::function<void(EdicaoDesenho& pedido)>;

void RegistarEditorSQL(AbridorSQL abridor);
void RegistarEditorComando(AbridorComando abridor);
void RegistarPropriedades(AbridorPropriedades abridor);
void RegistarDesenhador(AbridorDesenho abridor);

// Whether an opener is registered for the editor of that request kind.
bool RegistadoSQL();
bool RegistadoComando();
bool RegistadoPropriedades();
bool RegistadoDesenhador();

// Opens the editor through its opener and returns true (the answer fields then hold its answer).
// Without an opener: the message "<the editor> ainda não está disponível nesta versão." (information,
// the company title) and false, the request as it was.
bool Abrir(EdicaoSQL& pedido);
bool Abrir(EdicaoComando& pedido);
bool Abrir(EdicaoPropriedades& pedido);
bool Abrir(EdicaoDesenho& pedido);

} // namespace EditoresListagem
