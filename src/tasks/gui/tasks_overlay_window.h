#pragma once
// The tasks overlay "課題追跡画面": a compact dark window with the current
// character's tasks in two tabs, "進行中" and "完了". A tab is drawn again
// only when what it shows changed (its signature), or when forced.
#include <QScrollArea>
#include <QWidget>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "tasks/task_views.h"

class QLabel;
class QTabWidget;

namespace zolva {

class TasksOverlayLines;

// The scrolling canvas of one tab. The wheel scrolls in tenths of the
// visible height, one tenth per full notch.
class TasksOverlayCanvas : public QScrollArea {
 public:
  explicit TasksOverlayCanvas(QWidget* parent = nullptr);
  // Scroll units for a wheel delta: notches, toward the user positive.
  static int wheel_units(int delta) { return -(delta / 120); }
  void scroll_by_wheel(QWheelEvent* e);

 protected:
  void wheelEvent(QWheelEvent* e) override { scroll_by_wheel(e); }
};

class TasksOverlayWindow : public QWidget {
 public:
  explicit TasksOverlayWindow(QWidget* parent = nullptr);

  // Draws each tab whose signature differs from the last one drawn, or
  // every tab with force.
  void refresh(const std::string& character, const std::vector<TaskProgressRow>& rows, bool force);

  struct Section {
    TasksOverlayCanvas* canvas = nullptr;
    QWidget* body = nullptr;
    QLabel* header = nullptr;
    QLabel* notice = nullptr;  // shown while no character is known
    QLabel* empty = nullptr;
    TasksOverlayLines* lines = nullptr;
    std::optional<TaskSectionSignature> signature;
    int redraws = 0;  // times the tab was drawn
  };
  const Section& section(TaskSection s) const { return sections_[static_cast<int>(s)]; }

  QTabWidget* notebook = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void build_section(TaskSection s);
  void draw(Section& sec, TaskSection s, const std::string& character,
            const std::vector<TaskProgressRow>& rows);

  std::array<Section, 2> sections_;
  // What the last refresh was given: the same again changes no signature.
  std::string last_character_;
  std::vector<TaskProgressRow> last_rows_;
};

}  // namespace zolva
