// The settings file: defaults, round trip in UTF-8, and the program-wide copy.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "client_settings.h"

namespace {

TEST(ClientSettings, MissingFileGivesDefaultsAndSavedValuesComeBack)
{
    QTemporaryDir dir;
    // The file sits in a subdirectory that does not exist yet, so the save at 24 must create that
    // directory before writing.
    const QString path = dir.filePath(QStringLiteral("sub/kelvra.ini"));
    // Loading a path with no file gives the built-in values. The three checks pin them, so a
    // changed default shows up here.
    const ClientSettings defaults = ClientSettings::load(path);
    EXPECT_EQ(defaults.contentKey, QStringLiteral("qmtrvlwkexbpdnhcf"));
    EXPECT_EQ(defaults.cardKey, QStringLiteral("qmtrvlwkexbpdnhcfsguo"));
    EXPECT_EQ(defaults.defaultLang, QStringLiteral("cn"));

    // A default-constructed object with two fields changed. webBase keeps its default, and the
    // check at 28 shows that untouched defaults also survive the save and load.
    ClientSettings s;
    s.serverBase = QStringLiteral("http://192.168.1.9:9000");
    s.supportCaption = QStringLiteral("联系我们");
    ASSERT_TRUE(s.save(path));
    const ClientSettings back = ClientSettings::load(path);
    EXPECT_EQ(back.serverBase, s.serverBase);
    EXPECT_EQ(back.supportCaption, QStringLiteral("联系我们"));
    EXPECT_EQ(back.webBase, s.webBase);

    // Reads the raw bytes. The caption must be stored as UTF-8 text in the file, which an escaped
    // form would not satisfy even though it would load back equal.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains(QStringLiteral("联系我们").toUtf8()));
}

TEST(ClientSettings, PartialFileKeepsOtherDefaults)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kelvra.ini"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Only the server section is written, so every other key is absent from the file.
    file.write("[server]\nbase=http://h:1\n");
    file.close();
    const ClientSettings s = ClientSettings::load(path);
    EXPECT_EQ(s.serverBase, QStringLiteral("http://h:1"));
    // An absent key takes the value a default-constructed object holds. Comparing against the
    // constructor keeps the test independent of the literal.
    EXPECT_EQ(s.contentKey, ClientSettings().contentKey);
}

// The support link follows the web site unless the player set one; only the player's own
// link is written back (an earlier version's fixed default counts as not set).
TEST(ClientSettings, SupportLinkFollowsTheWebSiteUnlessSet)
{
    // One row per file: the address supportAddress() must give, and whether save writes a link=
    // line back.
    struct Case
    {
        const char* file;
        QString address;
        bool linkWritten;
    };
    // Without a link, the address is the web base plus "news", and a trailing slash is not
    // doubled. The second row's link counts as unset, so it also follows the web base. Only the
    // third row's link is kept.
    const Case cases[] = {
        {"[web]\nbase=http://example.org:9000/\n", QStringLiteral("http://example.org:9000/news"), false},
        {"[web]\nbase=http://h:1\n[support]\nlink=http://127.0.0.1:18080/news\n", QStringLiteral("http://h:1/news"),
         false},
        {"[web]\nbase=http://h:1\n[support]\nlink=https://help.example/chat\n",
         QStringLiteral("https://help.example/chat"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("kelvra.ini"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.file);
        file.close();
        const ClientSettings s = ClientSettings::load(path);
        EXPECT_EQ(s.supportAddress(), c.address);
        // Saving what was loaded must not turn a derived address into a stored link.
        ASSERT_TRUE(s.save(path));
        // Reopens the QFile that was closed at 72, this time to read what save wrote.
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray written = file.readAll();
        file.close();
        EXPECT_EQ(written.contains("link="), c.linkWritten) << written.toStdString();
        // Reloading the saved file gives the same address, so leaving out the derived link loses
        // nothing.
        EXPECT_EQ(ClientSettings::load(path).supportAddress(), c.address);
    }
    // Defaults saved on a first run carry no link either.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kelvra.ini"));
    ASSERT_TRUE(ClientSettings().save(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("link="));
}

TEST(ClientSettings, CurrentIsOneReplaceableCopy)
{
    // current() hands out a reference to one program-wide object. A copy is kept so the original
    // can be restored at 100 for later tests.
    ClientSettings& first = ClientSettings::current();
    const ClientSettings saved = first;
    ClientSettings replaced;
    replaced.defaultLang = QStringLiteral("en");
    // Assigning through the returned reference replaces the contents in place. The address check
    // at 98 shows that no new object is made.
    ClientSettings::current() = replaced;
    EXPECT_EQ(&ClientSettings::current(), &first);
    EXPECT_EQ(ClientSettings::current().defaultLang, QStringLiteral("en"));
    ClientSettings::current() = saved;
}

} // namespace
