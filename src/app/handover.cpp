#include "app/handover.h"

#include "app/path_text.h"
#include "core/json_file.h"
#include "core/unicode.h"

namespace zolva {

std::string handover_message(const HandOver& h) {
  Json j = Json::object();
  if (h.dir) j["dir"] = path_to_utf8(*h.dir);
  return j.dump() + "\n";
}

std::optional<HandOver> parse_handover(std::string_view text) {
  if (text.size() > MAX_HANDOVER_BYTES || !is_valid_utf8(text)) return std::nullopt;
  const Json j = Json::parse(text.begin(), text.end(), nullptr, false);
  if (!j.is_object()) return std::nullopt;
  HandOver h;
  if (const auto it = j.find("dir"); it != j.end()) {
    if (!it->is_string()) return std::nullopt;
    const std::string& dir = it->get_ref<const std::string&>();
    if (dir.empty() || dir.find('\0') != std::string::npos) return std::nullopt;
    const std::filesystem::path p = path_from_utf8(dir);
    if (!p.is_absolute()) return std::nullopt;
    h.dir = p;
  }
  return h;
}

}  // namespace zolva
