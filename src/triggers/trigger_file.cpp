#include "triggers/trigger_file.h"

#include "core/app_paths.h"

namespace zolva {

bool trigger_from_json(const Json&, Trigger&, std::string& reason) {
  reason = "未実装";
  return false;
}
Json trigger_to_json(const Trigger&) { return Json::object(); }
TriggerFileRead triggers_from_document(const Json&) { return {}; }
TriggerFileRead parse_trigger_file(std::string_view) { return {}; }
Json triggers_document(const std::vector<Trigger>&) { return Json::object(); }
std::string trigger_file_text(const std::vector<Trigger>& triggers) {
  return dump_json_text(triggers_document(triggers));
}
std::filesystem::path get_triggers_path() { return get_app_base_dir() / "triggers.json"; }
TriggersLoad load_triggers(const std::filesystem::path&) { return {}; }
TriggersLoad load_triggers() { return load_triggers(get_triggers_path()); }
void save_triggers(const std::filesystem::path&, const std::vector<Trigger>&) {}
void save_triggers(const std::vector<Trigger>& triggers) { save_triggers(get_triggers_path(), triggers); }
std::size_t ImportPlan::added() const { return 0; }
std::size_t ImportPlan::replaced() const { return 0; }
ImportPlan plan_import(const std::vector<Trigger>&, std::string_view) { return {}; }
ImportPlan plan_import_file(const std::vector<Trigger>&, const std::filesystem::path&) { return {}; }
std::vector<Trigger> apply_import(const std::vector<Trigger>& current, const ImportPlan&,
                                  const std::vector<bool>&) {
  return current;
}
void export_triggers(const std::filesystem::path&, const std::vector<Trigger>&) {}
std::filesystem::path get_trigger_timers_path() { return get_app_base_dir() / "trigger_timers.json"; }
Json load_trigger_timers_document(const std::filesystem::path&) { return nullptr; }
void save_trigger_timers_document(const std::filesystem::path&, const Json&) {}

}  // namespace zolva
