// Members of server answers read as text, and the envelope over them.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "json_bounded.h"
#include "server_access.h"

namespace {

// Shared answer: "whole" is a float with an integral value, "dzid" is 2^53 + 1, which a double
// cannot hold exactly, and "none" is null.
const QString answer = QStringLiteral(
    R"({"status":"ok","message":"发起挑战成功","pktime":300000,"rate":0.85,"whole":300000.0,"dzid":9007199254740993,)"
    R"("neg":-12,"data":[{"dzid":"12","senduser":"张三"}],"obj":{"a":"b"},"s":"x\"y","flag":true,"none":null})");

TEST(JsonAccess, MembersAsText)
{
    const std::pair<const char*, const char*> cases[] = {
        {"status", "ok"},     {"message", "发起挑战成功"},
        {"pktime", "300000"}, {"rate", "0.85"},
        {"whole", "300000"},  {"dzid", "9007199254740993"},
        {"neg", "-12"},       {"s", "x\"y"},
        {"flag", "true"},     {"none", ""},
    };
    // With true, strings come unquoted, numbers as text (300000.0 as "300000", "dzid" with its
    // last digit intact), true as "true" and null as an empty string.
    for (const auto& [name, text] : cases)
        EXPECT_EQ(TMyFun::JsonGetValue(answer, QString::fromUtf8(name), true), QString::fromUtf8(text)) << name;
}

TEST(JsonAccess, MembersAsJson)
{
    // With false, a string keeps its quotes and escapes.
    EXPECT_EQ(TMyFun::JsonGetValue(answer, QStringLiteral("s"), false), QStringLiteral(R"("x\"y")"));
    EXPECT_EQ(TMyFun::JsonGetValue(answer, QStringLiteral("message"), false), QStringLiteral("\"发起挑战成功\""));
    // "data" comes back as JSON array text that can be parsed again and read with
    // JsonGetValueByObject.
    const QString data = TMyFun::JsonGetValue(answer, QStringLiteral("data"), false);
    EXPECT_EQ(
        TMyFun::JsonGetValueByObject(nlohmann::json::parse(data.toStdString()).at(0), QStringLiteral("senduser"), true),
        QStringLiteral("张三"));
    // For an object the true flag still gives its JSON text.
    EXPECT_EQ(TMyFun::JsonGetValue(answer, QStringLiteral("obj"), true), QStringLiteral(R"({"a":"b"})"));
}

TEST(JsonAccess, ParseFailures)
{
    // Empty text, non-JSON, an array, a bare string, a cut-off object and an HTML error page must
    // all raise JsonError.
    const char* bad[] = {"", "not json", "[1,2]", "\"ok\"", "{\"status\":", "<html>502</html>"};
    for (const char* body : bad)
        EXPECT_THROW(TMyFun::JsonGetValue(QString::fromUtf8(body), QStringLiteral("status"), true), JsonError) << body;
    EXPECT_THROW(TMyFun::JsonGetValue(answer, QStringLiteral("missing"), true), JsonError);
    EXPECT_THROW(TMyFun::JsonGetValue(answer, QStringLiteral("Status"), true), JsonError); // names are exact
    // JsonGetValueByObject needs an object; an array raises.
    EXPECT_THROW(TMyFun::JsonGetValueByObject(nlohmann::json::array(), QStringLiteral("a"), true), JsonError);
}

TEST(JsonEnvelope, ReadsMembersAndRejectsBadAnswers)
{
    const JsonEnvelope env(answer);
    EXPECT_EQ(env.text(QStringLiteral("status")), QStringLiteral("ok"));
    EXPECT_EQ(env.text(QStringLiteral("pktime")).toInt(), 300000);
    // The full value survives as text: 9007199254740993, not 9007199254740992.
    EXPECT_EQ(env.text(QStringLiteral("dzid")).toLongLong(), 9007199254740993LL);
    EXPECT_TRUE(env.has(QStringLiteral("data")));
    EXPECT_FALSE(env.has(QStringLiteral("count")));
    // member gives the parsed value; "data" is an array of one object.
    EXPECT_EQ(env.member(QStringLiteral("data")).size(), 1u);
    EXPECT_THROW(env.text(QStringLiteral("count")), JsonError);
    EXPECT_THROW(env.member(QStringLiteral("count")), JsonError);

    EXPECT_THROW(JsonEnvelope(QStringLiteral("[]")), JsonError);
    // Text after the object, like a non-object top level or empty text, is refused at
    // construction.
    EXPECT_THROW(JsonEnvelope(QStringLiteral("{\"status\":\"ok\"} trailing")), JsonError);
    EXPECT_THROW(JsonEnvelope{QString()}, JsonError);
}

TEST(JsonEnvelope, ObjectsAndArraysKeepTheirOrderAndRepeatedNames)
{
    const JsonEnvelope env(QStringLiteral(
        R"({"status":"ok","data":{ "1642":"甲", "1066":"乙", "1642":"丙" },"pktime":60000.0,"list":[1.50,{"b":1,"a":2}]})"));
    // text keeps the repeated name, the written member order and the number spelling "1.50", while
    // 60000.0 is still written "60000".
    EXPECT_EQ(env.text(QStringLiteral("data")), QStringLiteral(R"({"1642":"甲","1066":"乙","1642":"丙"})"));
    EXPECT_EQ(env.text(QStringLiteral("list")), QStringLiteral(R"([1.50,{"b":1,"a":2}])"));
    EXPECT_EQ(env.text(QStringLiteral("pktime")), QStringLiteral("60000"));
    // The parsed tree, as before: sorted, the repeated year's last value.
    EXPECT_EQ(env.member(QStringLiteral("data")).size(), 2u);
    // The parsed member holds two names, and "1642" has its last value.
    EXPECT_EQ(env.member(QStringLiteral("data")).at("1642"), "丙");

}

TEST(JsonEnvelope, NestingIsBounded)
{
    // A hostile answer nested deeper than a recursive writer's stack is unreadable, however
    // it is read; nesting up to the bound reads as before.
    const auto nested = [](std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    const auto body = [](const std::string& value) { return QString::fromStdString(R"({"message":)" + value + "}"); };
    const std::size_t limit = kelvra::json_bounded::kMaxDepth;
    // With the outermost object as one level, an array nested depth deep inside it is depth + 1
    // levels, so depth == kMaxDepth is already one over the bound.
    for (const std::size_t depth : {limit, std::size_t{100000}}) {
        SCOPED_TRACE(depth);
        // The outermost object is one level.
        EXPECT_THROW(JsonEnvelope{body(nested(depth))}, JsonError);
        EXPECT_THROW(TMyFun::JsonGetValue(body(nested(depth)), QStringLiteral("message"), true), JsonError);
        // Here one array holds depth nested objects: again depth + 1 levels.
        std::string inArray = "[";
        for (std::size_t i = 0; i < depth; ++i)
            inArray += R"({"a":)";
        inArray += "1" + std::string(depth, '}') + "]";
        EXPECT_THROW(kelvra::json_bounded::parse(inArray), nlohmann::json::parse_error);
        // With false, parse returns a discarded value instead of throwing.
        EXPECT_TRUE(kelvra::json_bounded::parse(inArray, false).is_discarded());
    }
    // limit - 1 brackets inside the object make exactly kMaxDepth levels, the deepest accepted;
    // both readers return that text unchanged.
    const std::string deepest = nested(limit - 1);
    EXPECT_EQ(JsonEnvelope(body(deepest)).text(QStringLiteral("message")).toStdString(), deepest);
    EXPECT_EQ(TMyFun::JsonGetValue(body(deepest), QStringLiteral("message"), false).toStdString(), deepest);
}

} // namespace
