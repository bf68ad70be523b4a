#pragma once
// The system's voice, for the triggers' speak action. One backend per
// platform is chosen at build time (the toolkit's text-to-speech module, or
// the system voice called directly); tests install a fake. Speaking never
// waits for the voice: it starts and returns.
#include <functional>
#include <memory>
#include <string>

namespace zolva {

class Speaker {
 public:
  virtual ~Speaker() = default;
  // Whether a voice can be heard. Asked before each use: a backend may find
  // out late that it has none.
  virtual bool available() = 0;
  // Starts saying `text` (UTF-8) and returns at once; false when it could
  // not start. A voice may fail only after it started (no sound device):
  // then `unheard` is called later, once, on the thread that spoke.
  virtual bool speak(const std::string& text, std::function<void()> unheard) = 0;
};

// The build's backend, or the one a test installed. Made on first use: a
// backend may take a moment to find its voices.
std::shared_ptr<Speaker> create_speaker();
// Tests: every later create_speaker() calls `factory`; an empty function
// goes back to the build's backend.
void set_speaker_factory(std::function<std::shared_ptr<Speaker>()> factory);

}  // namespace zolva
