/*
 * Calls each section's function once and inserts its text unescaped, so that must already be valid
 * JSON.
 */
#include "dump_json.h"

#include "json.h"

namespace headless {

std::string dumpJson(long frame, const std::vector<Section>& sections) {
    std::string json = "{\"frame\":" + std::to_string(frame);
    for (const auto& [name, fn] : sections) json += "," + jsonString(name) + ":" + fn();
    return json + "}";
}

}  // namespace headless
