// A build without a voice backend: the speak action falls back to the chime.
#include "desktop/platform/native_desktop.h"

namespace zolva {

namespace {

class NoSpeaker : public Speaker {
 public:
  bool available() override { return false; }
  bool speak(const std::string&, std::function<void()>) override { return false; }
};

}  // namespace

std::shared_ptr<Speaker> make_native_speaker() { return std::make_shared<NoSpeaker>(); }

}  // namespace zolva
