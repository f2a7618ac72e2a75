#include "platform/CurlHttp.h"
#include "platform/RuntimeError.h"
#include "support/LoopbackServer.h"

#include <gtest/gtest.h>

namespace {

// The update check's own time-out, in full: about ten seconds.
TEST(CurlHttpSlow, AServerThatNeverAnswersFailsAfterTenSeconds) {
    fakes::LoopbackServer server(std::nullopt);
    try {
        platform::CurlHttp().get(server.url("/version.txt"), std::chrono::seconds(10));
        ADD_FAILURE() << "no error";
    } catch (const platform::RuntimeError& error) {
        EXPECT_TRUE(std::string(error.what()).starts_with("Operation timed out after 10")) << error.what();
    }
}

} // namespace
