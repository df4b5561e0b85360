#pragma once
#include <QList>
#include <QString>

namespace qx::desktop {

// Keyboard input in the window system's own terms: virtual-key numbers, scan codes, the
// character-to-key scan and the key events that simulate typing.

enum : int { KEYEVENTF_EXTENDEDKEY = 1, KEYEVENTF_KEYUP = 2 };
enum : int {
  VK_BACK = 8, VK_TAB = 9, VK_RETURN = 13, VK_SHIFT = 16, VK_CONTROL = 17, VK_MENU = 18,
  VK_CAPITAL = 20, VK_ESCAPE = 27, VK_SPACE = 32, VK_DOWN = 40, VK_F1 = 112, VK_F10 = 121,
  VK_NUMLOCK = 144, VK_SCROLL = 145,
};

// The character-to-key scan of this platform's keyboard layout (a US layout): the virtual key in the
// low byte, the shift state in the high byte (256 Shift, 512 Ctrl, 1024 Alt); 0 for a character that
// no key produces. A line feed is Shift+Enter, which inserts a line break in a text box here.
int VkKeyScan(QChar ch);
// mode 0: virtual key to scan code; mode 2: virtual key to its unshifted character (0 for keys that
// give none: function keys, arrows, modifiers). Other modes give 0.
int MapVirtualKey(int code, int mode);

// Where key events go. The real sink posts them to the widget that has the keyboard focus; tests
// install a RecordingKeySink.
class KeySink {
public:
  virtual ~KeySink() = default;
  virtual void keyEvent(int vk, int scan, int flags) = 0;
  // Non-zero when the key is down or, for a lock key, toggled on.
  virtual int keyState(int vk) = 0;
  virtual void pause(int milliseconds) = 0;
  virtual void processEvents() = 0;
};

KeySink& keySink();
void installKeySink(KeySink* sink);   // nullptr: the real sink

struct KeyEventRecord {
  int vk = 0;
  int scan = 0;
  int flags = 0;
  bool operator==(const KeyEventRecord& o) const { return vk == o.vk && scan == o.scan && flags == o.flags; }
};

// Records what would be sent (installs itself; the previous sink comes back when it is destroyed).
class RecordingKeySink : public KeySink {
public:
  RecordingKeySink();
  ~RecordingKeySink() override;
  void keyEvent(int vk, int scan, int flags) override;
  int keyState(int vk) override;
  void pause(int milliseconds) override { pauses.append(milliseconds); }
  void processEvents() override { ++eventRounds; }

  QList<KeyEventRecord> events;
  QList<int> pauses;
  int eventRounds = 0;
  QList<int> down;        // keys currently held down by the recorded events
  QList<int> toggled;     // lock keys a test turns on

private:
  KeySink* m_previous = nullptr;
};

} // namespace qx::desktop
