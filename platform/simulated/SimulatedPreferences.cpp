#include "SimulatedPreferences.h"

#include "PreferenceStore.h"
#include "ServiceFailure.h"

#include <utility>

namespace platform::simulated {
namespace {

PreferenceValue preferenceValue(const Plist& value) {
    switch (value.kind()) {
    case Plist::Kind::Boolean:
        return value.toBool();
    case Plist::Kind::Integer:
        return value.toInteger();
    case Plist::Kind::Real:
        return value.toReal();
    case Plist::Kind::String:
        return value.toString();
    default:
        return OtherPreferenceValue{};
    }
}

std::optional<PreferenceValue> converted(const std::optional<Plist>& value) {
    if (!value)
        return std::nullopt;
    return preferenceValue(*value);
}

} // namespace

SimulatedPreferences::SimulatedPreferences(const Layout& layout)
    : layout_(layout) {}

std::optional<PreferenceValue> SimulatedPreferences::copyAppValue(const std::string& key,
                                                                  const std::string& domain) {
    return answerOrFail("CFPreferencesCopyAppValue", std::nullopt, [&]() -> std::optional<PreferenceValue> {
        const PreferenceStore store(layout_);
        const std::pair<std::string, PreferenceScope> searched[] = {
            {domain, PreferenceScope::CurrentHost},
            {domain, PreferenceScope::AnyHost},
            {"NSGlobalDomain", PreferenceScope::CurrentHost},
            {"NSGlobalDomain", PreferenceScope::AnyHost},
        };
        for (const auto& [where, scope] : searched) {
            if (std::optional<Plist> value = store.read(where, key, scope))
                return converted(value);
        }
        return std::nullopt;
    });
}

std::optional<PreferenceValue> SimulatedPreferences::copyCurrentHostValue(const std::string& key,
                                                                          const std::string& domain) {
    return answerOrFail("CFPreferencesCopyValue", std::nullopt, [&] {
        return converted(PreferenceStore(layout_).read(domain, key, PreferenceScope::CurrentHost));
    });
}

} // namespace platform::simulated
