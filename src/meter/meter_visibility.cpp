/*
 * Keeps the on/off switches in step with METER_VISIBILITY_LABELS: defaults, reading and writing
 * all walk that table or a map built from it, so a new row there is picked up by all three.
 */
#include "meter/meter_visibility.h"

#include "core/json_read.h"

namespace zolva {

MeterVisibility default_meter_visibility() {
  MeterVisibility v;
  for (const auto& [key, label] : METER_VISIBILITY_LABELS) v.emplace(std::string(key), true);
  return v;
}

MeterVisibility read_meter_visibility(const Json& stored) {
  MeterVisibility v = default_meter_visibility();
  if (!stored.is_object()) return v;
  // Walking the known keys, not the stored ones, is what drops foreign keys.
  for (auto& [key, on] : v) {
    const auto it = stored.find(key);
    if (it != stored.end()) on = json_truthy(*it);
  }
  return v;
}

bool meter_visible(const MeterVisibility& visibility, std::string_view key) {
  const auto it = visibility.find(key);
  return it == visibility.end() || it->second;
}

Json meter_visibility_json(const MeterVisibility& visibility) {
  Json out = Json::object();
  for (const auto& [key, label] : METER_VISIBILITY_LABELS)
    out[std::string(key)] = meter_visible(visibility, key);
  return out;
}

}  // namespace zolva
