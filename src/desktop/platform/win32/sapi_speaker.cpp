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

#include <cstdio>
#include <functional>
#include <string>

#include "core/failure_log.h"
#include "desktop/platform/native_desktop.h"

namespace zolva {

namespace {

std::string hresult_text(const char* call, HRESULT hr) {
  char text[64];
  std::snprintf(text, sizeof text, "%s: HRESULT 0x%08lx", call, static_cast<unsigned long>(hr));
  return text;
}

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
      const HRESULT hr = CoCreateInstance(CLSID_SpVoice, nullptr, CLSCTX_ALL, IID_ISpVoice, &made);
      if (SUCCEEDED(hr))
        voice_ = static_cast<ISpVoice*>(made);
      else
        report_failure("speak", hresult_text("CoCreateInstance(SpVoice)", hr));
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
    const HRESULT hr = voice_->Speak(wide.c_str(), flags, nullptr);
    if (SUCCEEDED(hr)) return true;
    // Once: the player's trace of why the voice is silent.
    if (!told_refusal_) report_failure("speak", hresult_text("ISpVoice::Speak", hr));
    told_refusal_ = true;
    return false;
  }

 private:
  bool tried_ = false;
  bool com_entered_ = false;
  bool told_refusal_ = false;
  ISpVoice* voice_ = nullptr;
};

}  // namespace

std::shared_ptr<Speaker> make_native_speaker() { return std::make_shared<SapiSpeaker>(); }

}  // namespace zolva
