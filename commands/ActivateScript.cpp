#include "ActivateScript.h"

namespace commands {
namespace {

// With backslashes and double quotes escaped the text can only be the string's content. Nothing else
// ends an AppleScript string (line breaks are allowed in it), and UTF-8 continuation bytes never equal
// either character.
std::string appleScriptStringBody(std::string_view text) {
    std::string body;
    body.reserve(text.size());
    for (const char c : text) {
        if (c == '\\' || c == '"')
            body += '\\';
        body += c;
    }
    return body;
}

} // namespace

std::string activateScript(std::string_view applicationName) {
    return "tell application \"" + appleScriptStringBody(applicationName) + "\" to activate";
}

} // namespace commands
