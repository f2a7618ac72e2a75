#include "platform/CurlHttp.h"
#include "platform/RuntimeError.h"
#include "support/LoopbackServer.h"

#include <gtest/gtest.h>
#include <regex>

namespace {

using namespace std::chrono_literals;
using Reply = fakes::LoopbackServer::Reply;
using Clock = std::chrono::steady_clock;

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

// Four redirects of three seconds each, then the version: twelve seconds in all, each hop well within ten.
// The ten seconds are the whole exchange's, not each hop's, and the message counts all of them.
TEST(CurlHttpSlow, SlowRedirectsEndAfterTenSecondsInAll) {
    fakes::LoopbackServer server(Reply{200, "9.9.9"});
    for (int hop = 0; hop < 4; ++hop) {
        Reply moved = Reply::movedTo("/" + std::to_string(hop + 1));
        moved.delay = 3s;
        server.setReply("/" + std::to_string(hop), moved);
    }
    const Clock::time_point start = Clock::now();
    try {
        const std::string body = platform::CurlHttp().get(server.url("/0"), 10s);
        ADD_FAILURE() << "got " << body;
    } catch (const platform::RuntimeError& error) {
        std::smatch said;
        const std::string message = error.what();
        ASSERT_TRUE(
            std::regex_search(message, said, std::regex("^Operation timed out after ([0-9]+) milliseconds")))
            << message;
        EXPECT_GE(std::stol(said[1]), 10000) << message;
        EXPECT_EQ(error.number(), 28); // CURLE_OPERATION_TIMEDOUT
    }
    // A busy machine may be late, never by the time of another whole exchange.
    EXPECT_LT(Clock::now() - start, 19s);
}

} // namespace
