#include "commands/CommandRules.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace commands;

TEST(CommandRules, NormalisationFollowsTheOperationsTreatment) {
    struct Case {
        const char* output;
        Normalisation how;
        const char* expected;
    };
    const Case cases[] = {
        {"1\n", Normalisation::Untrimmed, "1\n"},
        {"1\n", Normalisation::Trimmed, "1"},
        {" \t TRUE \r\n", Normalisation::TrimmedLowerCased, "true"},
        {"Dark\n", Normalisation::Trimmed, "Dark"},
        {" \n\t ", Normalisation::Trimmed, ""},
        {"", Normalisation::TrimmedLowerCased, ""},
        {"  Écran ÀB ŒUVRE\n", Normalisation::TrimmedLowerCased, "écran àb œuvre"}, // accented letters too
        {"A\377\303B", Normalisation::TrimmedLowerCased, "a\377\303b"}, // bytes that are not UTF-8 stay
        {"\v\fa b\f", Normalisation::Trimmed, "a b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(normalised(c.output, c.how), c.expected) << c.output;
}

TEST(CommandRules, UntrimmedOutputMatchesNeitherTheWordNorTheEmptyWord) {
    EXPECT_FALSE(sameWord("1\n", "1"));
    EXPECT_FALSE(sameWord("1\n", ""));
    EXPECT_TRUE(sameWord("", ""));
    EXPECT_FALSE(sameWord("Dark", "dark")); // the equality rule keeps letter case
}

TEST(CommandRules, BooleanWords) {
    for (const char* word : {"true", "yes", "1"}) {
        EXPECT_TRUE(isTrueWord(word)) << word;
        EXPECT_FALSE(isFalseWord(word)) << word;
    }
    for (const char* word : {"false", "no", "0"}) {
        EXPECT_TRUE(isFalseWord(word)) << word;
        EXPECT_FALSE(isTrueWord(word)) << word;
    }
    for (const char* word : {"", "TRUE", "on", "2", " 1", "1.0"}) {
        EXPECT_FALSE(isTrueWord(word)) << word;
        EXPECT_FALSE(isFalseWord(word)) << word;
    }
}

TEST(CommandRules, NumbersFromTextTruncateTowardZeroWithDefinedEnds) {
    constexpr auto max = std::numeric_limits<std::int64_t>::max();
    constexpr auto min = std::numeric_limits<std::int64_t>::min();
    struct Case {
        const char* text;
        std::int64_t expected;
    };
    const Case cases[] = {
        {"75", 75},
        {"0.5", 0},
        {"-0.9", 0},
        {"300", 300},
        {"12abc", 12},
        {"abc", 0},
        {"", 0},
        {"nan", 0},
        {"inf", 0},
        {"0x1F", 0},
        {"1e400", max},
        {"-1e400", min},
        {"-99999999999999999999", min},
        {"99999999999999999999", max},
        {"1e-400", 0},
        {"+7.9", 7},
        {".5", 0},
        {"-12.7", -12},
    };
    for (const auto& c : cases)
        EXPECT_EQ(truncatedToInt64(numberFrom(c.text)), c.expected) << c.text;
    EXPECT_EQ(truncatedToInt64(std::nan("")), 0);
    EXPECT_EQ(truncatedToInt64(9223372036854775807.0), max); // rounds up to 2^63
}

TEST(CommandRules, NumericTextIsANumberAsAWhole) {
    EXPECT_EQ(numericText("0"), 0.0);
    EXPECT_EQ(numericText("300"), 300.0);
    EXPECT_EQ(numericText("-1.5"), -1.5);
    for (const char* text : {"", "12abc", "abc", "nan", "0x10", "1 ", " 1"})
        EXPECT_FALSE(numericText(text).has_value()) << text;
}

TEST(CommandRules, KeyReadsByStatus) {
    EXPECT_EQ(keyRead(0), KeyRead::Present);
    EXPECT_EQ(keyRead(1), KeyRead::Absent);
    EXPECT_EQ(keyRead(2), KeyRead::Failed);
    EXPECT_EQ(keyRead(-1), KeyRead::Failed);
    EXPECT_EQ(keyRead(255), KeyRead::Failed);
}

TEST(CommandRules, TheFourStatusForms) {
    EXPECT_EQ(withStatus("Erreur lors de l'accès à la clé CreateDesktop du fichier com.apple.finder.plist ",
                         2, StatusForm::Appended),
              "Erreur lors de l'accès à la clé CreateDesktop du fichier com.apple.finder.plist 2");
    EXPECT_EQ(
        withStatus("Erreur lors de la lecture du niveau du micro", 1, StatusForm::ExitCodeInParentheses),
        "Erreur lors de la lecture du niveau du micro (ExitCode=1)");
    EXPECT_EQ(withStatus("Erreur lors de la lecture du thème : ", 2, StatusForm::ExitCodeAtEnd),
              "Erreur lors de la lecture du thème : ExitCode=2");
    EXPECT_EQ(withStatus("Erreur : l'opération a échoué", 137, StatusForm::InParentheses),
              "Erreur : l'opération a échoué (137)");
    EXPECT_EQ(withStatus("x ", -5, StatusForm::Appended), "x -5");
}
