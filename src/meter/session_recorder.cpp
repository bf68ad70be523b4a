#include "meter/session_recorder.h"

#include <algorithm>
#include <utility>

namespace zolva {

namespace {

constexpr std::string_view kUnknownCharacter = "(unknown)";

}  // namespace

bool worth_keeping(const SessionRecord& r) {
  if (r.running_sec >= 60) return true;
  return std::ranges::any_of(SESSION_TOTALS,
                             [&](const SessionTotalRow& row) { return !r.totals[row.total].is_zero(); });
}

void SessionRecorder::note_character(std::string_view character) {
  // The session belongs to whoever played when it began; a character found
  // only later still names it.
  if ((character_.empty() || character_ == kUnknownCharacter) && !character.empty()) character_ = character;
}

void SessionRecorder::observe(const SessionMeter& meter, const LocalDateTime& now,
                              std::string_view character) {
  const Tally& exp = meter.totals[SessionTotal::exp_total];
  const Tally& kills = meter.totals[SessionTotal::kill_count];
  if (exp < seen_exp_ || kills < seen_kills_) {
    // Reset behind our back: the totals started over, and so does the session.
    restart();
  }
  if (!meter.running && !started_) return;
  if (!started_) started_ = now;
  if (meter.running) note_character(character);
  if (exp == seen_exp_ && kills == seen_kills_) return;
  // A gain seen now fell into the minute of running time just passed.
  const std::int64_t minute = minute_of(meter.elapsed_sec());
  if (minutes_.empty() || minutes_.back().minute < minute) minutes_.push_back({minute, {}, {}});
  MinuteGain& m = minutes_.back();
  m.exp += saturating_minus(exp, seen_exp_);
  m.kills += saturating_minus(kills, seen_kills_);
  seen_exp_ = exp;
  seen_kills_ = kills;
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
  r.totals = meter.totals;
  r.minutes = minutes_;
  if (!worth_keeping(r)) return std::nullopt;
  return r;
}

void SessionRecorder::restart() { *this = SessionRecorder(); }

}  // namespace zolva
