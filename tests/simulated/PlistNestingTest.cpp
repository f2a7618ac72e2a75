/*
 * Checks that nestingWithin can tell from the raw bytes alone whether a plist's arrays nest deeper
 * than maximumPlistNesting, in both XML and binary form. In the XML cases, closing tags are hidden
 * in comments, CDATA and a document type, and these must not end a level. The binary cases cover
 * shared members, cycles, references that point nowhere, and truncation. Plist::parse must then
 * refuse the too-deep samples as damaged and name the file, yet still parse the deepest allowed
 * chain as an array.
 */
#include "platform/simulated/PlistNesting.h"

#include "PlistSamples.h"
#include "platform/RuntimeError.h"
#include "platform/simulated/Plist.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

namespace {

using platform::simulated::maximumPlistNesting;
using platform::simulated::nestingWithin;
using platform::simulated::Plist;
using simtest::binaryArrays;
using simtest::nestedBinary;
using simtest::nestedXml;

// `levels` arrays, each opened with `opening` and closed with `closing`, inside a plist element.
std::string xmlOf(std::size_t levels, const std::string& opening, const std::string& closing) {
    std::string xml = "<plist version=\"1.0\">";
    for (std::size_t i = 0; i < levels; ++i)
        xml += opening;
    for (std::size_t i = 0; i < levels; ++i)
        xml += closing;
    return xml + "</plist>";
}

// Each array i lists array i+1 twice, and the last one is empty. For example, shared(3) gives
// {{1,1},{2,2},{}}: it is three levels deep, yet the four paths from the top all end at the last
// array.
std::vector<std::vector<std::uint32_t>> shared(std::uint32_t levels) {
    std::vector<std::vector<std::uint32_t>> members(levels);
    for (std::uint32_t i = 0; i + 1 < levels; ++i)
        members[i] = {i + 1, i + 1};
    return members;
}

struct NestingCase {
    const char* name;
    std::string bytes;
    bool within;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const NestingCase& each, std::ostream* stream) {
    *stream << each.name;
}

// Past the limit, so the hidden-closer XML cases count as too deep only when those closers are
// ignored. The empty-array case stays within only when self-closed arrays add no level.
const std::size_t deep = maximumPlistNesting + 44;

// Binary members are object indexes. {{1},{0}} makes two arrays that refer to each other, and
// {{7}} names an object that does not exist. Cutting the three-level chain to 30 bytes loses part
// of the offset table and the whole trailer.
const NestingCase nestingCases[] = {
    {"XmlFarBelow", nestedXml(100), true},
    {"XmlOneBeyond", nestedXml(maximumPlistNesting + 1), false},
    {"XmlFarBeyond", nestedXml(200000), false},
    {"XmlEmptyArraysDoNotNest", xmlOf(deep, "<array/>", ""), true},
    {"XmlClosersInComments", xmlOf(deep, "<array><!-- </array> -->", "</array>"), false},
    {"XmlClosersInCdata", xmlOf(deep, "<array><string><![CDATA[</array>]]></string>", "</array>"), false},
    {"XmlClosersInADocumentType", xmlOf(deep, "<array><!DOCTYPE x [ </array> ]>", "</array>"), false},
    {"BinaryAtTheLimit", nestedBinary(maximumPlistNesting), true},
    {"BinaryOneBeyond", nestedBinary(maximumPlistNesting + 1), false},
    {"BinaryFarBeyond", nestedBinary(300000), false},
    {"BinarySharedMembersCountOnce", binaryArrays(shared(60)), true},
    {"BinarySharedMembersTooDeep", binaryArrays(shared(deep)), false},
    {"BinaryWide", binaryArrays({std::vector<std::uint32_t>(20000, 1), {}}), true},
    {"BinaryCycle", binaryArrays({{1}, {0}}), false},
    {"BinaryReferenceOutOfRange", binaryArrays({{7}}), false},
    {"BinaryCutShort", nestedBinary(3).substr(0, 30), false},
};

class PlistNesting : public ::testing::TestWithParam<NestingCase> {};

TEST_P(PlistNesting, IsMeasuredWithoutParsing) {
    EXPECT_EQ(nestingWithin(GetParam().bytes, maximumPlistNesting), GetParam().within);
}

INSTANTIATE_TEST_SUITE_P(Plist, PlistNesting, ::testing::ValuesIn(nestingCases), testsupport::caseName);

TEST(Plist, TooDeepIsDamagedAndNamedBeforeAnyParserRecurses) {
    // Both samples are far past the limit. Each must throw the damaged-list error naming the given
    // path, so reaching ADD_FAILURE means the parse was accepted.
    for (const std::string& bytes : {nestedXml(200000), nestedBinary(300000)}) {
        try {
            Plist::parse(bytes, "/mac/deep.plist");
            ADD_FAILURE() << "parsed " << bytes.substr(0, 8);
        } catch (const platform::RuntimeError& error) {
            EXPECT_STREQ(error.what(), "Damaged property list: /mac/deep.plist");
        }
    }
    EXPECT_EQ(Plist::parse(nestedBinary(maximumPlistNesting), "/mac/deep.plist").kind(), Plist::Kind::Array);
}

} // namespace
