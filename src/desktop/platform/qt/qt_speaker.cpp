// The voice through the toolkit's text-to-speech module (speech-dispatcher
// or flite on Linux). The engine is made on first use, on the GUI thread
// that asks, and speaks asynchronously from that thread's event loop.
#include <QLocale>
#include <QTextToSpeech>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "core/failure_log.h"
#include "desktop/platform/native_desktop.h"
#include "desktop/speech_text.h"

namespace zolva {

namespace {

class QtSpeaker : public Speaker {
 public:
  ~QtSpeaker() override {
    // Nothing is told while the engine goes.
    if (engine_) QObject::disconnect(engine_.get(), nullptr, nullptr, nullptr);
  }

  bool available() override {
    if (!tried_) {
      tried_ = true;
      engine_ = std::make_unique<QTextToSpeech>();
      default_locale_ = engine_->locale();
      for (const QLocale& l : engine_->availableLocales())
        if (l.language() == QLocale::Japanese) japanese_locale_ = l;
      // An engine with voices but no sound device (flite without a sound
      // server) is Ready until it tries to play: the error comes from the
      // event loop after say() returned.
      QObject::connect(engine_.get(), &QTextToSpeech::stateChanged, [this](QTextToSpeech::State state) {
        if (state == QTextToSpeech::Error) {
          if (auto unheard = std::exchange(unheard_, {})) unheard();
        } else if (state == QTextToSpeech::Ready) {
          unheard_ = {};  // said to the end
        }
      });
      // Once: the player's trace of why the voice is silent.
      QObject::connect(engine_.get(), &QTextToSpeech::errorOccurred,
                       [this](QTextToSpeech::ErrorReason, const QString& message) {
                         if (!told_error_)
                           report_failure("speak", "text-to-speech: " + message.toStdString());
                         told_error_ = true;
                       });
    }
    return engine_ && engine_->state() != QTextToSpeech::Error && !engine_->availableVoices().isEmpty();
  }

  bool speak(const std::string& text, std::function<void()> unheard) override {
    if (!available()) return false;
    // Kana and kanji need a Japanese voice: the English ones (flite's) stay
    // silent on them, without an error.
    const bool japanese = needs_japanese_voice(text);
    if (japanese && !japanese_locale_) return false;
    const QLocale want = japanese ? *japanese_locale_ : default_locale_;
    if (engine_->locale() != want) engine_->setLocale(want);
    // A new text ends the one before: only the newest can go unheard.
    unheard_ = std::move(unheard);
    engine_->say(QString::fromStdString(text));
    if (engine_->state() != QTextToSpeech::Error) return true;
    unheard_ = {};
    return false;
  }

 private:
  bool tried_ = false;
  bool told_error_ = false;
  std::unique_ptr<QTextToSpeech> engine_;
  std::function<void()> unheard_;
  QLocale default_locale_;
  std::optional<QLocale> japanese_locale_;
};

}  // namespace

std::shared_ptr<Speaker> make_native_speaker() { return std::make_shared<QtSpeaker>(); }

}  // namespace zolva
