/*
 * Turns trigger files into lists of triggers and back, and works out what importing a shared file
 * would do to the current list. Bytes go through parse_trigger_file to triggers_from_document,
 * which hands each entry to trigger_from_json, where an EntryReader checks one member after
 * another and keeps the first problem as the reason for skipping the entry. Loading and saving
 * both begin with look_at, whose verdict decides whether the file is used, moved aside or left
 * alone. An import takes two steps: plan_import compares the file with the current list and
 * changes nothing, then apply_import builds the new list from the plan.
 */
#include "triggers/trigger_file.h"

#include <cmath>
#include <stdexcept>
#include <system_error>

#include "core/app_paths.h"
#include "core/json_read.h"
#include "core/path_utf8.h"

namespace zolva {

namespace fs = std::filesystem;

namespace {

// Bytes, not characters, as for the other length bounds here: a kana takes three bytes in UTF-8.
constexpr std::size_t kMaxIdBytes = 64;

// Goes through u8string because string() would give the system's narrow encoding on Windows, and a
// Japanese path would come out wrong in the messages. The char8_t units are copied one by one into
// a plain string.
std::string utf8_text(const fs::path& path) {
  const std::u8string s = path.u8string();
  return std::string(s.begin(), s.end());
}

// Needs exactly seven characters, so "#fff" and "#rrggbbaa" forms are refused; hex digits of
// either case pass, and color() folds them afterwards.
bool is_color_key(std::string_view s) {
  if (s.size() != 7 || s[0] != '#') return false;
  for (std::size_t i = 1; i < 7; ++i) {
    const char c = s[i];
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
  }
  return true;
}

// Changes A to Z only, independent of the locale; other bytes, UTF-8 sequences among them, stay as
// they are.
std::string lower_ascii(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// Reads members of one entry; the first problem stops it with a reason.
class EntryReader {
 public:
  // Holds a reference, so the JSON object must outlive the reader.
  explicit EntryReader(const Json& object) : object_(object) {}
  const std::string& reason() const { return reason_; }
  // An empty reason is the success state. fail() always stores some text, so once a member has
  // failed this stays false and the later reads return without doing anything.
  bool ok() const { return reason_.empty(); }

  // A null member counts as absent. The readers then leave their output alone, which is how the
  // defaults of a fresh Trigger survive.
  const Json* find(const char* key) const {
    if (!object_.is_object()) return nullptr;
    const auto it = object_.find(key);
    return it == object_.end() || it->is_null() ? nullptr : &*it;
  }

  void text(const char* key, std::string& out, std::size_t max_bytes = kMaxTriggerTextBytes) {
    if (!ok()) return;
    const Json* v = find(key);
    if (!v) return;
    if (!v->is_string()) return fail(key, "文字列ではありません");
    std::string s = v->get<std::string>();
    if (s.size() > max_bytes) return fail(key, "長すぎます (" + std::to_string(max_bytes) + "バイトまで)");
    out = std::move(s);
  }

  void flag(const char* key, bool& out) {
    if (!ok()) return;
    const Json* v = find(key);
    if (!v) return;
    if (!v->is_boolean()) return fail(key, "true か false ではありません");
    out = v->get<bool>();
  }

  // Zero passes only where it has a meaning: a warning of 0 seconds is allowed, a timer of 0
  // seconds is not.
  void seconds(const char* key, double& out, bool zero_allowed) {
    if (!ok()) return;
    const Json* v = find(key);
    if (!v) return;
    if (!v->is_number()) return fail(key, "数ではありません");
    const double d = v->get<double>();
    if (!std::isfinite(d) || d < 0.0 || (d == 0.0 && !zero_allowed) || d > kMaxTriggerSeconds) {
      return fail(key, "範囲外です");
    }
    out = d;
  }

  void size(const char* key, int& out) {
    if (!ok()) return;
    const Json* v = find(key);
    if (!v) return;
    if (!v->is_number()) return fail(key, "数ではありません");
    const double d = v->get<double>();
    // Written as a negated "inside the range" so that a NaN is refused too. The check comes before
    // lround, which keeps the cast to int in range; 20.5 inside the bounds becomes 21.
    if (!(d >= kMinTriggerTextSize && d <= kMaxTriggerTextSize)) return fail(key, "範囲外です");
    out = static_cast<int>(std::lround(d));
  }

  // Starts from the present value, so with the key absent the default itself goes through the
  // check and has to be a valid colour, or empty where that is allowed. "#FF8000" is stored as
  // "#ff8000", the lower-case form in which LineContext gives a line's colour.
  void color(const char* key, std::string& out, bool empty_allowed) {
    std::string s = out;
    text(key, s, 16);
    if (!ok()) return;
    if (s.empty() && empty_allowed) {
      out.clear();
    } else if (!is_color_key(s)) {
      fail(key, "#rrggbb の色ではありません");
    } else {
      out = lower_ascii(std::move(s));
    }
  }

  void texts(const char* key, std::vector<std::string>& out, std::size_t max_count, std::size_t max_bytes) {
    if (!ok()) return;
    const Json* v = find(key);
    if (!v) return;
    if (!v->is_array()) return fail(key, "リストではありません");
    if (v->size() > max_count) return fail(key, "多すぎます (" + std::to_string(max_count) + "個まで)");
    // Cleared only once the key is known to hold a list of allowed length; an empty list in the
    // file thus empties the default. A bad item further on leaves a partial list, which does no
    // harm because the whole entry is then dropped.
    out.clear();
    for (const Json& e : *v) {
      if (!e.is_string()) return fail(key, "文字列でない項目があります");
      if (e.get_ref<const std::string&>().size() > max_bytes) {
        return fail(key, "長すぎる項目があります (" + std::to_string(max_bytes) + "バイトまで)");
      }
      out.push_back(e.get<std::string>());
    }
  }

  // An action object: absent or null leaves the action off.
  const Json* action(const char* key) {
    if (!ok()) return nullptr;
    const Json* v = find(key);
    if (!v) return nullptr;
    if (!v->is_object()) {
      fail(key, "オブジェクトではありません");
      return nullptr;
    }
    return v;
  }

  // Keeps the first problem only. The prefix names the action, so a bad colour inside "show" is
  // reported as "show.color: ...".
  void fail(const std::string& key, const std::string& why) {
    if (reason_.empty()) reason_ = prefix_ + key + ": " + why;
  }
  // Copies the inner reason as it stands, since the inner reader has already put its prefix in
  // front. An earlier problem of this reader wins.
  void take(const EntryReader& inner) {
    if (ok() && !inner.ok()) reason_ = inner.reason_;
  }
  void set_prefix(std::string p) { prefix_ = std::move(p); }

 private:
  const Json& object_;
  std::string reason_;
  std::string prefix_;
};

// An action present in the file is on unless it says otherwise; its members
// are read after "on", their problems named under the action's key.
template <class Action, class ReadMembers>
void read_action(EntryReader& r, const char* key, Action& action, ReadMembers read_members) {
  const Json* a = r.action(key);
  if (!a) return;
  EntryReader s(*a);
  s.set_prefix(std::string(key) + ".");
  action.on = true;
  s.flag("on", action.on);
  read_members(s);
  r.take(s);
}

// Writes "on" even when false: read_action takes a missing "on" as true, so leaving it out would
// switch the action on at the next load.
Json action_json(bool on) {
  Json j = Json::object();
  j["on"] = on;
  return j;
}

}  // namespace

bool trigger_from_json(const Json& entry, Trigger& out, std::string& reason) {
  reason.clear();
  if (!entry.is_object()) {
    reason = "オブジェクトではありません";
    return false;
  }
  // Everything is read into a local trigger and moved to `out` only at the end, so a failed entry
  // leaves `out` unchanged.
  Trigger t;
  EntryReader r(entry);
  r.text("id", t.id, kMaxIdBytes);
  r.text("name", t.name);
  r.flag("enabled", t.enabled);
  r.text("group", t.group);
  std::string kind;
  r.text("kind", kind, 16);
  r.texts("words", t.words, kMaxTriggerWords, kMaxTriggerWordBytes);
  r.text("pattern", t.pattern, kMaxTriggerPatternBytes);
  r.color("color", t.color_filter, true);
  r.text("character", t.character_filter);
  r.texts("ends_timers", t.ends_timers, kMaxTriggerEndsTimers, kMaxTriggerTextBytes);
  if (r.ok()) {
    // Without a kind the pattern decides: an entry with only "words" becomes a word trigger, one
    // with a non-empty "pattern" a regex trigger. An explicit kind wins over this, and an unknown
    // one rejects the entry.
    if (kind.empty()) {
      t.kind = t.pattern.empty() ? Trigger::MatchKind::words : Trigger::MatchKind::regex;
    } else if (const auto k = match_kind_from_name(kind)) {
      t.kind = *k;
    } else {
      r.fail("kind", "words か regex ではありません");
    }
  }
  read_action(r, "show", t.show, [&](EntryReader& s) {
    s.text("text", t.show.text);
    s.color("color", t.show.color, false);
    s.size("size", t.show.size);
    s.seconds("seconds", t.show.seconds, false);
  });
  read_action(r, "timer", t.timer, [&](EntryReader& s) {
    s.text("name", t.timer.name);
    s.seconds("seconds", t.timer.seconds, false);
    s.text("text", t.timer.text);
    s.seconds("warn_before_seconds", t.timer.warn_before_seconds, true);
    s.text("warn_text", t.timer.warn_text);
    s.text("warn_sound", t.timer.warn_sound);
    std::string repeat;
    s.text("repeat", repeat, 16);
    // An absent or empty "repeat" keeps the default. The s.ok() test also keeps an earlier problem
    // from being followed by a pointless lookup.
    if (s.ok() && !repeat.empty()) {
      if (const auto rp = timer_repeat_from_name(repeat)) {
        t.timer.repeat = *rp;
      } else {
        s.fail("repeat", "restart / keep / another のどれでもありません");
      }
    }
  });
  read_action(r, "sound", t.sound, [&](EntryReader& s) { s.text("wav", t.sound.wav); });
  read_action(r, "speak", t.speak, [&](EntryReader& s) { s.text("text", t.speak.text); });
  if (!r.ok()) {
    reason = r.reason();
    return false;
  }
  out = std::move(t);
  return true;
}

// Writes every member, including those of actions that are off. The keys must stay the same as
// those trigger_from_json reads: it ignores unknown keys, so a key renamed on one side only would
// lose its value without any message.
Json trigger_to_json(const Trigger& t) {
  Json j = Json::object();
  j["id"] = t.id;
  j["name"] = t.name;
  j["enabled"] = t.enabled;
  j["group"] = t.group;
  j["kind"] = std::string(match_kind_name(t.kind));
  j["words"] = t.words;
  j["pattern"] = t.pattern;
  j["color"] = t.color_filter;
  j["character"] = t.character_filter;
  Json show = action_json(t.show.on);
  show["text"] = t.show.text;
  show["color"] = t.show.color;
  show["size"] = t.show.size;
  show["seconds"] = t.show.seconds;
  j["show"] = std::move(show);
  Json timer = action_json(t.timer.on);
  timer["name"] = t.timer.name;
  timer["seconds"] = t.timer.seconds;
  timer["text"] = t.timer.text;
  timer["warn_before_seconds"] = t.timer.warn_before_seconds;
  timer["warn_text"] = t.timer.warn_text;
  timer["warn_sound"] = t.timer.warn_sound;
  timer["repeat"] = std::string(timer_repeat_name(t.timer.repeat));
  j["timer"] = std::move(timer);
  Json sound = action_json(t.sound.on);
  sound["wav"] = t.sound.wav;
  j["sound"] = std::move(sound);
  Json speak = action_json(t.speak.on);
  speak["text"] = t.speak.text;
  j["speak"] = std::move(speak);
  j["ends_timers"] = t.ends_timers;
  return j;
}

TriggerFileRead triggers_from_document(const Json& document) {
  TriggerFileRead out;
  const Json* list = nullptr;
  // A bare list is accepted as well as the object form; it carries no schema, so no version check
  // applies to it.
  if (document.is_array()) {
    list = &document;
  } else if (document.is_object()) {
    const auto schema = document.find("schema");
    // A missing or null schema is let through. Only a number above kTriggerFileSchema is refused,
    // before any entry is read, so a file of schema 2 is reported as newer and not as a heap of
    // bad entries.
    if (schema != document.end() && !schema->is_null()) {
      if (!schema->is_number()) {
        out.error = "schema が数ではありません";
        return out;
      }
      if (schema->get<double>() > kTriggerFileSchema) {
        out.error = "新しい版のトリガーファイルです (schema " + json_as_text(*schema) + ")";
        return out;
      }
    }
    const auto it = document.find("triggers");
    if (it != document.end() && it->is_array()) list = &*it;
  }
  if (!list) {
    out.error = "トリガーファイルではありません (\"triggers\" のリストがありません)";
    return out;
  }
  out.ok = true;
  std::size_t index = 0;
  for (const Json& entry : *list) {
    // `index` counts skipped entries too, so the bound is on entries looked at, not on triggers
    // taken. One record stands for the whole rest: with a list 5 longer than kMaxTriggers its
    // message says 5 are left.
    if (index == kMaxTriggers) {
      out.skipped.push_back({index, "",
                             "トリガーが多すぎます (" + std::to_string(kMaxTriggers) + "件まで): 残り" +
                                 std::to_string(list->size() - index) + "件は読みません"});
      break;
    }
    Trigger t;
    std::string reason;
    std::string name;
    // The name is fetched apart from the trigger because trigger_from_json leaves `t` untouched on
    // failure, and the skip record should still tell the player which entry it was.
    if (entry.is_object()) {
      const auto n = entry.find("name");
      if (n != entry.end() && n->is_string() &&
          n->get_ref<const std::string&>().size() <= kMaxTriggerTextBytes) {
        name = n->get<std::string>();
      }
    }
    if (!trigger_from_json(entry, t, reason)) {
      out.skipped.push_back({index, name, reason});
    } else {
      bool taken = false;
      // Empty ids never count as equal, so several entries without one can all be taken. Among
      // entries with the same id the first one wins.
      for (const Trigger& other : out.triggers) taken |= !t.id.empty() && other.id == t.id;
      if (taken) {
        out.skipped.push_back({index, name, "id " + t.id + " が前の項目と重複しています"});
      } else {
        // The seed comes from the entry's own text plus its place, so two identical entries at
        // places 2 and 5 start from different seeds.
        if (t.id.empty()) t.id = new_trigger_id(stable_hash(dump_json_text(entry)) + index, out.triggers);
        out.triggers.push_back(std::move(t));
      }
    }
    ++index;
  }
  return out;
}

TriggerFileRead parse_trigger_file(std::string_view bytes) {
  // Checked here as well as before reading from disk, because plan_import passes in bytes whose
  // size nobody has looked at yet.
  if (bytes.size() > kMaxTriggerFileBytes) {
    TriggerFileRead out;
    out.error = "ファイルが大きすぎます";
    return out;
  }
  const std::optional<SalvagedJson> doc = parse_json_salvaging(bytes);
  if (!doc) {
    TriggerFileRead out;
    out.error = "JSON として読めません";
    return out;
  }
  return triggers_from_document(doc->value);
}

// Always writes the object form with its schema number, which lets an older reader refuse a later
// form.
Json triggers_document(const std::vector<Trigger>& triggers) {
  Json doc = Json::object();
  doc["schema"] = kTriggerFileSchema;
  Json list = Json::array();
  for (const Trigger& t : triggers) list.push_back(trigger_to_json(t));
  doc["triggers"] = std::move(list);
  return doc;
}

std::string trigger_file_text(const std::vector<Trigger>& triggers) {
  return dump_json_text(triggers_document(triggers));
}

fs::path get_triggers_path() { return get_app_base_dir() / "triggers.json"; }

namespace {

enum class FileLook { missing, unreadable, damaged, ok };

// One look at the file; `read` holds what could be read.
FileLook look_at(const fs::path& path, TriggerFileRead& read) {
  std::error_code ec;
  const auto st = fs::status(path, ec);
  // status() may report an absent file through `ec` as well, so that one code still means missing.
  // Other errors, such as denied access, mean unreadable: there may be a file, and it must not be
  // treated as an empty list.
  if (ec || !fs::exists(st))
    return ec && ec != std::errc::no_such_file_or_directory ? FileLook::unreadable : FileLook::missing;
  if (!fs::is_regular_file(st)) return FileLook::unreadable;
  const auto size = fs::file_size(path, ec);
  if (ec) return FileLook::unreadable;
  // Tested before the bytes are read, so an oversized file is never loaded into memory. It counts
  // as damaged, and is therefore moved aside.
  if (size > kMaxTriggerFileBytes) {
    read.error = "ファイルが大きすぎます";
    return FileLook::damaged;
  }
  const std::optional<std::string> bytes = read_file_bytes(path);
  if (!bytes) return FileLook::unreadable;
  read = parse_trigger_file(*bytes);
  return read.ok ? FileLook::ok : FileLook::damaged;
}

}  // namespace

TriggersLoad load_triggers(const fs::path& path) {
  TriggersLoad out;
  TriggerFileRead read;
  switch (look_at(path, read)) {
    case FileLook::missing:
      break;
    case FileLook::unreadable:
      // The file stays where it is and the list comes back empty. Saving that empty list cannot
      // wipe the file while it stays unreadable, as save_triggers throws in the same case.
      out.message = "トリガーファイルを読めません: " + utf8_text(path);
      break;
    case FileLook::damaged:
      // The player's triggers may be in there still: kept for a hand repair.
      if (const auto aside = keep_aside(path)) {
        out.set_aside = *aside;
        out.message = "トリガーファイルが壊れていたため " + utf8_text(aside->filename()) +
                      " に退避しました (" + read.error + ")";
      } else {
        // Moving aside failed, so the damaged file is still in place; save_triggers tries the move
        // again and refuses to write if it fails once more.
        out.message = "トリガーファイルが壊れています (" + read.error + ")";
      }
      break;
    case FileLook::ok:
      out.triggers = std::move(read.triggers);
      out.skipped = std::move(read.skipped);
      if (!out.skipped.empty()) {
        out.message = "トリガーファイルの " + std::to_string(out.skipped.size()) + "件を読み飛ばしました";
      }
      break;
  }
  return out;
}

TriggersLoad load_triggers() { return load_triggers(get_triggers_path()); }

// Looks at the file afresh instead of relying on an earlier load, since it may have been edited in
// between. Any throw comes before the write, leaving the old file in place.
void save_triggers(const fs::path& path, const std::vector<Trigger>& triggers) {
  TriggerFileRead read;
  switch (look_at(path, read)) {
    case FileLook::unreadable:
      throw std::runtime_error("cannot read " + utf8_text(path));
    case FileLook::ok:
      // Entries this version could not read would be lost by the write.
      if (read.skipped.empty()) break;
      [[fallthrough]];
    case FileLook::damaged:
      if (!keep_aside(path)) throw std::runtime_error("cannot keep " + utf8_text(path) + " aside");
      break;
    case FileLook::missing:
      break;
  }
  write_file_atomic(path, trigger_file_text(triggers));
}

void save_triggers(const std::vector<Trigger>& triggers) { save_triggers(get_triggers_path(), triggers); }

// Either slash counts in either place, so "/\server" is a network path too, while "C:\a.wav" and
// "\a.wav" are not.
bool is_network_path(std::string_view path) {
  const auto sep = [](char c) { return c == '/' || c == '\\'; };
  return path.size() >= 2 && sep(path[0]) && sep(path[1]);
}

std::size_t ImportPlan::added() const {
  std::size_t n = 0;
  for (const Item& i : items) n += !i.replaces;
  return n;
}

// Each item either adds or replaces, so 5 items of which 3 are added leave 2 replaced.
std::size_t ImportPlan::replaced() const { return items.size() - added(); }

ImportPlan plan_import(const std::vector<Trigger>& current, std::string_view file_bytes) {
  ImportPlan plan;
  TriggerFileRead read = parse_trigger_file(file_bytes);
  if (!read.ok) {
    plan.error = read.error;
    return plan;
  }
  plan.skipped = std::move(read.skipped);
  for (Trigger& t : read.triggers) {
    // Must run before `t` is moved into its item below, as it uses the name and edits the paths in
    // place.
    const auto made_local = [&plan, &t](std::string& wav) {
      if (!is_network_path(wav)) return;
      plan.notes.push_back(t.name + ": ネットワーク上の音 " + wav + " はチャイムにしました");
      wav.clear();
    };
    made_local(t.sound.wav);
    if (t.timer.warn_sound != "chime") made_local(t.timer.warn_sound);
    ImportPlan::Item item;
    for (std::size_t i = 0; i < current.size(); ++i) {
      if (current[i].id == t.id) {
        item.replaces = true;
        item.existing = i;
        break;
      }
    }
    item.trigger = std::move(t);
    plan.items.push_back(std::move(item));
  }
  return plan;
}

ImportPlan plan_import_file(const std::vector<Trigger>& current, const fs::path& path) {
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  // An error from file_size is passed over here: the read that follows fails as well if the file
  // cannot be opened, and gives the message.
  if (!ec && size > kMaxTriggerFileBytes) {
    ImportPlan plan;
    plan.error = "ファイルが大きすぎます";
    return plan;
  }
  const std::optional<std::string> bytes = read_file_bytes(path);
  if (!bytes) {
    ImportPlan plan;
    plan.error = "ファイルを読めません: " + utf8_text(path);
    return plan;
  }
  return plan_import(current, *bytes);
}

std::vector<Trigger> apply_import(const std::vector<Trigger>& current, const ImportPlan& plan,
                                  const std::vector<bool>& chosen) {
  std::vector<Trigger> out = current;
  for (std::size_t i = 0; i < plan.items.size(); ++i) {
    // An empty `chosen` takes everything; in a shorter one the items past its end count as not
    // chosen, so {true} with three items takes the first only.
    if (!chosen.empty() && (i >= chosen.size() || !chosen[i])) continue;
    const ImportPlan::Item& item = plan.items[i];
    // The id is compared again because the list may have changed since the plan was made. If the
    // index no longer leads to that id, the item is appended and does not overwrite some other
    // trigger.
    if (item.replaces && item.existing < out.size() && out[item.existing].id == item.trigger.id) {
      // Replacing does not lengthen the list, so only additions are held to kMaxTriggers, the
      // number of entries a file is read up to.
      out[item.existing] = item.trigger;
    } else if (out.size() < kMaxTriggers) {
      out.push_back(item.trigger);
    }
  }
  return out;
}

// Writes over whatever is at the path without the look and the keeping aside that save_triggers
// does.
void export_triggers(const fs::path& path, const std::vector<Trigger>& triggers) {
  write_file_atomic(path, trigger_file_text(triggers));
}

fs::path get_trigger_timers_path() { return get_app_base_dir() / "trigger_timers.json"; }

Json load_trigger_timers_document(const fs::path& path) {
  const JsonFileRead r = read_json_file(path);
  // Missing and damaged both become null, which TriggerTimers::from_json takes as no timers.
  return r.state == JsonFileState::ok ? r.value : Json();
}

void save_trigger_timers_document(const fs::path& path, const Json& document) {
  write_file_atomic(path, dump_json_text(document));
}

}  // namespace zolva
