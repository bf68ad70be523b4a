#pragma once
// A value that widgets show and the program sets (the `*_var` fields).
// Several widgets of several windows may bind to one value; each binding
// holds a Subscription that ends with the widget, whichever of the two goes
// first.
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace zolva {

template <class T>
class BoundValue {
  struct State {
    T value;
    std::map<int, std::function<void(const T&)>> listeners;
    int next_id = 1;
  };

 public:
  using Listener = std::function<void(const T&)>;

  class Subscription {
   public:
    Subscription() = default;
    Subscription(std::weak_ptr<State> state, int id) : state_(std::move(state)), id_(id) {}
    Subscription(Subscription&& o) noexcept : state_(std::move(o.state_)), id_(std::exchange(o.id_, 0)) {}
    Subscription& operator=(Subscription&& o) noexcept {
      if (this != &o) {
        reset();
        state_ = std::move(o.state_);
        id_ = std::exchange(o.id_, 0);
      }
      return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { reset(); }

    void reset() {
      if (auto s = state_.lock()) s->listeners.erase(id_);
      state_.reset();
      id_ = 0;
    }

   private:
    std::weak_ptr<State> state_;
    int id_ = 0;
  };

  explicit BoundValue(T initial = T{}) : state_(std::make_shared<State>()) {
    state_->value = std::move(initial);
  }
  BoundValue(const BoundValue&) = delete;
  BoundValue& operator=(const BoundValue&) = delete;

  const T& get() const { return state_->value; }

  // Listeners hear only real changes, so an idle tick that writes the same
  // text costs no relayout.
  void set(T value) { set_state(state_, std::move(value)); }

  // A weak handle for callbacks that may outlive the value (a widget of a
  // window that stays open while the application object goes away).
  class Ref {
   public:
    explicit Ref(std::weak_ptr<State> state) : state_(std::move(state)) {}
    void set(T value) const {
      if (auto s = state_.lock()) set_state(s, std::move(value));
    }

   private:
    std::weak_ptr<State> state_;
  };
  Ref ref() const { return Ref(state_); }

  [[nodiscard]] Subscription subscribe(Listener listener) {
    const int id = state_->next_id++;
    state_->listeners.emplace(id, std::move(listener));
    return Subscription(state_, id);
  }

 private:
  static void set_state(const std::shared_ptr<State>& state, T value) {
    if (state->value == value) return;
    state->value = std::move(value);
    const T current = state->value;
    // A listener may add or drop listeners (a window closing): walk a copy
    // of the ids and skip those gone meanwhile.
    std::vector<int> ids;
    ids.reserve(state->listeners.size());
    for (const auto& entry : state->listeners) ids.push_back(entry.first);
    const std::shared_ptr<State> keep = state;
    for (int id : ids) {
      const auto it = keep->listeners.find(id);
      if (it == keep->listeners.end()) continue;
      Listener l = it->second;
      l(current);
    }
  }

  std::shared_ptr<State> state_;
};

}  // namespace zolva
