// Reading and writing JSON objects with their member order and repeated names kept.
#include <gtest/gtest.h>

#include "json_order.h"

#include <string>

namespace {

using namespace kelvra::json_order;

TEST(JsonOrder, ObjectMembersKeepOrderAndRepeatedNames)
{
    // Members come back in written order with repeats: the second "1642" is kept as a third member
    // rather than replacing the first.
    const Members events = objectMembers(R"({"1642":"甲","1066":"乙","1642":"丙"})");
    const Members expected = {{"1642", "甲"}, {"1066", "乙"}, {"1642", "丙"}};
    EXPECT_EQ(events, expected);

    // Strings come unquoted and unescaped, anything else as its JSON text.
    const Members mixed = objectMembers(R"({ "s" : "a\"b\\c\u00e9\n", "n":1.50, "i":-7, "o":{"b":1,"a":2},)"
                                        R"("l":[true,null], "e":"" })");
    const Members mixedExpected = {{"s", "a\"b\\c\u00e9\n"},  {"n", "1.50"},        {"i", "-7"},
                                   {"o", R"({"b":1,"a":2})"}, {"l", "[true,null]"}, {"e", ""}};
    EXPECT_EQ(mixed, mixedExpected);
    EXPECT_TRUE(objectMembers("{}").empty());
}

TEST(JsonOrder, MemberTextIsTheValueAsItStands)
{
    const std::string body = R"({"status":"ok",)"
                             R"("data" : { "1642" : "甲", "1066":"乙", "1642":"丙",)"
                             R"( "list":[1.50, 1e3, -0.25E-2, 18446744073709551615, 123456789012345678901234567890,)"
                             R"( {"k":"v","k":"w"}, [], {}],)"
                             R"( "text":"q\"b\\s\/\u00e9\ud83d\ude00\u0001\t", "none":null, "yes":false },)"
                             R"("pktime":60000, "message":"发起\"挑战\"", "data2":[ ] })";
    const std::pair<const char*, const char*> cases[] = {
        {"data", "{\"1642\":\"甲\",\"1066\":\"乙\",\"1642\":\"丙\","
                 "\"list\":[1.50,1e3,-0.25E-2,18446744073709551615,123456789012345678901234567890,"
                 "{\"k\":\"v\",\"k\":\"w\"},[],{}],"
                 "\"text\":\"q\\\"b\\\\s/é😀\\u0001\\t\",\"none\":null,\"yes\":false}"},
        {"pktime", "60000"},
        {"message", R"("发起\"挑战\"")"},
        {"data2", "[]"},
        {"status", R"("ok")"},
    };
    for (const auto& [name, text] : cases)
        EXPECT_EQ(memberText(body, name), text) << name;
}

TEST(JsonOrder, OnlyTopLevelMembersCountAndTheLastOfARepeatedNameWins)
{
    // The nested "data" members are skipped; of the two top-level ones the last, the object, is
    // returned in its written order.
    const std::string body = R"({"x":{"data":1,"y":[{"data":2}]},"data":[3],"data":{"b":4,"a":5}})";
    EXPECT_EQ(memberText(body, "data"), R"({"b":4,"a":5})");
    // "y" exists only nested, so it counts as missing.
    EXPECT_THROW(memberText(body, "y"), MissingMember);
    // x and both top-level "data" members.
    EXPECT_EQ(objectMembers(body).size(), 3u);
}

TEST(JsonOrder, AbsentMembersAndMalformedTextAreRefused)
{
    // Names match exactly, case included.
    EXPECT_THROW(memberText(R"({"data":1})", "Data"), MissingMember);
    EXPECT_THROW(memberText("{}", "data"), MissingMember);

    // Each row breaks JSON another way: empty or blank text, unclosed brackets, a trailing comma,
    // a leading zero, a number out of double range, unquoted names, text after the object, a top
    // level that is not an object, invalid UTF-8, a raw control character in a string and a lone
    // surrogate escape.
    const std::string malformed[] = {
        "",
        "   ",
        "{",
        R"({"data":[1,2})",
        R"({"data":1,})",
        R"({"data":01})",
        R"({"data":1e999})",
        R"({data:1})",
        R"({"data":1} {"data":2})",
        R"({"data":1} trailing)",
        R"([{"data":1}])",
        R"("data")",
        "42",
        "null",
        "{\"data\":\"\xff\xfe\"}",
        "{\"data\":\"a\x01\"}",
        R"({"data":"\ud800"})",
    };
    for (const std::string& text : malformed) {
        SCOPED_TRACE(text);
        // Not a missing member: the caller must be able to tell a broken answer apart.
        try {
            memberText(text, "data");
            ADD_FAILURE() << "accepted";
        } catch (const MissingMember&) {
            ADD_FAILURE() << "reported as a missing member";
        } catch (const Error& e) {
            EXPECT_STRNE(e.what(), "");
        }
        EXPECT_THROW(objectMembers(text), Error);
    }
}

TEST(JsonOrder, WriteObjectKeepsOrderAndRepeatedNames)
{
    // Includes a quote and a newline to escape, a repeated name, and an empty name with an empty
    // value.
    const Members events = {{"1642", "甲"}, {"1066", "乙\"引号\"\n"}, {"1642", "丙"}, {"", ""}};
    const std::string text = writeObject(events);
    // Members are written in the given order with no spaces and their strings escaped.
    EXPECT_EQ(text, R"({"1642":"甲","1066":"乙\"引号\"\n","1642":"丙","":""})");
    EXPECT_EQ(objectMembers(text), events);
    EXPECT_EQ(writeObject({}), "{}");
    // "\xc3" is a UTF-8 lead byte with nothing after it, so writing it as JSON must fail.
    EXPECT_THROW(writeObject({{"1642", "\xc3"}}), Error);
}

TEST(JsonOrder, DeepNestingNeitherRecursesNorCrashes)
{
    // 100000 levels: reading them by recursion would take one stack frame per level.
    constexpr int depth = 100000;
    const std::string array = std::string(depth, '[') + std::string(depth, ']');
    const std::string body = R"({"before":1,"deep":)" + array + R"(,"after":2})";
    // The value comes back byte for byte, and reading goes on past it to "after".
    EXPECT_EQ(memberText(body, "deep"), array);
    EXPECT_EQ(memberText(body, "after"), "2");
    const Members members = objectMembers(body);
    ASSERT_EQ(members.size(), 3u);
    // The second member is "deep", its text whole.
    EXPECT_EQ(members[1].second.size(), array.size());

    // Unclosed: refused, not a crash.
    EXPECT_THROW(memberText(R"({"deep":)" + std::string(depth, '['), "deep"), Error);
}

} // namespace
