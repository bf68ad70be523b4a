#include "triggers/trigger_engine.h"

#include <re2/re2.h>
#include <re2/set.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <unordered_map>

#include "core/aho_corasick.h"
#include "core/display_text.h"
#include "core/fold_text.h"
#include "core/unicode.h"
#include "triggers/trigger_text.h"

namespace zolva {

namespace {

// The set of all patterns gets room for all of them; when it cannot be
// built, or its search runs out of memory, each pattern runs on its own.
constexpr long long kPatternSetMaxMem = 64LL << 20;
// Instructions of all patterns together: what the set and the patterns hold
// stays within tens of megabytes however many a file brings. A typical
// pattern takes a few dozen.
constexpr std::size_t kMaxPatternProgramTotal = 200000;

RE2::Options pattern_options(long long max_mem) {
  RE2::Options o;
  o.set_encoding(RE2::Options::EncodingUTF8);
  o.set_log_errors(false);
  o.set_max_mem(max_mem);
  return o;
}

std::string pattern_problem(std::string_view pattern, const RE2* re) {
  if (pattern.empty()) return "パターンが空です";
  if (pattern.size() > kMaxTriggerPatternBytes) {
    return "パターンが長すぎます (" + std::to_string(kMaxTriggerPatternBytes) + "バイトまで)";
  }
  if (re && !re->ok()) return re->error();
  return {};
}

std::string lower_ascii(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// States of the word index: its table takes at most this times the number
// of distinct bytes of the words (256 at most) times 4 bytes, whatever a
// shared file holds. Two hundred triggers of a few words each take a tenth.
constexpr std::size_t kMaxWordStates = 32768;

// Aho-Corasick over the folded words of every word trigger, telling which
// words end at each position.
class WordIndex {
 public:
  struct Word {
    std::uint32_t trigger;
    std::uint32_t length;
  };

  // False, adding nothing, when the word would take the index past its
  // budget of states.
  bool add(std::string_view folded, std::uint32_t trigger) {
    if (states_ == 0) new_state();
    if (states_ + folded.size() > kMaxWordStates) return false;
    std::int32_t s = 0;
    for (const char c : folded) {
      const auto b = static_cast<unsigned char>(c);
      const auto [it, made] = edges_.try_emplace(static_cast<std::uint64_t>(s) << 8 | b, 0);
      if (made) {
        it->second = new_state();
        if (byte_class_[b] == 0) byte_class_[b] = static_cast<std::uint16_t>(classes_++);
      }
      s = it->second;
    }
    words_.push_back({trigger, static_cast<std::uint32_t>(folded.size())});
    word_next_.push_back(first_word_[static_cast<std::size_t>(s)]);
    first_word_[static_cast<std::size_t>(s)] = static_cast<std::int32_t>(words_.size() - 1);
    return true;
  }

  // Turns the trie into the scanning table.
  void build() {
    if (states_ == 0) return;
    delta_.assign(states_ * classes_, -1);
    for (const auto& [key, next] : edges_) delta_[(key >> 8) * classes_ + byte_class_[key & 0xFF]] = next;
    edges_ = {};
    output_link_.assign(states_, -1);
    // The nearest suffix state where words end: a match reports them too.
    complete_automaton(delta_, classes_, states_, [this](std::size_t s, std::size_t f) {
      output_link_[s] = first_word_[f] >= 0 ? static_cast<std::int32_t>(f) : output_link_[f];
    });
    // The scanning table holds the next state's row offset, shifted, with
    // the low bit telling whether words end there: no multiplication and no
    // second lookup on the path from one byte to the next.
    table_.resize(delta_.size());
    for (std::size_t i = 0; i < delta_.size(); ++i) {
      const auto next = static_cast<std::size_t>(delta_[i]);
      const bool reports = first_word_[next] >= 0 || output_link_[next] >= 0;
      table_[i] = static_cast<std::uint32_t>(next * classes_) << 1 | (reports ? 1u : 0u);
    }
    delta_.clear();
    delta_.shrink_to_fit();
  }

  bool empty() const { return table_.empty(); }
  // Whether words of that many bytes in all surely fit.
  bool can_take(std::size_t bytes) const {
    return std::max<std::size_t>(states_, 1) + bytes <= kMaxWordStates;
  }

  // Calls hit(word, end) for every word occurrence in the folded text.
  template <class Hit>
  void scan(std::string_view folded, Hit&& hit) const {
    if (empty()) return;
    std::uint32_t row = 0;
    for (std::size_t i = 0; i < folded.size(); ++i) {
      const std::uint32_t v = table_[row + byte_class_[static_cast<unsigned char>(folded[i])]];
      row = v >> 1;
      if ((v & 1) == 0) continue;
      const std::size_t state = row / classes_;
      for (std::int32_t at = first_word_[state] >= 0 ? static_cast<std::int32_t>(state) : output_link_[state];
           at >= 0; at = output_link_[static_cast<std::size_t>(at)]) {
        for (std::int32_t w = first_word_[static_cast<std::size_t>(at)]; w >= 0;
             w = word_next_[static_cast<std::size_t>(w)]) {
          hit(words_[static_cast<std::size_t>(w)], i + 1);
        }
      }
    }
  }

 private:
  std::int32_t new_state() {
    first_word_.push_back(-1);
    return static_cast<std::int32_t>(states_++);
  }

  std::size_t states_ = 0;
  std::unordered_map<std::uint64_t, std::int32_t> edges_;  // while building: state << 8 | byte -> state
  std::array<std::uint16_t, 256> byte_class_{};
  std::size_t classes_ = 1;
  std::vector<std::int32_t> delta_;        // while building: state * classes_ + class -> state
  std::vector<std::uint32_t> table_;       // row + class -> (next row << 1) | reports
  std::vector<std::int32_t> first_word_;   // per state: a word ending there, -1 none
  std::vector<std::int32_t> word_next_;    // per word: the next word ending at its state
  std::vector<std::int32_t> output_link_;  // per state: nearest suffix state with words
  std::vector<Word> words_;
};

// How many groups (the whole match first) a trigger's texts use.
std::uint32_t groups_used(const Trigger& t, const std::vector<std::pair<std::string, int>>& names) {
  std::uint32_t most = 0;
  const auto scan = [&](std::string_view tmpl) {
    for (std::size_t open = tmpl.find('{'); open != std::string_view::npos; open = tmpl.find('{', open + 1)) {
      const std::size_t close = tmpl.find('}', open + 1);
      if (close == std::string_view::npos) return;
      const std::string_view key = tmpl.substr(open + 1, close - open - 1);
      int index = -1;
      if (key.size() == 1 && key[0] >= '0' && key[0] <= '9') index = key[0] - '0';
      for (const auto& [name, i] : names)
        if (name == key) index = i;
      if (index >= 0) most = std::max(most, static_cast<std::uint32_t>(index) + 1);
    }
  };
  if (t.show.on) scan(t.show.text);
  if (t.timer.on) {
    scan(t.timer.name);
    scan(t.timer.text);
    scan(t.timer.warn_text);
  }
  if (t.speak.on) scan(t.speak.text);
  for (const std::string& e : t.ends_timers) scan(e);
  return most;
}

}  // namespace

std::string_view trigger_shown_text(std::string_view message, std::string& scratch) {
  if (!needs_display_change(message)) return message;
  scratch.clear();
  append_display_text(scratch, message);
  return scratch;
}

std::string check_trigger_pattern(std::string_view pattern) {
  if (pattern.empty() || pattern.size() > kMaxTriggerPatternBytes) return pattern_problem(pattern, nullptr);
  const RE2 re(re2::StringPiece(pattern.data(), pattern.size()), pattern_options(kTriggerPatternMaxMem));
  return pattern_problem(pattern, &re);
}

struct TriggerSet::Impl {
  std::vector<Trigger> triggers;
  std::vector<std::string> problems;
  std::vector<char> active;
  std::vector<std::string> color_filters;      // lower-cased
  std::vector<std::unique_ptr<RE2>> patterns;  // per trigger; null for words or off

  WordIndex words;
  std::unique_ptr<RE2::Set> set;
  std::vector<std::uint32_t> set_trigger;       // set index -> trigger
  std::vector<std::uint32_t> pattern_triggers;  // every trigger with a pattern, in order
  std::vector<std::uint32_t> outside_set;       // patterns the set refused: always tried
  std::vector<char> in_set;                     // per trigger

  // Scratch, reused line after line.
  mutable std::string folded;
  mutable std::vector<std::uint32_t> word_hit_end;  // per trigger: folded end of the first hit + 1, 0 none
  mutable std::vector<std::uint32_t> word_hit_len;
  mutable std::vector<std::uint32_t> hit_list;  // word triggers hit, in hit order
  mutable std::vector<int> set_hits;
  mutable std::vector<char> fired;  // per trigger: among the candidates
  mutable std::vector<std::uint32_t> candidates;
  mutable std::vector<re2::StringPiece> groups;
  mutable std::vector<TemplateValues> values;  // per trigger: its capture names, groups refilled
  std::vector<std::uint32_t> wanted;           // per trigger: groups its texts use, {0} included; 0 none

  bool passes_filters(std::size_t i, const LineContext& line) const {
    const Trigger& t = triggers[i];
    if (!color_filters[i].empty()) {
      if (line.color.size() != color_filters[i].size()) return false;
      for (std::size_t k = 0; k < line.color.size(); ++k) {
        char c = line.color[k];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != color_filters[i][k]) return false;
      }
    }
    return t.character_filter.empty() || trim(t.character_filter) == line.character;
  }
};

TriggerSet::TriggerSet() : impl_(std::make_unique<Impl>()) {}

TriggerSet::TriggerSet(std::vector<Trigger> triggers) : impl_(std::make_unique<Impl>()) {
  Impl& m = *impl_;
  const std::size_t n = triggers.size();
  m.triggers = std::move(triggers);
  m.problems.assign(n, {});
  m.active.assign(n, 0);
  m.color_filters.resize(n);
  m.patterns.resize(n);
  m.values.resize(n);
  m.wanted.assign(n, 0);
  m.in_set.assign(n, 0);
  m.word_hit_end.assign(n, 0);
  m.word_hit_len.assign(n, 0);
  m.fired.assign(n, 0);
  std::size_t most_groups = 0;
  std::size_t program_total = 0;
  m.set = std::make_unique<RE2::Set>(pattern_options(kPatternSetMaxMem), RE2::UNANCHORED);
  for (std::size_t i = 0; i < n; ++i) {
    const Trigger& t = m.triggers[i];
    m.color_filters[i] = lower_ascii(trim(t.color_filter));
    if (t.kind == Trigger::MatchKind::words) {
      std::vector<std::string> folded;
      std::size_t bytes = 0;
      for (const std::string& w : t.words) {
        std::string f = fold_text(trim(w));
        bytes += f.size();
        if (!f.empty()) folded.push_back(std::move(f));
      }
      if (folded.empty()) {
        m.problems[i] = "語がありません";
      } else if (t.enabled && !m.words.can_take(bytes)) {
        m.problems[i] = "全トリガーの語の合計が多すぎます";
      } else if (t.enabled) {
        for (const std::string& f : folded) m.words.add(f, static_cast<std::uint32_t>(i));
        m.active[i] = 1;
        m.wanted[i] = std::min<std::uint32_t>(groups_used(t, {}), 1);
      }
      continue;
    }
    if (!t.enabled) continue;  // compiled when it is turned on; the editor checks it alone
    std::unique_ptr<RE2> re;
    if (!t.pattern.empty() && t.pattern.size() <= kMaxTriggerPatternBytes) {
      re = std::make_unique<RE2>(t.pattern, pattern_options(kTriggerPatternMaxMem));
    }
    m.problems[i] = pattern_problem(t.pattern, re.get());
    if (!m.problems[i].empty()) continue;
    const auto program = static_cast<std::size_t>(std::max(re->ProgramSize(), 0));
    if (program_total + program > kMaxPatternProgramTotal) {
      m.problems[i] = "全トリガーのパターンの合計が大きすぎます";
      continue;
    }
    program_total += program;
    for (const auto& [name, index] : re->NamedCapturingGroups()) m.values[i].names.emplace_back(name, index);
    m.wanted[i] = std::min<std::uint32_t>(groups_used(t, m.values[i].names),
                                          static_cast<std::uint32_t>(re->NumberOfCapturingGroups()) + 1);
    most_groups = std::max(most_groups, static_cast<std::size_t>(re->NumberOfCapturingGroups()) + 1);
    m.active[i] = 1;
    m.pattern_triggers.push_back(static_cast<std::uint32_t>(i));
    if (m.set->Add(t.pattern, nullptr) < 0) {
      m.outside_set.push_back(static_cast<std::uint32_t>(i));
    } else {
      m.set_trigger.push_back(static_cast<std::uint32_t>(i));
      m.in_set[i] = 1;
    }
    m.patterns[i] = std::move(re);
  }
  m.words.build();
  if (m.set_trigger.empty() || !m.set->Compile()) {
    m.set.reset();
    m.outside_set = m.pattern_triggers;
    m.in_set.assign(n, 0);
  }
  m.groups.resize(std::max<std::size_t>(most_groups, 1));
  m.hit_list.reserve(n);
  m.candidates.reserve(n);
  m.set_hits.reserve(m.set_trigger.size());
}

TriggerSet::~TriggerSet() = default;
TriggerSet::TriggerSet(TriggerSet&&) noexcept = default;
TriggerSet& TriggerSet::operator=(TriggerSet&&) noexcept = default;

const std::vector<Trigger>& TriggerSet::triggers() const { return impl_->triggers; }
std::size_t TriggerSet::size() const { return impl_->triggers.size(); }
bool TriggerSet::active(std::size_t index) const {
  return index < impl_->active.size() && impl_->active[index] != 0;
}
const std::string& TriggerSet::problem(std::size_t index) const {
  static const std::string none;
  if (index >= impl_->problems.size() || !impl_->triggers[index].enabled) return none;
  return impl_->problems[index];
}

std::size_t TriggerSet::match(const LineContext& line, std::vector<Firing>& out) const {
  out.clear();
  const Impl& m = *impl_;
  if (line.shown.empty()) return 0;

  // Words: the first occurrence of any word of a trigger marks it.
  m.hit_list.clear();
  if (!m.words.empty()) {
    fold_text_into(line.shown, m.folded);
    m.words.scan(m.folded, [&m](const WordIndex::Word& w, std::size_t end) {
      if (m.word_hit_end[w.trigger] != 0) return;
      m.word_hit_end[w.trigger] = static_cast<std::uint32_t>(end);
      m.word_hit_len[w.trigger] = w.length;
      m.hit_list.push_back(w.trigger);
    });
  }

  // Patterns: the set says which may match; without it every one is tried.
  const re2::StringPiece text(line.shown.data(), line.shown.size());
  bool try_all_patterns = false;
  m.set_hits.clear();
  if (m.set) {
    // Asking for the list costs an allocation inside RE2: only after a yes.
    RE2::Set::ErrorInfo info{};
    if (m.set->Match(text, nullptr, &info)) m.set->Match(text, &m.set_hits, &info);
    try_all_patterns = info.kind == RE2::Set::kOutOfMemory || info.kind == RE2::Set::kInconsistent;
  }
  if (m.hit_list.empty() && m.set_hits.empty() && m.outside_set.empty() && !try_all_patterns) return 0;

  // The candidates, each once, in list order.
  std::vector<std::uint32_t>& todo = m.candidates;
  todo.clear();
  const auto mark = [&](std::uint32_t t) {
    if (!m.fired[t]) {
      m.fired[t] = 1;
      todo.push_back(t);
    }
  };
  for (const std::uint32_t t : m.hit_list) mark(t);
  for (const int s : m.set_hits) mark(m.set_trigger[static_cast<std::size_t>(s)]);
  for (const std::uint32_t t : try_all_patterns ? m.pattern_triggers : m.outside_set) mark(t);
  std::sort(todo.begin(), todo.end());

  std::optional<FoldedText> folded_spans;  // only when a word trigger fires
  for (const std::uint32_t i : todo) {
    m.fired[i] = 0;
    const std::uint32_t word_end = m.word_hit_end[i];
    m.word_hit_end[i] = 0;
    if (!m.passes_filters(i, line)) continue;
    const Trigger& t = m.triggers[i];
    TemplateValues& v = m.values[i];
    v.groups.clear();
    if (m.patterns[i]) {
      // Submatches cost a slower search: asked for only as far as the texts
      // use them, and not at all when the set has already said yes.
      const std::uint32_t count = m.wanted[i];
      const bool known = !try_all_patterns && m.in_set[i];
      if (!(known && count == 0) && !m.patterns[i]->Match(text, 0, text.size(), RE2::UNANCHORED,
                                                          m.groups.data(), static_cast<int>(count)))
        continue;
      for (std::size_t g = 0; g < count; ++g) {
        const re2::StringPiece& p = m.groups[g];
        v.groups.emplace_back(p.data() ? std::string_view(p.data(), p.size()) : std::string_view());
      }
    } else if (word_end != 0) {
      // The matched characters are found again only for a text that shows them.
      if (m.wanted[i] == 0) {
        v.groups.emplace_back();
      } else {
        if (!folded_spans) folded_spans.emplace(line.shown);
        const TextSpan s = folded_spans->source_span(word_end - m.word_hit_len[i], word_end);
        v.groups.emplace_back(line.shown.substr(s.begin, s.end - s.begin));
      }
    } else {
      continue;
    }
    v.character = line.character;
    v.time = line.time;
    Firing& f = out.emplace_back();
    f.trigger = i;
    // The texts come from a shared file and from chat: shown, like chat,
    // with no line breaks or direction controls of their own.
    const auto expand = [&v](const std::string& tmpl, std::string& into) {
      expand_template_into(tmpl, v, into);
      if (needs_display_change(into)) into = display_text(into);
    };
    if (t.show.on) expand(t.show.text, f.show_text);
    if (t.timer.on) {
      expand(t.timer.name, f.timer_name);
      expand(t.timer.text, f.timer_text);
      expand(t.timer.warn_text, f.timer_warn_text);
    }
    if (t.speak.on) expand(t.speak.text, f.speak_text);
    for (const std::string& e : t.ends_timers) expand(e, f.ended_timers.emplace_back());
  }
  return out.size();
}

std::vector<Firing> TriggerSet::match(const LineContext& line) const {
  std::vector<Firing> out;
  match(line, out);
  return out;
}

}  // namespace zolva
