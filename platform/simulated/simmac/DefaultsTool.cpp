#include "Tool.h"
#include "platform/simulated/PreferenceStore.h"
#include "platform/simulated/TextCase.h"

#include <charconv>
#include <optional>

namespace platform::simulated {
namespace {

constexpr const char* usage = "Command line interface to a user's defaults.\n"
                              "Syntax:\n\n"
                              "'defaults' [-currentHost] followed by one of the following:\n\n"
                              "  read <domain>                        shows defaults for given domain\n"
                              "  read <domain> <key>                  shows defaults for given domain, key\n"
                              "  write <domain> <key> <value>         writes key for domain\n"
                              "  delete <domain> <key>                deletes key in domain\n\n"
                              "<value> is one of:\n"
                              "  <value_rep>\n"
                              "  -string <string_value>\n"
                              "  -int[eger] <integer_value>\n"
                              "  -float  <floating-point_value>\n"
                              "  -bool[ean] (true | false | yes | no)\n";

// How macOS names the domain in its messages: the global domain by its Core Foundation name.
std::string shownDomain(const std::string& domain) {
    return PreferenceStore::isGlobalDomain(domain) ? "kCFPreferencesAnyApplication" : domain;
}

template <typename Number>
std::optional<Number> parsedNumber(const std::string& text) {
    Number value{};
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size())
        return std::nullopt;
    return value;
}

// The value of `write`: a plain string, or a type flag and its text. None when the words make no value.
std::optional<Plist> parsedValue(const std::vector<std::string>& words) {
    if (words.size() == 1 && !words[0].starts_with("-"))
        return Plist::string(words[0]);
    if (words.size() != 2)
        return std::nullopt;
    const std::string& type = words[0];
    const std::string& text = words[1];
    if (type == "-string")
        return Plist::string(text);
    if (type == "-bool" || type == "-boolean") {
        const std::string word = lowered(text);
        if (word == "true" || word == "yes")
            return Plist::boolean(true);
        if (word == "false" || word == "no")
            return Plist::boolean(false);
        return std::nullopt;
    }
    if (type == "-int" || type == "-integer") {
        const auto number = parsedNumber<std::int64_t>(text);
        return number ? std::optional(Plist::integer(*number)) : std::nullopt;
    }
    if (type == "-float") {
        const auto number = parsedNumber<double>(text);
        return number ? std::optional(Plist::real(*number)) : std::nullopt;
    }
    return std::nullopt;
}

int read(ToolContext& context, PreferenceStore& store, PreferenceScope scope,
         const std::vector<std::string>& words) {
    const std::string& domain = words[0];
    if (words.size() == 1) {
        const std::optional<Plist> values = store.readDomain(domain, scope);
        if (!values) {
            context.err << "Domain " << domain << " does not exist\n";
            return 1;
        }
        context.out << values->describe() << "\n";
        return 0;
    }
    const std::optional<Plist> value = store.read(domain, words[1], scope);
    if (!value) {
        context.err << "The domain/default pair of (" << shownDomain(domain) << ", " << words[1]
                    << ") does not exist\n";
        return 1;
    }
    context.out << value->describe() << "\n";
    return 0;
}

int remove(ToolContext& context, PreferenceStore& store, PreferenceScope scope,
           const std::vector<std::string>& words) {
    switch (store.remove(words[0], words[1], scope)) {
    case PreferenceStore::Removal::Removed:
        return 0;
    case PreferenceStore::Removal::NoDomain:
        context.err << "Domain (" << shownDomain(words[0])
                    << ") not found.\nDefaults have not been changed.\n";
        return 1;
    case PreferenceStore::Removal::NoKey:
        break;
    }
    context.err << "Key " << words[1] << " does not exist in domain " << shownDomain(words[0])
                << "; leaving defaults unchanged\n";
    return 1;
}

int usageError(ToolContext& context) {
    context.err << usage;
    return 1;
}

} // namespace

int runDefaults(ToolContext& context, const std::vector<std::string>& arguments) {
    std::vector<std::string> words = arguments;
    PreferenceScope scope = PreferenceScope::AnyHost;
    if (!words.empty() && words.front() == "-currentHost") {
        scope = PreferenceScope::CurrentHost;
        words.erase(words.begin());
    }
    if (words.size() < 2)
        return usageError(context);
    const std::string verb = words.front();
    words.erase(words.begin());
    PreferenceStore store(context.layout);

    if (verb == "read" && words.size() <= 2)
        return read(context, store, scope, words);
    if (verb == "delete" && words.size() == 2)
        return remove(context, store, scope, words);
    if (verb == "write" && words.size() >= 3) {
        const std::optional<Plist> value = parsedValue({words.begin() + 2, words.end()});
        if (!value)
            return usageError(context);
        store.write(words[0], words[1], *value, scope);
        return 0;
    }
    return usageError(context);
}

} // namespace platform::simulated
