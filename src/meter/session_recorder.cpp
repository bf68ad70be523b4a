#include "meter/session_recorder.h"

#include <utility>

namespace zolva {

namespace {

constexpr std::string_view kUnknownCharacter = "(unknown)";

}  // namespace

bool worth_keeping(const SessionRecord& r) {
  if (r.running_sec >= 60) return true;
  const SessionTotals& t = r.totals;
  for (const Tally* total : {&t.exp, &t.rune, &t.kills, &t.elso, &t.map_fragments, &t.rubicona_powder,
                             &t.rubicona_crystal, &t.holy_waters}) {
    if (!total->is_zero()) return true;
  }
  return false;
}

void SessionRecorder::note_character(std::string_view character) {
  // The session belongs to whoever played when it began; a character found
  // only later still names it.
  if ((character_.empty() || character_ == kUnknownCharacter) && !character.empty()) character_ = character;
}

void SessionRecorder::observe(const SessionMeter& meter, const LocalDateTime& now,
                              std::string_view character) {
  if (meter.exp_total < seen_exp_ || meter.kill_count < seen_kills_) {
    // Reset behind our back: the totals started over, and so does the session.
    restart();
  }
  if (!meter.running && !started_) return;
  if (!started_) started_ = now;
  if (meter.running) note_character(character);
  if (meter.exp_total == seen_exp_ && meter.kill_count == seen_kills_) return;
  // A gain seen now fell into the minute of running time just passed.
  const std::int64_t minute = minute_of(meter.elapsed_sec());
  if (minutes_.empty() || minutes_.back().minute < minute) minutes_.push_back({minute, {}, {}});
  MinuteGain& m = minutes_.back();
  m.exp += saturating_minus(meter.exp_total, seen_exp_);
  m.kills += saturating_minus(meter.kill_count, seen_kills_);
  seen_exp_ = meter.exp_total;
  seen_kills_ = meter.kill_count;
}

std::optional<SessionRecord> SessionRecorder::take(const SessionMeter& meter, const LocalDateTime& now,
                                                   std::string_view character) {
  observe(meter, now, character);
  SessionRecord r;
  r.id = id_;
  r.started = started_.value_or(now);
  // A clock set back during the session would end it before it began.
  r.ended = format_local_timestamp(now) < format_local_timestamp(r.started) ? r.started : now;
  note_character(character);
  r.character = character_.empty() ? std::string(kUnknownCharacter) : character_;
  r.running_sec = meter.elapsed_sec();
  r.totals.exp = meter.exp_total;
  r.totals.rune = meter.rune_total;
  r.totals.kills = meter.kill_count;
  r.totals.elso = meter.elso_total;
  r.totals.map_fragments = meter.map_fragment_total;
  r.totals.rubicona_powder = meter.rubicona_powder_total;
  r.totals.rubicona_crystal = meter.rubicona_crystal_total;
  r.totals.holy_waters = meter.holy_water_auto_count;
  r.minutes = minutes_;
  if (!worth_keeping(r)) return std::nullopt;
  return r;
}

void SessionRecorder::restart() { *this = SessionRecorder(); }

}  // namespace zolva
