#pragma once
// What the run windows hold while a listing runs, taken and given back the same way in each: the
// window's own connection (when its opener handed in none), the temporary tables of its runs, and
// the busy pointer.
#include <memory>

class cls2004ListaFazSQL;
namespace qx::db {
class Connection;
}

namespace RecursosExecucao {

// A connection of the window's own on the current connection string: server-side cursor, the
// program's connection and command time-outs. A failure is thrown.
std::shared_ptr<qx::db::Connection> AbrirLigacao();
// The same, held by the window before it is opened: `cn` and `propria` are set first, so a window
// whose connection cannot be opened (a wrong password) still owns it, closed, and builds nothing on
// it; the failure is thrown.
void AbrirLigacaoPropria(std::shared_ptr<qx::db::Connection>& cn, bool& propria);
// The run's connection, open; a failure (none, or closed) is thrown as the data layer's.
qx::db::Connection& LigacaoAberta(const std::shared_ptr<qx::db::Connection>& cn);

// At the window's close: the temporary tables the processor recorded dropped on the connection, and
// the connection closed and let go when it is the window's own (one handed in stays open). Errors
// are ignored.
void Libertar(cls2004ListaFazSQL* faz, std::shared_ptr<qx::db::Connection>& cn, bool propria);

// The busy pointer of one window: set and taken back once, and taken back when the window goes.
class Ocupado {
public:
  Ocupado() = default;
  Ocupado(const Ocupado&) = delete;
  Ocupado& operator=(const Ocupado&) = delete;
  ~Ocupado();
  void operator()(bool sim);
  bool activo() const { return m_activo; }

private:
  bool m_activo = false;
};

} // namespace RecursosExecucao
