#pragma once
// Every window fits the screen it opens on, whatever the display's scale: a
// least size or a default size meant for a large screen must not put a
// window's buttons beyond the screen's edge where nobody can reach them.
#include <QMargins>

class QScreen;
class QScrollArea;
class QWidget;

namespace zolva {

// The screen a top-level window opens on: for a placed window the one under
// its top-left corner or its centre, else the one Qt gave it, else the
// primary screen.
QScreen* screen_of_window(const QWidget* window);

// The window's frame on each side: the real one once the window is shown;
// before that the one around another window of ours that is shown, else a
// generous guess (a title bar as tall as Windows draws one at any scale, the
// thick resizing border beside it).
QMargins frame_margins_of(const QWidget* window);

// Caps the window's least size at what its screen's available area holds,
// then shrinks and moves it so that all of it, frame included, lies inside
// that area. A window that fits and was never placed is left for the window
// manager to place. Content that the capped least size cuts is the caller's
// to put in a scroll area (see scrolling()).
void fit_window_to_screen(QWidget* window);

// A frameless scroll area showing `content` at its full width, scrolling
// vertically when the window is lower than the content.
QScrollArea* scrolling(QWidget* content, QWidget* parent);

}  // namespace zolva
