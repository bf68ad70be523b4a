/*
 * Maps the optional onto setenv or unsetenv, so an empty string still sets the variable.
 */
#include <cstdlib>

#include "support/scoped_env.h"

namespace zolva::test {

void set_environment(const char* name, const std::optional<std::string>& value) {
  if (value) {
    ::setenv(name, value->c_str(), 1);
  } else {
    ::unsetenv(name);
  }
}

}  // namespace zolva::test
