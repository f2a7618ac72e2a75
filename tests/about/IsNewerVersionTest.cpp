#include "about/UpdateCheck.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

namespace {

struct VersionCase {
    const char* name;
    const char* published;
    const char* local;
    bool newer;
};

void PrintTo(const VersionCase& each, std::ostream* stream) {
    *stream << each.name << " (" << each.published << " against " << each.local << ")";
}

const VersionCase versionCases[] = {
    // The worked results.
    {"MissingPartCountsAsZero", "1.7", "1.7.0", false},
    {"AllPartsEqual", "1.7.0", "1.7.0", false},
    {"ThirdPartGreater", "1.7.1", "1.7.0", true},
    {"PartsCompareAsNumbers", "1.10", "1.9.0", true},
    {"FirstPartDecides", "2", "1.9.9", true},
    {"SecondPartSmaller", "1.6.9", "1.7.0", false},
    {"FourthPartAgainstMissing", "1.7.0.1", "1.7.0", true},
    // The local text may be the shorter one too.
    {"LocalLacksAPart", "1.7.0", "1.7", false},
    {"LocalLacksANonZeroPart", "1.7", "1.7.0.1", false},
    // Letters: the number a part starts with, 0 when it starts with none.
    {"TrailingLettersIgnored", "1.8beta", "1.7.0", true},
    {"LettersOnlyReadAsZero", "v2", "1.7.0", false},
    {"AllLetters", "abc", "0.0.0", false},
    // Signs.
    {"NegativePart", "1.-1", "1.0.0", false},
    {"PlusSignRead", "1.+8", "1.7.0", true},
    // White space: a part has to start with its number.
    {"SpaceBeforeNumberReadsAsZero", "1. 8", "1.7.0", false},
    {"SpaceAfterNumberIgnored", "1.8 ", "1.7.0", true},
    // Empty parts count as 0, as missing ones do.
    {"EmptyText", "", "0.0.0", false},
    {"EmptyMiddlePart", "1..1", "1.0.0", true},
    {"TrailingDot", "1.7.", "1.7.0", false},
    {"LeadingDot", ".1", "0.0.0", true},
    // Many parts.
    {"ManyPartsLastDecides", "1.2.3.4.5.6.7.8.9.10", "1.2.3.4.5.6.7.8.9.9", true},
    {"ManyZeroParts", "1.7.0.0.0.0.0", "1.7.0", false},
    // Beyond 64 bits: the nearest end of the range, never undefined behaviour.
    {"TooLargeSaturates", "99999999999999999999", "9223372036854775807", false},
    {"TooLargeBeatsARepresentablePart", "99999999999999999999", "9007199254740992", true},
    {"TooNegativeSaturates", "-99999999999999999999", "-9223372036854775807", false},
    {"ExponentOverflowToInfinity", "1e999", "9223372036854775807", false},
    {"HugeLocalPart", "1", "99999999999999999999", false},
};

class IsNewerVersionCase : public ::testing::TestWithParam<VersionCase> {};

TEST_P(IsNewerVersionCase, ComparesPartByPart) {
    const VersionCase& c = GetParam();
    EXPECT_EQ(UpdateCheck::IsNewerVersion(c.published, c.local), c.newer);
}

INSTANTIATE_TEST_SUITE_P(IsNewerVersion, IsNewerVersionCase, ::testing::ValuesIn(versionCases),
                         testsupport::caseName);

} // namespace
