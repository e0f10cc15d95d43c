// Names as registration and login take them: one normal form, nothing that hides or turns
// text, no blanks at the ends.
#include "accounts/account_service.h"
#include "practice/practice_opponent.h"
#include "store/database.h"
#include "test_database.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

using namespace kelvra::server;

namespace {

TEST(AccountNames, LookAlikesOfAnotherNameAreRefusedOrFolded)
{
    // The practice opponent's reserved name is the base for the look-alikes, so any invisible or
    // direction character that slipped through would yield a name that displays like it.
    const std::string opponent = PracticeOpponent::kUserName;
    struct Case
    {
        const char* what;
        std::string given;
        std::string normal; // empty: refused
    };
    const Case cases[] = {
        {"plain", "alice", "alice"},
        {"inner blank", "li ming", "li ming"},
        {"chinese", "张三", "张三"},
        {"full-width letters", "ａｌｉｃｅ", "alice"},
        {"zero-width space", opponent + "\u200B", ""},
        {"zero-width joiner inside", "ali\u200Dce", ""},
        {"trailing no-break spaces", opponent + "\u00A0\u00A0", ""},
        {"leading ideographic space", "\u3000" + opponent, ""},
        {"right-to-left override", "\u202E" + opponent, ""},
        {"left-to-right mark", opponent + "\u200E", ""},
        {"hangul filler", opponent + "\u3164", ""},
        {"byte order mark", "\uFEFFalice", ""},
        {"private use", "alice\uE000", ""},
        {"tab", "ali\tce", ""},
        {"invalid utf-8", "ali\xC3", ""},
        {"braille blank inside", "a\u2800b", ""},
        {"ogham space inside", "a\u1680b", ""},
        {"cyrillic a among latin", "\u0430lice", ""},
        {"greek omicron among latin", "b\u03BFb", ""},
        {"arabic digits after latin", "abc\u0661\u0662", ""},
        {"chinese with latin and digits", "张三abc12", "张三abc12"},
        {"japanese", "たなか田中", "たなか田中"},
        {"all cyrillic", "\u0430\u043B\u0438\u0441\u0430", "\u0430\u043B\u0438\u0441\u0430"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // As registration does, the given name is normalised first and checkNewName judges the
        // normal form. For example, full-width "ａｌｉｃｅ" must normalise to plain "alice" and then
        // pass.
        const std::string normal = AccountService::normalName(c.given);
        const std::string problem = AccountService::checkNewName(normal);
        if (c.normal.empty()) {
            // On refusal, the normal form is printed to show what was checked.
            EXPECT_FALSE(problem.empty()) << normal;
        } else {
            EXPECT_EQ(problem, "");
            EXPECT_EQ(normal, c.normal);
        }
    }
}

TEST(AccountNames, RegistrationAndLoginUseTheNormalForm)
{
    std::random_device random;
    // A random suffix gives each run its own folder in the shared temporary directory.
    const auto dir = std::filesystem::temp_directory_path() / ("kelvra-names-" + std::to_string(random()));
    std::filesystem::create_directories(dir);
    {
        // These objects live in an inner block, so the service and database are destroyed, closing
        // the file, before the folder is removed.
        const TestDatabase database((dir / "names.db").string());
        const std::unique_ptr<Database> db = openDatabase(database.address());
        AccountService accounts(*db);
        ASSERT_TRUE(accounts.create("alice", "secret123").ok);
        // The full-width name normalises to the already registered "alice", so it is refused as a
        // duplicate.
        const auto twin = accounts.create("ａｌｉｃｅ", "secret123");
        EXPECT_FALSE(twin.ok);
        EXPECT_EQ(twin.message, "用户名已存在");
        EXPECT_FALSE(accounts.create(PracticeOpponent::kUserName + std::string("\u200B"), "secret123").ok);

        // Names that pass for one already there: the practice opponent's, a registered one, or
        // one an older server wrote (given its key when the accounts are opened).
        ASSERT_TRUE(db->createUser("bob", "s", "h", 1, 0));
        // This second service is built after bob was written straight to the database, bypassing
        // create, and it is the one asked about bob's look-alikes.
        AccountService reopened(*db);
        const struct
        {
            const char* given;
            const char* message;
        } lookAlikes[] = {
            {"陪練", "该用户名已被保留"},
            {"陪 练", "该用户名已被保留"},
            {"Alice", "用户名与已有用户名过于相似"},
            {"ali ce", "用户名与已有用户名过于相似"},
            {"B0B", "用户名与已有用户名过于相似"},
            {"\u0430lice", "用户名不能混用容易相互混淆的文字"},
            {"a\u2800b", "用户名不能包含不可见字符或文字方向控制字符"},
        };
        for (const auto& c : lookAlikes) {
            SCOPED_TRACE(c.given);
            // Each look-alike is checked against its exact refusal message.
            EXPECT_EQ(reopened.create(c.given, "secret123").message, c.message);
        }
        EXPECT_TRUE(reopened.create("张三", "secret123").ok);
        // Once "张三" is registered, its traditional form "張三" is refused as too similar.
        EXPECT_EQ(reopened.create("張三", "secret123").message, "用户名与已有用户名过于相似");
        // A longer name that only starts like "alice" is accepted.
        EXPECT_TRUE(reopened.create("alicia", "secret123").ok);

        // Login normalises too, so the full-width spelling finds alice's account, while a trailing
        // zero-width space yields no user id.
        const auto login = accounts.login("ａｌｉｃｅ", "secret123", "10.0.0.1");
        EXPECT_TRUE(login.userId);
        EXPECT_FALSE(accounts.login("alice\u200B", "secret123", "10.0.0.1").userId);
    }
    // Removal runs only after the block above has closed everything inside the folder.
    std::filesystem::remove_all(dir);
}

} // namespace
