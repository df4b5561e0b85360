#pragma once
// The keys of the listing run windows (the report run window, the grid run window and the
// designer's test run). Each window filters the application's events: it sees the key presses of
// its focused control before the control does, Enter moves on as Tab does (a button takes it as a
// press where the window lets it), and the other keys go to the window's Form_KeyDown. The general help file is the current
// one while the window is active.
#include <QtCore/qnamespace.h>
#include <functional>
#include <optional>

class QEvent;
class QObject;
class QWidget;

namespace TeclasJanela {

struct Filtro {
  // A control of the window taking the focus makes the general help file the current one.
  bool AjudaNoFoco = true;
  // Enter presses a push button; else it moves on as Tab there too.
  bool EnterNosBotoes = true;
  // Controls that keep Enter, and Esc, for themselves (none when empty).
  std::function<bool(QWidget* controlo)> GuardaEnter, GuardaEsc;
  // The window's own keys: True when the key was consumed.
  std::function<bool(int tecla, Qt::KeyboardModifiers mods)> KeyDown;
};

// What the window's event filter returns for the event, or nothing when the event is none of the
// window's (the window then returns its base class's answer). A failure in the window's keys
// consumes the key.
std::optional<bool> Filtrar(QWidget* janela, QObject* watched, QEvent* event, const Filtro& filtro);

// From the window's construction on: the window made the active one makes the general help file the
// current one.
void Activada(QWidget* janela);

// F4 without Shift, Ctrl or Alt: the window's frame maximised, or back from maximised. False (the
// key left to the control) with any of them.
bool AlternarMaximizado(QWidget* moldura, Qt::KeyboardModifiers mods);

} // namespace TeclasJanela
