#pragma once
#include "common/cls2004Keyboard.h"

// The program-wide keystroke simulator.
cls2004Keyboard& Teclado();
