// The update check takes whatever body the server sends as the published version: any body ends in
// exactly one message, and only a newer version offers the download.
#include "Require.h"
#include "about/UpdateCheck.h"
#include "commands/CommandRules.h"
#include "support/FakeServices.h"

#include <cstdint>
#include <fuzzer/FuzzedDataProvider.h>
#include <string>
#include <vector>

namespace {

using fakes::Channel;
using fakes::Message;
using fuzz::require;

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
        require(shown[0] ==
                    Message{Channel::Dialog, "Une version plus récente (" + published + ") est disponible."},
                "a newer version is offered, named as published without surrounding white space");
    } else {
        require(shown[0] == Message{Channel::Box, "Vous utilisez la dernière version disponible (1.7.0)."},
                "any other body leaves the running version current");
    }
    const bool offered = shown[0].channel == Channel::Dialog;
    require(services.workspaceFake.openedURLs.size() == (offered && download ? 1U : 0U),
            "the home page opens only when the offered download is asked for");
    return 0;
}
