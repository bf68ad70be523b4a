#pragma once
// An application object on a temporary program folder and log folder, with
// every call into another subsystem recorded.
#include <gtest/gtest.h>

#include <QPointer>
#include <QTabWidget>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/gui/app.h"
#include "core/app_paths.h"
#include "core/config_store.h"
#include "desktop/platform/fake/fake_desktop.h"
#include "support/temp_dir.h"

namespace zolva::test {

// One chat-log line as the game writes it.
inline std::string log_line(int sec, const std::string& color, const std::string& message) {
  const int h = sec / 3600, m = sec / 60 % 60, s = sec % 60;
  return "<font color=\"white\">[ " + std::to_string(h) + "時 " + std::to_string(m) + "分 " +
         std::to_string(s) + "秒 ]</font><font color=\"" + color + "\">" + message + "</font><br>\n";
}

class AppFixture : public ::testing::Test {
 protected:
  AppFixture() {
    set_app_base_dir(prog_.path());
    logs = prog_.path() / "logs";
    std::filesystem::create_directories(logs);
    // Never the real desktop: no grabbed keys, no sounds, in every GUI test.
    set_desktop_platform_factory([d = desktop] { return d; });
  }
  ~AppFixture() override {
    app.reset();
    delete root.data();
    set_app_base_dir({});
    set_desktop_platform_factory({});
  }

  // Builds the application object; the timers are stopped so that a test
  // drives every tick itself.
  App& start(Json cfg = Json::object()) {
    root = new QWidget;
    app = std::make_unique<App>(root, logs, 700, std::move(cfg));
    app->_tick_timer->stop();
    app->_hotkey_timer->stop();
    app->local_clock = [this] { return now; };
    app->consumer_trace = [this](std::string_view op, std::string_view arg) {
      calls.emplace_back(std::string(op), std::string(arg));
    };
    return *app;
  }

  std::filesystem::path write_log(const std::string& name, const std::string& bytes) {
    return prog_.write(std::filesystem::path("logs") / name, bytes);
  }
  void append_log(const std::string& name, const std::string& bytes) {
    const auto path = logs / name;
    const std::string old = read_file_bytes(path).value_or("");
    prog_.write(std::filesystem::path("logs") / name, old + bytes);
  }

  // The names of the recorded calls, optionally only those named `op`.
  std::vector<std::string> call_names() const {
    std::vector<std::string> names;
    for (const auto& c : calls) names.push_back(c.first);
    return names;
  }
  std::vector<std::string> args_of(std::string_view op) const {
    std::vector<std::string> args;
    for (const auto& c : calls) {
      if (c.first == op) args.push_back(c.second);
    }
    return args;
  }

  std::string pane(const std::string& key) {
    auto it = app->chat_tabs.tabs.find(key);
    return it == app->chat_tabs.tabs.end() ? std::string("<no tab>") : it->second->plain_text().toStdString();
  }
  std::vector<std::string> tab_captions() const {
    std::vector<std::string> out;
    for (int i = 0; i < app->chat_tabs.notebook->count(); ++i) {
      out.push_back(app->chat_tabs.notebook->tabText(i)
                        .replace(QStringLiteral("&&"), QStringLiteral("&"))
                        .toStdString());
    }
    return out;
  }
  Json stored() const { return load_config(); }

  std::shared_ptr<FakeDesktop> desktop = std::make_shared<FakeDesktop>();
  TempDir prog_;
  std::filesystem::path logs;
  QPointer<QWidget> root;
  std::unique_ptr<App> app;
  LocalDateTime now{2026, 3, 1, 12, 0, 0, 6};
  std::vector<std::pair<std::string, std::string>> calls;
};

}  // namespace zolva::test
