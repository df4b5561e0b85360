/*
 * Turns characters and virtual key codes into key-down and key-up events sent to the shared key
 * sink. Text goes through PressKey, which asks the keyboard layout for the key and its modifiers;
 * codes go through PressKeyVK, on which the Alt and Shift combinations are built by holding the
 * modifier around the key.
 */
#include "common/cls2004Keyboard.h"

#include "platform/desktop/KeyEvents.h"
#include "platform/vb/RuntimeError.h"

using namespace qx::desktop;

// With both bHold and bRelease set, neither half runs and no event is sent.
void cls2004Keyboard::PressKey(const QString& sKey, bool bHold, bool bRelease) {
  if (sKey.isEmpty()) qx::vb::Raise(qx::vb::ErrInvalidCall);
  const int keyCode = VkKeyScan(sKey.at(0));
  if (keyCode == 0) return;
  const int extended = MapVirtualKey(keyCode, 2) == 0 ? KEYEVENTF_EXTENDEDKEY : 0;
  const int scan = MapVirtualKey(keyCode, 0) & 0xFF;
  // The low byte is the virtual key and the bits above it the modifiers: 0x141 is Shift with key
  // 0x41, and 0x600 asks for Ctrl and Alt together.
  const int vk = keyCode & 0xFF;
  QList<int> modifiers;
  if (keyCode & 0x100) modifiers << VK_SHIFT;
  if (keyCode & 0x200) modifiers << VK_CONTROL;
  if (keyCode & 0x400) modifiers << VK_MENU;
  KeySink& sink = keySink();
  if (!bRelease) {
    // Modifiers go down before the key and come up after it, so the key is read with them held.
    for (int m : modifiers) sink.keyEvent(m, 0, 0);
    sink.keyEvent(vk, scan, extended);
  }
  if (!bHold) {
    sink.keyEvent(vk, scan, extended | KEYEVENTF_KEYUP);
    for (int m : modifiers) sink.keyEvent(m, 0, KEYEVENTF_KEYUP);
  }
}

void cls2004Keyboard::PressString(const QString& sString, bool bDoEvents) {
  QString rest = sString;
  while (!rest.isEmpty()) {
    PressKey(rest.left(1));
    keySink().pause(20);
    if (bDoEvents) keySink().processEvents();
    rest.remove(0, 1);
  }
}

void cls2004Keyboard::PressKeyVK(long KeyPress, bool bHold, bool bRelease, bool bCompatible) {
  if (KeyPress < 0 || KeyPress > 255) qx::vb::Raise(qx::vb::ErrOverflow);
  // A key that maps to no character is flagged as extended, unless bCompatible clears the flag.
  int extended = MapVirtualKey(int(KeyPress), 2) == 0 ? KEYEVENTF_EXTENDEDKEY : 0;
  if (bCompatible) extended = 0;
  const int scan = MapVirtualKey(int(KeyPress), 0) & 0xFF;
  if (!bRelease) keySink().keyEvent(int(KeyPress), scan, extended);
  if (!bHold) keySink().keyEvent(int(KeyPress), scan, extended | KEYEVENTF_KEYUP);
}

void cls2004Keyboard::GetLockStatus(bool& bCapsLock, bool& bNumLock, bool& bScrollLock) {
  bCapsLock = keySink().keyState(VK_CAPITAL) != 0;
  bNumLock = keySink().keyState(VK_NUMLOCK) != 0;
  bScrollLock = keySink().keyState(VK_SCROLL) != 0;
}

bool cls2004Keyboard::IsLockStatus() { return keySink().keyState(VK_CAPITAL) != 0; }

void cls2004Keyboard::PressStringCAPS(const QString& sString, bool bDoEvents) {
  QString rest = sString;
  while (!rest.isEmpty()) {
    const QChar c = rest.at(0);
    // isDigit also accepts digits of other scripts, which the comparison with '9' turns away. The
    // test is made per character, so "12a" presses 1 and 2 before the error.
    if (!c.isDigit() || c.unicode() > '9') qx::vb::Raise(qx::vb::ErrTypeMismatch);
    // The numeral is the key code itself: "8" presses virtual key 8, not the "8" key.
    PressKeyVK(c.unicode() - '0');
    keySink().pause(20);
    if (bDoEvents) keySink().processEvents();
    rest.remove(0, 1);
  }
}

void cls2004Keyboard::modifiedKey(int modifier, long KeyPress) {
  PressKeyVK(modifier, true, false, false);
  PressKeyVK(KeyPress, false, false, false);
  PressKeyVK(modifier, false, false, false);
}

void cls2004Keyboard::PressAltkey(long KeyPress) { modifiedKey(VK_MENU, KeyPress); }
void cls2004Keyboard::PressShiftkey(long KeyPress) { modifiedKey(VK_SHIFT, KeyPress); }

// Alt stays down for the whole text, not for each character separately.
void cls2004Keyboard::PressAltTecla(const QString& KeyPress) {
  PressKeyVK(VK_MENU, true, false, false);
  PressString(KeyPress, true);
  PressKeyVK(VK_MENU, false, false, false);
}
