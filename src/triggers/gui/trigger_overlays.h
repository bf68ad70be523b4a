#pragma once
// The two windows laid over the game: the trigger texts (stacked, newest at
// the bottom, fading out) and the timer bars (least time left at the top,
// coloured differently inside the warning time). Both are frameless with a
// transparent background, on top and click-through; while their places are
// being adjusted they take a frame instead and show what they are.
// They draw what they are given: the panel owns the texts and the timers.
#include <QWidget>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace zolva {

// Frameless, on top, no focus; with the frame of the window manager while
// being adjusted.
Qt::WindowFlags trigger_overlay_flags(bool adjusting);

class TriggerOverlayBase : public QWidget {
 public:
  explicit TriggerOverlayBase(std::string caption, QWidget* parent = nullptr);
  // Frame or no frame; a shown window is shown again with its new flags.
  void set_adjusting(bool on);
  bool adjusting() const { return adjusting_; }

 protected:
  // The adjusting look: a filled frame with the caption. True when drawn.
  bool paint_adjusting(QPainter& p);

 private:
  std::string caption_;
  bool adjusting_ = false;
};

struct OverlayText {
  std::string text;  // plain text, captures from chat in it
  std::string color = "#ffffff";
  int size = 28;          // points
  double shown_at = 0.0;  // monotonic seconds
  double ends_at = 0.0;
};

class TriggerTextOverlay : public TriggerOverlayBase {
 public:
  // The last second of a text fades it out.
  static constexpr double FADE_SECONDS = 1.0;
  // More at once push the oldest out.
  static constexpr std::size_t MAX_TEXTS = 8;

  explicit TriggerTextOverlay(QWidget* parent = nullptr);

  // Newest last.
  void add(OverlayText text);
  // Drops the texts whose time is over and repaints; true while any is left.
  bool advance(double now);
  const std::deque<OverlayText>& texts() const { return texts_; }
  // 1 until the fade begins, then down to 0 at the end.
  static double opacity_at(const OverlayText& text, double now);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::deque<OverlayText> texts_;
  double now_ = 0.0;
};

struct TimerBar {
  std::string caption;  // plain text
  double remaining = 0.0;
  double duration = 0.0;
  bool warning = false;
};

class TimerOverlay : public TriggerOverlayBase {
 public:
  static constexpr const char* BAR_COLOR = "#3f8fd8";
  static constexpr const char* WARNING_COLOR = "#e0522f";

  explicit TimerOverlay(QWidget* parent = nullptr);

  // In the order given (the timers' own: least time left first).
  void set_bars(std::vector<TimerBar> bars);
  const std::vector<TimerBar>& bars() const { return bars_; }
  static QColor bar_color(const TimerBar& bar);
  // "1:05", "0:09"; hours when there are any ("1:00:00").
  static std::string remaining_text(double seconds);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::vector<TimerBar> bars_;
};

}  // namespace zolva
