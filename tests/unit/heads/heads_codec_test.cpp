// The client's names-and-faces answer text and the reading of name lists.

#include "heads_codec.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

using namespace heads_codec;

TEST(HeadsCodec, AnswerHoldsThirtyTrimmedNamesEachWithOneSpaceForEmpty)
{
    // Thirty slots each. Index 0 tests trimming on both sides and index 29 a trailing space. Every
    // other slot is left empty to test the one-space rule.
    QStringList given(30);
    QStringList family(30);
    given[0] = QStringLiteral("  伟泽 ");
    family[0] = QStringLiteral("王");
    family[29] = QStringLiteral("Smith ");
    const QString text = answerText(given, family);
    // The text is compact JSON with given names under firstname first. No space follows a comma,
    // which 124 checks.
    EXPECT_TRUE(text.startsWith(QStringLiteral(R"({"firstname":["伟泽"," ",)"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QLatin1String(", ")));
    const nlohmann::json parsed = nlohmann::json::parse(text.toStdString());
    ASSERT_EQ(parsed.at("firstname").size(), 30u);
    ASSERT_EQ(parsed.at("lastname").size(), 30u);
    EXPECT_EQ(parsed["lastname"][0], "王");
    EXPECT_EQ(parsed["lastname"][29], "Smith");
    EXPECT_EQ(parsed["lastname"][1], " ");
    // All empty: still 30 entries each.
    const nlohmann::json empty = nlohmann::json::parse(answerText({}, {}).toStdString());
    EXPECT_EQ(empty.at("firstname"), nlohmann::json(std::vector<std::string>(30, " ")));
}

TEST(HeadsCodec, NamesRefuseShortListsAndMarkingIsExact)
{
    // A longer list is cut to 30. A shorter one throws a runtime_error whose message states the
    // expected and received counts.
    EXPECT_EQ(names(nlohmann::json(std::vector<std::string>(31, "李"))).size(), 30);
    try {
        names(nlohmann::json(std::vector<std::string>(29, "李")));
        FAIL() << "29 names accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(QString::fromStdString(e.what()), QStringLiteral("人名数据不完整：应有30个人名，收到29个。"));
    }
    // isRight compares exactly, so a leading space or the one-space empty placeholder is never
    // right.
    EXPECT_TRUE(isRight(QStringLiteral("Ann"), QStringLiteral("Ann")));
    EXPECT_FALSE(isRight(QStringLiteral(" Ann"), QStringLiteral("Ann")));
    EXPECT_FALSE(isRight(QStringLiteral(" "), QStringLiteral("Ann")));
}
