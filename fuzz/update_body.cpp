// The update check takes whatever body the server sends as the published version: any body ends in
// exactly one message, and only a newer version offers the download.
#include "Require.h"
#include "about/UpdateCheck.h"
#include "commands/CommandRules.h"
#include "support/FakeServices.h"

#include <algorithm>
#include <cstdint>
#include <fuzzer/FuzzedDataProvider.h>
#include <string>
#include <string_view>
#include <vector>

namespace {

using fakes::Channel;
using fakes::Message;
using fuzz::require;

constexpr std::size_t shownLength = 100; // characters of the server's text that the offer shows at most

bool plainAndShort(const std::string& text) {
    return text.size() <= shownLength &&
           std::all_of(text.begin(), text.end(), [](char each) { return each >= 0x20 && each < 0x7f; });
}

// No control character, no direction mark, override or isolate, and at most shownLength characters.
bool showsOnOneLineUnturned(const std::string& text) {
    const std::string_view direction[] = {"\u200e", "\u200f", "\u202a", "\u202b", "\u202c", "\u202d",
                                          "\u202e", "\u2066", "\u2067", "\u2068", "\u2069", "\u061c"};
    for (const std::string_view mark : direction) {
        if (text.find(mark) != std::string::npos)
            return false;
    }
    std::size_t characters = 0;
    for (const char each : text) {
        const auto byte = static_cast<unsigned char>(each);
        if (byte < 0x20 || byte == 0x7f)
            return false;
        characters += (byte & 0xc0) != 0x80;
    }
    return characters <= shownLength;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const bool download = input.ConsumeBool();
    const std::string body = input.ConsumeRemainingBytesAsString();

    fakes::FakeServices services; // unscripted command lines succeed: the network is reachable
    services.httpFake.body = body;
    services.messagesFake.answers.push_back(download ? platform::DialogButton::Action
                                                     : platform::DialogButton::Cancel);
    UpdateCheck::check(1, 7, 0);

    const std::vector<Message>& shown = services.messagesFake.shown;
    require(services.httpFake.requests.size() == 1, "the version is asked for once");
    require(shown.size() == 1, "every body ends in exactly one message");
    const std::string published = commands::trimmed(body);
    if (published.empty()) {
        require(shown[0] == Message{Channel::Box,
                                    "Impossible de récupérer la version distante. Réessayez plus "
                                    "tard."},
                "a body of white space is no version");
    } else if (UpdateCheck::IsNewerVersion(published, "1.7.0")) {
        const std::string before = "Une version plus récente (", after = ") est disponible.";
        const std::string& message = shown[0].text;
        require(shown[0].channel == Channel::Dialog && message.starts_with(before) &&
                    message.ends_with(after),
                "a newer version is offered");
        const std::string named =
            message.substr(before.size(), message.size() - before.size() - after.size());
        if (plainAndShort(published))
            require(named == published,
                    "a plain version is named as published, without surrounding white space");
        require(showsOnOneLineUnturned(named),
                "the server's text shows as one short line, with nothing to turn it");
    } else {
        require(shown[0] == Message{Channel::Box, "Vous utilisez la dernière version disponible (1.7.0)."},
                "any other body leaves the running version current");
    }
    const bool offered = shown[0].channel == Channel::Dialog;
    require(services.workspaceFake.openedURLs.size() == (offered && download ? 1U : 0U),
            "the home page opens only when the offered download is asked for");
    return 0;
}
