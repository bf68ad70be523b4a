#include <cstdlib>

#include "support/scoped_env.h"

namespace zolva::test {

// An empty value removes the variable: Windows keeps no empty ones.
void set_environment(const char* name, const std::optional<std::string>& value) {
  _putenv_s(name, value ? value->c_str() : "");
}

}  // namespace zolva::test
