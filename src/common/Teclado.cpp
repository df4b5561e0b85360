/*
 * Gives every caller the same keyboard object, built on first use.
 */
#include "common/Teclado.h"

cls2004Keyboard& Teclado() {
  static cls2004Keyboard teclado;
  return teclado;
}
