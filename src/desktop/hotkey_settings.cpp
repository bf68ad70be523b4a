/*
 * Resolves the three hotkey texts into specs and builds the messages shown about them. Each text
 * is parsed with its field's default, a second strict read finds the ones that fell back, and
 * comparing labels finds shared combinations. Failed registrations are listed with the same
 * captions.
 */
#include "desktop/hotkey_settings.h"

#include "core/unicode.h"

namespace zolva {

const std::array<HotkeyField, 3> HOTKEY_FIELDS{{
    {"オーバーレイ", DEFAULT_OVERLAY_HOTKEY},
    {"計測開始/停止", DEFAULT_METER_HOTKEY},
    {"計測リセット", DEFAULT_RESET_HOTKEY},
}};

namespace {

void add(std::string& list, const std::string& item) { list += (list.empty() ? "" : " / ") + item; }

}  // namespace

HotkeySettings read_hotkey_settings(const std::array<std::string, 3>& texts) {
  HotkeySettings out;
  for (std::size_t i = 0; i < 3; ++i) {
    const std::string_view text = trim(texts[i]);
    out.specs[i] = parse_hotkey(text, HOTKEY_FIELDS[i].default_text);
    // parse_hotkey does not tell whether it used the default, so the strict read is asked again.
    if (!text.empty() && !read_hotkey(text))
      add(out.fallback_text,
          std::string(HOTKEY_FIELDS[i].caption) + " 「" + std::string(text) + "」→ " + out.specs[i].label);
  }
  if (!out.fallback_text.empty())
    out.fallback_text = "ホットキーを読めず既定にしました: " + out.fallback_text;

  for (std::size_t i = 0; i < 3; ++i) {
    bool first = true, shared = false;
    // Only the first holder of a label reports its group. With three equal labels, index 0 names
    // all three and indexes 1 and 2 are skipped, giving one entry.
    for (std::size_t j = 0; j < i; ++j) first = first && out.specs[j].label != out.specs[i].label;
    if (!first) continue;
    std::string names(HOTKEY_FIELDS[i].caption);
    for (std::size_t j = i + 1; j < 3; ++j) {
      if (out.specs[j].label != out.specs[i].label) continue;
      names += " と " + std::string(HOTKEY_FIELDS[j].caption);
      shared = true;
    }
    if (shared) add(out.duplicate_text, names + " が " + out.specs[i].label);
  }
  if (!out.duplicate_text.empty()) out.duplicate_text = "ホットキーが重複しています: " + out.duplicate_text;
  return out;
}

std::string hotkey_failure_text(const std::array<HotkeySpec, 3>& specs,
                                const std::array<bool, 3>& registered) {
  std::string failed;
  for (std::size_t i = 0; i < 3; ++i)
    if (!registered[i]) add(failed, std::string(HOTKEY_FIELDS[i].caption) + " " + specs[i].label);
  return failed.empty() ? std::string() : "ホットキー登録に失敗: " + failed;
}

}  // namespace zolva
