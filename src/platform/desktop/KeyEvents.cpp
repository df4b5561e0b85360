/*
 * Simulates a keyboard in terms of Windows virtual key codes on top of Qt. VkKeyScan and
 * MapVirtualKey translate between characters, virtual keys and scan codes for a US layout, while
 * keySink gives the place where key events go. By default that is a sink that posts Qt events to
 * the focus widget; an installed sink, such as a RecordingKeySink, takes its place. Each sink
 * keeps its own set of held keys, so a key needs both its down and its up event sent to the same
 * sink.
 */
#include "platform/desktop/KeyEvents.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QThread>
#include <QWidget>
#include <QSet>
#include <cstring>

namespace qx::desktop {

namespace {

// US layout punctuation: virtual key, unshifted character, shifted character.
struct Oem {
  int vk;
  char plain;
  char shifted;
};
constexpr Oem kOem[] = {
    {186, ';', ':'}, {187, '=', '+'}, {188, ',', '<'}, {189, '-', '_'}, {190, '.', '>'},
    {191, '/', '?'}, {192, '`', '~'}, {219, '[', '{'}, {220, '\\', '|'}, {221, ']', '}'}, {222, '\'', '"'},
};
// Indexed by the digit itself, so Shift+2 is kShiftedDigits[2], '@', and the string starts with
// the character of Shift+0.
constexpr char kShiftedDigits[] = ")!@#$%^&*(";

// Scan codes run along the physical rows, so a letter's code is its row's start plus its place in
// the row: 'S' is second in the row starting at 0x1E, giving 0x1F. A key without an entry gives 0.
int scanCode(int vk) {
  static const char* const rows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
  static const int rowStart[] = {0x10, 0x1E, 0x2C};
  if (vk >= 'A' && vk <= 'Z') {
    for (int r = 0; r < 3; ++r) {
      const char* p = strchr(rows[r], vk);
      if (p) return rowStart[r] + int(p - rows[r]);
    }
  }
  if (vk >= '1' && vk <= '9') return 0x02 + (vk - '1');
  if (vk == '0') return 0x0B;
  // Only F1 to F10 have consecutive scan codes; F11 and F12 (122 and 123) are in the switch below.
  if (vk >= VK_F1 && vk <= VK_F1 + 9) return 0x3B + (vk - VK_F1);
  switch (vk) {
    case VK_ESCAPE: return 0x01;
    case 189: return 0x0C;
    case 187: return 0x0D;
    case VK_BACK: return 0x0E;
    case VK_TAB: return 0x0F;
    case 219: return 0x1A;
    case 221: return 0x1B;
    case VK_RETURN: return 0x1C;
    case VK_CONTROL: return 0x1D;
    case 186: return 0x27;
    case 222: return 0x28;
    case 192: return 0x29;
    case VK_SHIFT: return 0x2A;
    case 220: return 0x2B;
    case 188: return 0x33;
    case 190: return 0x34;
    case 191: return 0x35;
    case 106: return 0x37;
    case VK_MENU: return 0x38;
    case VK_SPACE: return 0x39;
    case VK_CAPITAL: return 0x3A;
    case VK_NUMLOCK: return 0x45;
    case VK_SCROLL: return 0x46;
    case 36: return 0x47;
    case 38: return 0x48;
    case 33: return 0x49;
    case 109: return 0x4A;
    case 37: return 0x4B;
    case 39: return 0x4D;
    case 107: return 0x4E;
    case 35: return 0x4F;
    case VK_DOWN: return 0x50;
    case 34: return 0x51;
    case 45: return 0x52;
    case 46: return 0x53;
    case 122: return 0x57;
    case 123: return 0x58;
    default: break;
  }
  if (vk >= 96 && vk <= 105) {  // numeric keypad digits
    // The keypad digits share their codes with the navigation keys: 7 and Home (36) both give
    // 0x47.
    static const int pad[] = {0x52, 0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49};
    return pad[vk - 96];
  }
  return 0;
}

// The character of the key without Shift, except that letters come back as capitals; 0 for a key
// that types nothing. keyEvent relies on the capital when it chooses the case.
int vkChar(int vk) {
  if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) return vk;
  if (vk >= 96 && vk <= 105) return '0' + (vk - 96);
  switch (vk) {
    case VK_BACK: return 8;
    case VK_TAB: return 9;
    case VK_RETURN: return 13;
    case VK_ESCAPE: return 27;
    case VK_SPACE: return 32;
    case 106: return '*';
    case 107: return '+';
    case 109: return '-';
    case 110: return '.';
    case 111: return '/';
    default: break;
  }
  for (const Oem& o : kOem)
    if (o.vk == vk) return o.plain;
  return 0;
}

Qt::Key qtKey(int vk) {
  if (vk >= 'A' && vk <= 'Z') return Qt::Key(Qt::Key_A + (vk - 'A'));
  if (vk >= '0' && vk <= '9') return Qt::Key(Qt::Key_0 + (vk - '0'));
  // Keypad digits give the same Qt keys as the main row; keyEvent tells them apart with
  // KeypadModifier.
  if (vk >= 96 && vk <= 105) return Qt::Key(Qt::Key_0 + (vk - 96));
  if (vk >= VK_F1 && vk <= VK_F1 + 23) return Qt::Key(Qt::Key_F1 + (vk - VK_F1));
  switch (vk) {
    case VK_BACK: return Qt::Key_Backspace;
    case VK_TAB: return Qt::Key_Tab;
    case VK_RETURN: return Qt::Key_Return;
    case VK_SHIFT: return Qt::Key_Shift;
    case VK_CONTROL: return Qt::Key_Control;
    case VK_MENU: return Qt::Key_Alt;
    case 19: return Qt::Key_Pause;
    case VK_CAPITAL: return Qt::Key_CapsLock;
    case VK_ESCAPE: return Qt::Key_Escape;
    case VK_SPACE: return Qt::Key_Space;
    case 33: return Qt::Key_PageUp;
    case 34: return Qt::Key_PageDown;
    case 35: return Qt::Key_End;
    case 36: return Qt::Key_Home;
    case 37: return Qt::Key_Left;
    case 38: return Qt::Key_Up;
    case 39: return Qt::Key_Right;
    case VK_DOWN: return Qt::Key_Down;
    case 45: return Qt::Key_Insert;
    case 46: return Qt::Key_Delete;
    case 106: return Qt::Key_Asterisk;
    case 107: return Qt::Key_Plus;
    case 109: return Qt::Key_Minus;
    case 110: return Qt::Key_Period;
    case 111: return Qt::Key_Slash;
    case VK_NUMLOCK: return Qt::Key_NumLock;
    case VK_SCROLL: return Qt::Key_ScrollLock;
    case 186: return Qt::Key_Semicolon;
    case 187: return Qt::Key_Equal;
    case 188: return Qt::Key_Comma;
    case 189: return Qt::Key_Minus;
    case 190: return Qt::Key_Period;
    case 191: return Qt::Key_Slash;
    case 192: return Qt::Key_QuoteLeft;
    case 219: return Qt::Key_BracketLeft;
    case 220: return Qt::Key_Backslash;
    case 221: return Qt::Key_BracketRight;
    case 222: return Qt::Key_Apostrophe;
    default: return Qt::Key_unknown;
  }
}

// The real sink: Qt key events posted to the focus widget, with the modifier state the earlier
// events left.
class QtKeySink : public KeySink {
public:
  void keyEvent(int vk, int, int flags) override {
    const bool up = flags & KEYEVENTF_KEYUP;
    // The held keys are updated before the focus check and before the modifiers are read.
    // Modifiers therefore stay right while no widget has the focus, and the release of Shift no
    // longer carries ShiftModifier.
    if (up) m_down.remove(vk);
    else m_down.insert(vk);
    // Caps Lock flips on the press only; flipping on the release as well would undo it.
    if (!up && vk == VK_CAPITAL) m_capsOn = !m_capsOn;

    QWidget* target = QApplication::focusWidget();
    if (!target) return;
    Qt::KeyboardModifiers mods;
    if (m_down.contains(VK_SHIFT)) mods |= Qt::ShiftModifier;
    if (m_down.contains(VK_CONTROL)) mods |= Qt::ControlModifier;
    if (m_down.contains(VK_MENU)) mods |= Qt::AltModifier;
    if (vk >= 96 && vk <= 111) mods |= Qt::KeypadModifier;
    const Qt::Key key = qtKey(vk);
    QString text;
    // With Ctrl or Alt held the event carries no text, so a shortcut does not also type its
    // letter.
    if (!(mods & (Qt::ControlModifier | Qt::AltModifier))) {
      const bool shift = mods & Qt::ShiftModifier;
      const int c = vkChar(vk);
      if (vk >= 'A' && vk <= 'Z') {
        // Shift and Caps Lock cancel each other out: with exactly one of them 'A' stays 65, with
        // both or neither it becomes 97, 'a'.
        text = QChar(shift != m_capsOn ? c : c + 32);
      } else if (vk >= '0' && vk <= '9' && shift) {
        text = QChar(kShiftedDigits[vk - '0']);
      } else if (vk == VK_RETURN) {
        text = "\r";
      } else if (c) {
        text = QChar(c);
        for (const Oem& o : kOem)
          if (o.vk == vk && shift) text = QChar(o.shifted);
      }
    }
    // The event is only queued, and Qt's event queue owns and deletes it. The widget sees it once
    // events are processed, with the modifiers as they were at posting.
    QCoreApplication::postEvent(target, new QKeyEvent(up ? QEvent::KeyRelease : QEvent::KeyPress, key, mods, text));
  }
  // 0x80 marks a key that is held, 1 a Caps Lock that is on but not held.
  int keyState(int vk) override {
    if (m_down.contains(vk)) return 0x80;
    if (vk == VK_CAPITAL && m_capsOn) return 1;
    return 0;
  }
  void pause(int ms) override { QThread::msleep(ms); }
  void processEvents() override { QCoreApplication::processEvents(); }

private:
  QSet<int> m_down;
  bool m_capsOn = false;
};

KeySink* g_sink = nullptr;

} // namespace

// The low byte is the virtual key and 0x100 says that Shift is needed: 'a' gives 65, 'A' gives
// 0x141, '?' gives 0x1BF (191 with Shift). A character this layout cannot type gives 0.
int VkKeyScan(QChar qc) {
  const ushort ch = qc.unicode();
  if (ch >= 'a' && ch <= 'z') return ch - 32;
  if (ch >= 'A' && ch <= 'Z') return 0x100 | ch;
  if (ch >= '0' && ch <= '9') return ch;
  for (int i = 0; i < 10; ++i)
    if (ch == ushort(kShiftedDigits[i])) return 0x100 | ('0' + i);
  for (const Oem& o : kOem) {
    if (ch == ushort(o.plain)) return o.vk;
    if (ch == ushort(o.shifted)) return 0x100 | o.vk;
  }
  switch (ch) {
    case ' ': return VK_SPACE;
    case '\t': return VK_TAB;
    case '\r': return VK_RETURN;
    case '\n': return 0x100 | VK_RETURN;
    case '\b': return VK_BACK;
    case 27: return VK_ESCAPE;
    default: return 0;
  }
}

// Mode 0 gives the scan code and mode 2 the unshifted character, so 'A' gives 0x1E or 65; other
// modes give 0.
int MapVirtualKey(int code, int mode) {
  if (code < 0 || code > 255) return 0;  // no such virtual key
  if (mode == 0) return scanCode(code);
  if (mode == 2) return vkChar(code);
  return 0;
}

// The real sink is created on the first call and lives until the program ends, so its held keys
// and Caps Lock state survive while another sink is installed.
KeySink& keySink() {
  static QtKeySink real;
  return g_sink ? *g_sink : real;
}

// The sink is not owned: the caller keeps it alive while it is installed. Null brings back the
// real one.
void installKeySink(KeySink* sink) { g_sink = sink; }

// The previous sink is saved before this one takes over and restored on destruction, so recorders
// can be nested as long as they are destroyed in reverse order.
RecordingKeySink::RecordingKeySink() : m_previous(g_sink) { g_sink = this; }
RecordingKeySink::~RecordingKeySink() { g_sink = m_previous; }

void RecordingKeySink::keyEvent(int vk, int scan, int flags) {
  events.append({vk, scan, flags});
  // A repeated press is recorded as an event but listed once in `down`.
  if (flags & KEYEVENTF_KEYUP) down.removeAll(vk);
  else if (!down.contains(vk)) down.append(vk);
}

int RecordingKeySink::keyState(int vk) {
  if (down.contains(vk)) return 0x80;
  return toggled.contains(vk) ? 1 : 0;
}

} // namespace qx::desktop
