// The number-from-text rule and the dotted version comparison built on it: defined results for any
// text, and an order the update check can rely on.
#include "Require.h"
#include "about/UpdateCheck.h"
#include "commands/CommandRules.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fuzzer/FuzzedDataProvider.h>
#include <limits>
#include <string>

namespace {

using fuzz::require;

void checkTruncation(double value) {
    using Limits = std::numeric_limits<std::int64_t>;
    const std::int64_t truncated = commands::truncatedToInt64(value);
    if (std::isnan(value))
        require(truncated == 0, "NaN truncates to 0");
    else if (value >= 0x1p63)
        require(truncated == Limits::max(), "values beyond the range give its upper end");
    else if (value < -0x1p63)
        require(truncated == Limits::min(), "values below the range give its lower end");
    else
        require(static_cast<double>(truncated) == std::trunc(value), "values in range truncate toward zero");
}

void checkNumberRule(const std::string& text) {
    const double number = commands::numberFrom(text);
    require(!std::isnan(number), "no text reads as NaN");
    // 'z' can continue no decimal number, so what follows it is never read.
    require(commands::numberFrom(text + "z") == number, "only the number the text starts with is read");
    if (!text.empty() && text[0] >= '0' && text[0] <= '9')
        require(commands::numberFrom("-" + text) == -number, "a minus sign negates exactly");
    if (const auto whole = commands::numericText(text))
        require(*whole == number, "a numeric text reads as the number it starts with");
    checkTruncation(number);
}

void checkVersionOrder(const std::string& a, const std::string& b, const std::string& c) {
    using UpdateCheck::IsNewerVersion;
    require(!IsNewerVersion(a, a), "no version is newer than itself");
    const bool aOverB = IsNewerVersion(a, b);
    const bool bOverA = IsNewerVersion(b, a);
    require(!(aOverB && bOverA), "of two versions at most one is newer");
    if (aOverB && IsNewerVersion(b, c))
        require(IsNewerVersion(a, c), "newer is transitive");
    if (!aOverB && !bOverA)
        require(IsNewerVersion(a, c) == IsNewerVersion(b, c) && IsNewerVersion(c, a) == IsNewerVersion(c, b),
                "versions neither newer than the other compare alike with any third");
    require(IsNewerVersion(a + ".0", b) == aOverB && IsNewerVersion(b, a + ".0") == bOverA,
            "a part that one text lacks counts as 0");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    if (input.remaining_bytes() >= sizeof(double)) {
        double raw = 0; // any bit pattern: NaNs, infinities, subnormals
        const auto bytes = input.ConsumeBytes<std::uint8_t>(sizeof raw);
        std::memcpy(&raw, bytes.data(), sizeof raw);
        checkTruncation(raw);
    }
    const std::string a = input.ConsumeRandomLengthString();
    const std::string b = input.ConsumeRandomLengthString();
    const std::string c = input.ConsumeRemainingBytesAsString();
    for (const std::string* text : {&a, &b, &c})
        checkNumberRule(*text);
    checkVersionOrder(a, b, c);
    return 0;
}
