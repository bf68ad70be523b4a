// The voice through the toolkit's text-to-speech module (speech-dispatcher
// or flite on Linux). The engine is made on first use, on the GUI thread
// that asks, and speaks asynchronously from that thread's event loop.
#include <QTextToSpeech>
#include <memory>

#include "desktop/platform/native_desktop.h"

namespace zolva {

namespace {

class QtSpeaker : public Speaker {
 public:
  bool available() override {
    if (!tried_) {
      tried_ = true;
      engine_ = std::make_unique<QTextToSpeech>();
    }
    return engine_ && engine_->state() != QTextToSpeech::Error && !engine_->availableVoices().isEmpty();
  }

  bool speak(const std::string& text) override {
    if (!available()) return false;
    engine_->say(QString::fromStdString(text));
    return engine_->state() != QTextToSpeech::Error;
  }

 private:
  bool tried_ = false;
  std::unique_ptr<QTextToSpeech> engine_;
};

}  // namespace

std::shared_ptr<Speaker> make_native_speaker() { return std::make_shared<QtSpeaker>(); }

}  // namespace zolva
