#pragma once
// The trigger file: {"schema": 1, "triggers": [...]}, "triggers.json" beside
// the configuration, and the same form for files players share (import,
// export). Reading is tolerant: an entry that cannot be used is skipped with
// its reason, unknown keys are ignored, and every count and length is
// bounded (trigger.h) so a hostile file cannot make anything huge. Nothing
// in a file runs but matching.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/json_file.h"
#include "triggers/trigger.h"

namespace zolva {

inline constexpr int kTriggerFileSchema = 1;
// Larger files are refused unread.
inline constexpr std::size_t kMaxTriggerFileBytes = 16 * 1024 * 1024;

struct SkippedTrigger {
  std::size_t index = 0;  // place in the file's list
  std::string name;       // as far as it could be read ("" when none)
  std::string reason;     // Japanese, for the player
};

struct TriggerFileRead {
  bool ok = false;    // the document has the file's shape (else error says why)
  std::string error;  // Japanese
  std::vector<Trigger> triggers;
  std::vector<SkippedTrigger> skipped;
};

// One entry; fills `reason` and returns false when it cannot be used.
bool trigger_from_json(const Json& entry, Trigger& out, std::string& reason);
Json trigger_to_json(const Trigger& trigger);

// A document's triggers. Entries without an id get a fresh one; a later entry
// with an id already read is skipped.
TriggerFileRead triggers_from_document(const Json& document);
TriggerFileRead parse_trigger_file(std::string_view bytes);
Json triggers_document(const std::vector<Trigger>& triggers);
std::string trigger_file_text(const std::vector<Trigger>& triggers);

// "triggers.json" beside the configuration.
std::filesystem::path get_triggers_path();

struct TriggersLoad {
  std::vector<Trigger> triggers;
  std::vector<SkippedTrigger> skipped;
  // Set when the file was damaged (not JSON, or not the file's shape) and was
  // moved aside: the new path. The list is then empty.
  std::filesystem::path set_aside;
  std::string message;  // "" or one Japanese line for the status line
};
// Never fails: a missing file is an empty list; a damaged one is kept aside
// as ".broken" so the next save does not overwrite it.
TriggersLoad load_triggers(const std::filesystem::path& path);
TriggersLoad load_triggers();

// Writes crash-safely; throws std::runtime_error on failure. A file there
// that is damaged, or holds entries that reading skipped, is kept aside
// first, so nothing the player wrote is lost by the write.
void save_triggers(const std::filesystem::path& path, const std::vector<Trigger>& triggers);
void save_triggers(const std::vector<Trigger>& triggers);

// What importing a file would do, computed before anything changes.
struct ImportPlan {
  struct Item {
    Trigger trigger;           // as read from the file
    bool replaces = false;     // an existing trigger has its id
    std::size_t existing = 0;  // its index in the current list when replaces
  };
  std::vector<Item> items;  // in file order
  std::vector<SkippedTrigger> skipped;
  std::string error;  // "" or why the file cannot be imported at all (Japanese)
  // What was made safe on the way in (Japanese, one line each): a sound on
  // another computer (a network path) becomes the chime, since playing it
  // would make this one connect there.
  std::vector<std::string> notes;
  std::size_t added() const;
  std::size_t replaced() const;
};
ImportPlan plan_import(const std::vector<Trigger>& current, std::string_view file_bytes);
ImportPlan plan_import_file(const std::vector<Trigger>& current, const std::filesystem::path& path);
// The list after the plan: replaced triggers in their places, added ones at
// the end. `chosen` (same length as plan.items, or empty for all) picks items.
std::vector<Trigger> apply_import(const std::vector<Trigger>& current, const ImportPlan& plan,
                                  const std::vector<bool>& chosen = {});

// A path that names another computer (\\server\share..., //server/...).
bool is_network_path(std::string_view path);

// Writes the chosen triggers as a shareable file; throws on failure.
void export_triggers(const std::filesystem::path& path, const std::vector<Trigger>& triggers);

// The running timers beside the configuration ("trigger_timers.json"):
// written crash-safely, read never failing (null for missing or damaged).
std::filesystem::path get_trigger_timers_path();
Json load_trigger_timers_document(const std::filesystem::path& path);
void save_trigger_timers_document(const std::filesystem::path& path, const Json& document);

}  // namespace zolva
