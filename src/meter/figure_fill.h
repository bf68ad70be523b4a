#pragma once
// The one walk over the figure table shared by the plain and the cached
// refresh: they differ only in how a counted figure's text is made.
#include <cstddef>
#include <cstdint>

#include "meter/meter_figures.h"

namespace zolva {

// `counted(i, elapsed)` gives the text of row i when it reads a total, a
// breakdown or the log; the clock, countdown and button texts are made here.
template <class Counted>
MeterFigures fill_meter_figures(const SessionMeter& meter, std::int64_t magic_eye_remaining_sec,
                                Counted&& counted) {
  MeterFigures f;
  // One reading of the clock serves every figure.
  const std::int64_t elapsed = meter.elapsed_sec();
  for (std::size_t i = 0; i < METER_FIGURES.size(); ++i) {
    std::string text = plain_figure_text(METER_FIGURES[i].kind, meter, elapsed, magic_eye_remaining_sec);
    f.texts[i] = text.empty() ? counted(i, elapsed) : std::move(text);
  }
  return f;
}

}  // namespace zolva
