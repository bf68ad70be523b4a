/*
 * Paints the trigger texts and the timer bars on two translucent windows, from lists handed in by
 * the caller. Adding a text, setting bars or advancing only changes state and asks for a repaint;
 * the paint handlers then clear the window, stop at the adjusting look when it is on, and
 * otherwise lay out rows until the height runs out. The text overlay has no clock of its own: it
 * paints with the time last given to advance, so a fade moves only as often as that is called.
 */
#include "triggers/gui/trigger_overlays.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace zolva {

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

// Text drawn with a dark outline so that it reads over any game scene.
void draw_outlined(QPainter& p, const QFont& font, const QPointF& at, const QString& text,
                   const QColor& fill) {
  // The outline is stroked first and the fill covers its inner half, so the letters keep their
  // weight. Its alpha is three quarters of the fill's, so both fade together: 255 gives 191. The
  // pen is 4 wide at 28 points and stays at 2 from 14 points down.
  QPainterPath path;
  path.addText(at, font, text);
  QColor outline(0, 0, 0, fill.alpha() * 3 / 4);
  p.setPen(QPen(outline, std::max(2.0, font.pointSizeF() / 7.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  p.drawPath(path);
  p.setPen(Qt::NoPen);
  p.setBrush(fill);
  p.drawPath(path);
}

// Each paint starts from a fully transparent window: what is not drawn lets
// the game show through.
void clear_to_transparent(QPainter& p, const QRect& area) {
  p.setRenderHint(QPainter::Antialiasing);
  // Source mode replaces the pixels, alpha included; blending a transparent colour over them would
  // change nothing. The normal mode has to be back before anything is drawn.
  p.setCompositionMode(QPainter::CompositionMode_Source);
  p.fillRect(area, Qt::transparent);
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

}  // namespace

Qt::WindowFlags trigger_overlay_flags(bool adjusting) {
  Qt::WindowFlags flags = Qt::Window | Qt::WindowStaysOnTopHint;
  if (!adjusting) flags |= Qt::FramelessWindowHint | Qt::Tool | Qt::WindowDoesNotAcceptFocus;
  return flags;
}

TriggerOverlayBase::TriggerOverlayBase(std::string caption, QWidget* parent)
    : QWidget(parent, trigger_overlay_flags(false)), caption_(std::move(caption)) {
  setAttribute(Qt::WA_TranslucentBackground);
  // A window opened by a firing must not take the keyboard from the game.
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAttribute(Qt::WA_NoSystemBackground);
  setFocusPolicy(Qt::NoFocus);
  setMinimumSize(120, 60);
}

void TriggerOverlayBase::set_adjusting(bool on) {
  if (on == adjusting_) return;
  adjusting_ = on;
  // Read before the flags change: setWindowFlags hides the window, and the frame coming or going
  // may move it. A window that was hidden stays hidden.
  const bool shown = isVisible();
  const QRect place = geometry();
  setWindowFlags(trigger_overlay_flags(on));
  setAttribute(Qt::WA_ShowWithoutActivating, !on);
  setGeometry(place);
  if (shown) show();
  update();
}

bool TriggerOverlayBase::paint_adjusting(QPainter& p) {
  if (!adjusting_) return false;
  p.fillRect(rect(), QColor(22, 17, 38, 200));
  // The rectangle is inset so that the 2 pixel pen is not cut off at the window's edge.
  p.setPen(QPen(QColor("#c8a0ff"), 2, Qt::DashLine));
  p.drawRect(rect().adjusted(1, 1, -2, -2));
  p.setPen(QColor("#ffffff"));
  p.drawText(rect().adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap,
             qs(caption_) + QStringLiteral("\n(位置調整中: 枠をドラッグして移動・大きさ変更)"));
  return true;
}

// ---- Texts

TriggerTextOverlay::TriggerTextOverlay(QWidget* parent) : TriggerOverlayBase("トリガー表示", parent) {}

void TriggerTextOverlay::add(OverlayText text) {
  // Added before trimming, so the new text is kept and a ninth one drops the oldest.
  texts_.push_back(std::move(text));
  while (texts_.size() > MAX_TEXTS) texts_.pop_front();
  update();
}

bool TriggerTextOverlay::advance(double now) {
  now_ = now;
  // The same limit as in opacity_at: a text goes at the moment its opacity reaches 0. The result
  // tells the caller whether it must keep calling.
  std::erase_if(texts_, [now](const OverlayText& t) { return t.ends_at <= now; });
  update();
  return !texts_.empty();
}

double TriggerTextOverlay::opacity_at(const OverlayText& text, double now) {
  const double left = text.ends_at - now;
  if (left <= 0) return 0.0;
  // A text shorter than the fade fades over its whole life. One of 4 seconds is opaque until 1
  // second is left and at 0.25 with 0.25 left; one of 0.5 seconds is at 0.5 with 0.25 left.
  const double fade = std::min(FADE_SECONDS, text.ends_at - text.shown_at);
  // The first test also keeps a text without a positive duration from dividing by zero.
  if (fade <= 0 || left >= fade) return 1.0;
  return left / fade;
}

void TriggerTextOverlay::paintEvent(QPaintEvent*) {
  QPainter p(this);
  clear_to_transparent(p, rect());
  if (paint_adjusting(p)) return;
  // From the bottom up, newest first, as far as whole texts fit (the newest
  // always: a window sized too small still shows what just happened).
  double bottom = height() - 6.0;
  for (auto it = texts_.rbegin(); it != texts_.rend(); ++it) {
    QFont font = this->font();
    font.setPointSize(std::clamp(it->size, 6, 200));
    font.setBold(true);
    const QFontMetricsF fm(font);
    if (it != texts_.rbegin() && bottom - fm.height() < 0) break;
    const QString shown = fm.elidedText(qs(it->text), Qt::ElideRight, std::max(10.0, width() - 16.0));
    QColor fill(qs(it->color));
    // A colour name that Qt cannot read falls back to white, so the text still shows.
    if (!fill.isValid()) fill = Qt::white;
    fill.setAlphaF(static_cast<float>(opacity_at(*it, now_)));
    // Text is placed by its baseline, so the descent is taken off to keep the letters' tails above
    // the row's bottom.
    draw_outlined(p, font, QPointF(8.0, bottom - fm.descent()), shown, fill);
    bottom -= fm.height() + 2.0;
  }
}

// ---- Timers

TimerOverlay::TimerOverlay(QWidget* parent) : TriggerOverlayBase("タイマー表示", parent) {}

void TimerOverlay::set_bars(std::vector<TimerBar> bars) {
  bars_ = std::move(bars);
  update();
}

QColor TimerOverlay::bar_color(const TimerBar& bar) {
  return QColor(bar.warning ? WARNING_COLOR : BAR_COLOR);
}

std::string TimerOverlay::remaining_text(double seconds) {
  // Rounded up, so 0:00 appears only when the time is over: 0.2 gives "0:01", 59.5 gives "1:00"
  // and 3599.2 gives "1:00:00". Negative values count as 0.
  const long total = std::lround(std::ceil(std::max(0.0, seconds)));
  char buf[32];
  if (total >= 3600)
    std::snprintf(buf, sizeof buf, "%ld:%02ld:%02ld", total / 3600, total / 60 % 60, total % 60);
  else
    std::snprintf(buf, sizeof buf, "%ld:%02ld", total / 60, total % 60);
  return buf;
}

void TimerOverlay::paintEvent(QPaintEvent*) {
  QPainter p(this);
  clear_to_transparent(p, rect());
  if (paint_adjusting(p)) return;
  QFont font = this->font();
  font.setPointSize(11);
  font.setBold(true);
  const QFontMetricsF fm(font);
  const double bar_h = fm.height() + 8.0;
  double top = 4.0;
  for (const TimerBar& bar : bars_) {
    // Only whole bars are drawn; those further down the list are left out.
    if (top + bar_h > height()) break;
    const QRectF whole(4.0, top, width() - 8.0, bar_h);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 150));
    p.drawRoundedRect(whole, 4, 4);
    // The filled share is what remains: 30 of 120 seconds fills a quarter. A duration of 0 gives
    // an empty bar instead of a division by zero.
    const double frac = bar.duration > 0 ? std::clamp(bar.remaining / bar.duration, 0.0, 1.0) : 0.0;
    QColor fill = bar_color(bar);
    fill.setAlpha(220);
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(whole.left(), whole.top(), whole.width() * frac, whole.height()), 4, 4);
    const QString time = qs(remaining_text(bar.remaining));
    // The time takes its width first, with 6 pixels on each side, and the caption is shortened to
    // what is left, so the two do not overlap in a bar of ordinary width.
    const double time_w = fm.horizontalAdvance(time) + 12.0;
    const QString caption =
        fm.elidedText(qs(bar.caption), Qt::ElideRight, std::max(10.0, whole.width() - time_w - 12));
    const double base = whole.top() + 4.0 + fm.ascent();
    draw_outlined(p, font, QPointF(whole.left() + 6.0, base), caption, Qt::white);
    draw_outlined(p, font, QPointF(whole.right() - time_w + 6.0, base), time, Qt::white);
    top += bar_h + 4.0;
  }
}

}  // namespace zolva
