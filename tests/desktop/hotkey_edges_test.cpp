#include "desktop/hotkey_edges.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zolva {
namespace {

// One step of a script: either hotkey messages or a key-state poll.
struct Step {
  std::vector<int> messages;  // drained ids; a poll when `keys` is set
  bool poll = false;
  std::string keys;  // poll: "c", "a", "s" for modifiers, then main keys "O", "S", "R"
};

Step msg(std::vector<int> ids) { return {std::move(ids), false, ""}; }
Step poll(std::string keys) { return {{}, true, std::move(keys)}; }

const HotkeyTriple kDefaults{parse_hotkey("Ctrl+Alt+O", "Ctrl+Alt+O"),
                             parse_hotkey("Ctrl+Alt+S", "Ctrl+Alt+S"),
                             parse_hotkey("Ctrl+Alt+R", "Ctrl+Alt+R")};

// Runs a script; the result names the actions in order: "o", "m", "r".
std::string run(const std::vector<Step>& script, const HotkeyTriple& specs = kDefaults) {
  HotkeyEdges edges;
  std::string out;
  auto note = [&](const std::vector<HotkeyAction>& acts) {
    for (auto a : acts) out += "omr"[static_cast<int>(a)];
  };
  for (const Step& s : script) {
    if (!s.poll) {
      note(edges.on_messages(s.messages, specs));
      continue;
    }
    KeyStates k;
    k.ctrl = s.keys.find('c') != std::string::npos;
    k.alt = s.keys.find('a') != std::string::npos;
    k.shift = s.keys.find('s') != std::string::npos;
    for (int i = 0; i < 3; ++i) k.key[i] = s.keys.find(static_cast<char>(specs[i].vk)) != std::string::npos;
    note(edges.on_poll(k, specs));
  }
  return out;
}

std::vector<Step> repeat(Step s, int n) { return std::vector<Step>(n, s); }

std::vector<Step> concat(std::initializer_list<std::vector<Step>> parts) {
  std::vector<Step> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

struct Script {
  const char* name;
  std::vector<Step> steps;
  const char* acts;
};

TEST(HotkeyEdges, ScriptedSequences) {
  const std::vector<Script> table = {
      // 2 s of polls every 35 ms with the combination held.
      {"held two seconds", concat({repeat(poll("caO"), 58), {poll("")}}), "o"},
      {"release and press again", {poll("caO"), poll("caO"), poll("ca"), poll("caO")}, "oo"},
      {"modifier released counts as release", {poll("caO"), poll("cO"), poll("caO")}, "oo"},
      {"extra shift prevents", {poll("casO"), poll("casO")}, ""},
      {"extra modifier then drop it: a fresh press", {poll("casO"), poll("caO")}, "o"},
      {"already held at start acts on first poll", {poll("caO")}, "o"},
      {"key without modifiers", {poll("O"), poll("cO")}, ""},
      {"all three in one poll, in order", {poll("caORS")}, "omr"},
      // Both halves see one press: the message first, then the poll.
      {"message then poll", {msg({40961}), poll("caO"), poll("caO"), poll("")}, "o"},
      // The poll got it first; the message of the same press comes later.
      {"poll then message", {poll("caO"), msg({40961}), poll("caO"), poll("")}, "o"},
      // A press shorter than the poll interval: only the message sees it.
      {"short press seen by message only", {msg({40961}), poll(""), poll("")}, "o"},
      {"two short presses", {msg({40961}), poll(""), msg({40961}), poll("")}, "oo"},
      // Auto-repeat of a held combination.
      {"repeats while held",
       {msg({40961}), poll("caO"), msg({40961}), msg({40961, 40961}), poll("caO")},
       "o"},
      {"unknown id ignored", {msg({1, 40964, 40960}), poll("")}, ""},
      {"meter and reset messages", {msg({40963, 40962}), poll("")}, "rm"},
  };
  for (const Script& s : table) EXPECT_EQ(run(s.steps), s.acts) << s.name;
}

TEST(HotkeyEdges, IdenticalCombinationsEachActOnceInOrder) {
  const HotkeyTriple same{parse_hotkey("Ctrl+Alt+O", "Ctrl+Alt+O"), parse_hotkey("Ctrl+Alt+O", "Ctrl+Alt+S"),
                          parse_hotkey("Ctrl+Alt+R", "Ctrl+Alt+R")};
  const std::vector<Script> table = {
      {"poll", {poll("caO"), poll("caO"), poll("")}, "om"},
      // Only the first id can be registered for the combination.
      {"message", {msg({40961}), poll("caO"), poll("")}, "om"},
      {"short press, message only", {msg({40961}), poll("")}, "om"},
      {"poll then message", {poll("caO"), msg({40961}), poll("")}, "om"},
  };
  for (const Script& s : table) EXPECT_EQ(run(s.steps, same), s.acts) << s.name;
}

}  // namespace
}  // namespace zolva
