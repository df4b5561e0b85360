#pragma once
#include <QString>

// Keystroke simulation: synthetic key presses sent to the window that has the keyboard focus, as if
// the user had typed them. The class holds no state. Its main use is the Enter-to-Tab convention of
// the data windows (EnterParaTab.h).
class cls2004Keyboard {
public:
  // Presses the key that gives the first character of sKey, with the Shift, Ctrl and Alt keys the
  // layout needs. bHold leaves it down; bRelease only releases it. An empty sKey raises Invalid
  // procedure call (5).
  void PressKey(const QString& sKey, bool bHold = false, bool bRelease = false);
  // Types each character in turn, pausing 20 ms after each (letting the windows work when bDoEvents).
  void PressString(const QString& sString, bool bDoEvents = false);
  // Presses and releases a virtual key. bCompatible suppresses the extended-key flag. A key outside
  // 0..255 raises Overflow (6) before any event is sent.
  void PressKeyVK(long KeyPress, bool bHold = false, bool bRelease = false, bool bCompatible = false);
  void GetLockStatus(bool& bCapsLock, bool& bNumLock, bool& bScrollLock);
  bool IsLockStatus();
  // Each character read as a decimal numeral and pressed as that virtual key (a non-digit raises
  // Type mismatch (13)).
  void PressStringCAPS(const QString& sString, bool bDoEvents = false);
  void PressAltkey(long KeyPress);
  void PressShiftkey(long KeyPress);
  void PressAltTecla(const QString& KeyPress);

private:
  void modifiedKey(int modifier, long KeyPress);
};
