#include "triggers/trigger_text.h"

namespace zolva {

void expand_template_into(std::string_view, const TemplateValues&, std::string&) {}

std::string expand_template(std::string_view tmpl, const TemplateValues& values) {
  std::string out;
  expand_template_into(tmpl, values, out);
  return out;
}

}  // namespace zolva
