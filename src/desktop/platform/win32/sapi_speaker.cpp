// The system voice through SAPI's ISpVoice, asynchronously: Speak with
// SPF_ASYNC queues the text and returns. The voice lives on the GUI thread
// that made it, in its single-threaded apartment (the toolkit's, or one
// entered here).
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// needs windows.h first
#include <sapi.h>

#include <functional>
#include <string>

#include "desktop/platform/native_desktop.h"

namespace zolva {

namespace {

std::wstring widen(const std::string& text) {
  if (text.empty()) return {};
  const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  if (n <= 0) return {};
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
  return out;
}

class SapiSpeaker : public Speaker {
 public:
  ~SapiSpeaker() override {
    if (voice_) voice_->Release();
    if (com_entered_) CoUninitialize();
  }

  bool available() override {
    if (!tried_) {
      tried_ = true;
      // S_OK or S_FALSE: this call entered (again) and must be balanced;
      // RPC_E_CHANGED_MODE: the thread is in another apartment already,
      // which serves as well.
      const HRESULT init = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
      com_entered_ = SUCCEEDED(init);
      void* made = nullptr;
      if (SUCCEEDED(CoCreateInstance(CLSID_SpVoice, nullptr, CLSCTX_ALL, IID_ISpVoice, &made)))
        voice_ = static_cast<ISpVoice*>(made);
    }
    return voice_ != nullptr;
  }

  // Speak queues the text or refuses at once (Wine's SAPI answers
  // E_NOTIMPL); a sound device lost after it queued is not followed.
  bool speak(const std::string& text, std::function<void()>) override {
    if (!available()) return false;
    const std::wstring wide = widen(text);
    // Plain text: chat captures must not steer the voice with SAPI's XML tags.
    const DWORD flags = SPF_ASYNC | SPF_IS_NOT_XML;
    return SUCCEEDED(voice_->Speak(wide.c_str(), flags, nullptr));
  }

 private:
  bool tried_ = false;
  bool com_entered_ = false;
  ISpVoice* voice_ = nullptr;
};

}  // namespace

std::shared_ptr<Speaker> make_native_speaker() { return std::make_shared<SapiSpeaker>(); }

}  // namespace zolva
