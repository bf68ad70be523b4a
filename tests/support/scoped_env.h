#pragma once
#include <cstdlib>
#include <optional>
#include <string>

namespace zolva::test {

// Sets (or clears, with nullopt) an environment variable; one implementation
// per system under support/os/.
void set_environment(const char* name, const std::optional<std::string>& value);

// Sets (or clears, with nullopt) an environment variable for one test and
// restores the old value afterwards.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    set(value);
  }
  ~ScopedEnv() { set(old_); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  void set(const std::optional<std::string>& value) { set_environment(name_, value); }
  const char* name_;
  std::optional<std::string> old_;
};

}  // namespace zolva::test
