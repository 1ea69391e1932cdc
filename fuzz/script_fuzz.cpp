// The runner's script parser on arbitrary text: it either names a bad line or returns commands
// whose numbers were all read; every escaped text it read escapes back to the same text.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "script.h"
#include "script_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    headless::ParseResult result = headless::parseScript(in);
    if (!result.error.empty()) return 0;
    for (const headless::Command& command : result.commands) {
        if (command.name.empty() || command.line < 1) __builtin_trap();
        bool escaped =
            command.name == "type" || command.name == "compose" || command.name == "answer-to";
        if (escaped && headless::unescapeScriptText(headless::escapeScriptText(command.args[0])) !=
                           command.args[0])
            __builtin_trap();
    }
    return 0;
}
