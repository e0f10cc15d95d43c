// Picture listing, archive extraction (with hostile archives) and Base64 JPEG decoding.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utility>
#include <vector>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <zip.h>

#include "data_cipher.h"
#include "server_access.h"
#include "test_jpeg.h"

namespace {

// An ASSERT in a void helper only leaves the helper; the calling test goes on with the failure
// recorded.
void touch(const QString& path, const QByteArray& content = "x")
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(content);
}

// Relative paths of every file below root, hidden and system ones included, sorted for comparison;
// directories themselves are not listed, and a root that does not exist gives an empty list.
QStringList filesBelow(const QString& root)
{
    QStringList found;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << QDir(root).relativeFilePath(it.next());
    found.sort();
    return found;
}

TEST(GetPictureName, AnyCaseJpgLowerCasedAppended)
{
    QTemporaryDir dir;
    touch(dir.filePath(QStringLiteral("A.JPG")));
    touch(dir.filePath(QStringLiteral("b.jpg")));
    touch(dir.filePath(QStringLiteral("c.Jpg")));
    touch(dir.filePath(QStringLiteral("d.png")));
    touch(dir.filePath(QStringLiteral("e.jpg.txt")));
    // Decoys: a PNG, a name that only contains ".jpg", a file named just "jpg" and a directory
    // named "folder.jpg" must not be listed.
    touch(dir.filePath(QStringLiteral("jpg")));
    QDir(dir.path()).mkdir(QStringLiteral("folder.jpg"));

    QStringList list{QStringLiteral("kept.jpg")};
    TMyFun::GetPictureName(dir.path() + QLatin1Char('/'), list);
    // One kept name plus three matches: A.JPG, b.jpg and c.Jpg are added lowercased as a.jpg,
    // b.jpg and c.jpg, in no checked order.
    ASSERT_EQ(list.size(), 4);
    EXPECT_EQ(list.first(), QStringLiteral("kept.jpg")); // not cleared
    QStringList added = list.mid(1);
    added.sort();
    EXPECT_EQ(added, (QStringList{"a.jpg", "b.jpg", "c.jpg"}));

    QStringList none;
    // A missing directory adds nothing and raises nothing.
    TMyFun::GetPictureName(dir.filePath(QStringLiteral("missing/")), none);
    EXPECT_TRUE(none.isEmpty());
}

// Builds a ZIP archive with libzip: (name, content) pairs; a name starting with "@" is a
// symbolic link entry whose content is the link target.
void makeZip(const QString& path, const std::vector<std::pair<std::string, std::string>>& entries)
{
    int error = 0;
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(za, nullptr);
    for (const auto& [rawName, content] : entries) {
        // rfind('@', 0) can only match at position 0, so only a leading '@' marks a link.
        const bool link = rawName.rfind('@', 0) == 0;
        const std::string name = link ? rawName.substr(1) : rawName;
        zip_int64_t index = -1;
        // A name ending in '/' becomes a directory entry and its content is ignored.
        if (!name.empty() && name.back() == '/') {
            index = zip_dir_add(za, name.c_str(), ZIP_FL_ENC_UTF_8);
        } else {
            // The last argument 0 tells libzip not to free the buffer; libzip reads it at
            // zip_close, so content must outlive the handle, which it does as it lives in entries.
            zip_source_t* src = zip_source_buffer(za, content.data(), content.size(), 0);
            ASSERT_NE(src, nullptr);
            index = zip_file_add(za, name.c_str(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        }
        ASSERT_GE(index, 0) << name << ": " << zip_strerror(za);
        // The Unix mode goes in the upper 16 bits of the external attributes; S_IFLNK marks the
        // entry as a symbolic link.
        if (link)
            zip_file_set_external_attributes(za, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                             static_cast<zip_uint32_t>(S_IFLNK | 0777) << 16);
    }
    ASSERT_EQ(zip_close(za), 0);
}

TEST(ZipToFile, ExtractsKeepingRelativePaths)
{
    QTemporaryDir dir;
    const QString zipPath = dir.filePath(QStringLiteral("cards.zip"));
    // Mixes a directory entry, a 100000-byte file that compresses well, a UTF-8 name in a
    // subdirectory and an empty file.
    makeZip(zipPath, {{"52PokerCPT/", ""},
                      {"52PokerCPT/s1.jpg", "spade ace"},
                      {"52PokerCPT/blank.jpg", std::string(100000, 'b')},
                      {"52PokerCPT/sub/红桃.txt", "heart"},
                      {"top.txt", ""}});
    // Neither the target nor its parent exists yet, so extraction has to create both.
    const QString target = dir.filePath(QStringLiteral("out/deeper"));
    // The placeholder lies outside target and must not appear in its listing.
    touch(dir.filePath(QStringLiteral("placeholder")));
    TMyFun::ZipToFile(zipPath, target);

    EXPECT_EQ(filesBelow(target),
              (QStringList{"52PokerCPT/blank.jpg", "52PokerCPT/s1.jpg", "52PokerCPT/sub/红桃.txt", "top.txt"}));
    QFile ace(target + QStringLiteral("/52PokerCPT/s1.jpg"));
    ASSERT_TRUE(ace.open(QIODevice::ReadOnly));
    EXPECT_EQ(ace.readAll(), QByteArray("spade ace"));
    EXPECT_EQ(QFileInfo(target + QStringLiteral("/52PokerCPT/blank.jpg")).size(), 100000);

    // Extracting again replaces the files.
    makeZip(zipPath, {{"top.txt", "new"}});
    TMyFun::ZipToFile(zipPath, target);
    QFile top(target + QStringLiteral("/top.txt"));
    ASSERT_TRUE(top.open(QIODevice::ReadOnly));
    EXPECT_EQ(top.readAll(), QByteArray("new"));
}

TEST(ZipToFile, RefusesWholeArchiveThatWouldEscape)
{
    // Each archive puts a harmless entry first and a path leaving the target second: a parent
    // step, a climb out through a subdirectory, an absolute path, a backslash parent step, a drive
    // letter, or a link to /etc followed by an entry written through it.
    const std::vector<std::pair<std::string, std::string>> hostile[] = {
        {{"good.jpg", "ok"}, {"../evil.txt", "pwned"}},
        {{"good.jpg", "ok"}, {"a/../../evil.txt", "pwned"}},
        {{"good.jpg", "ok"}, {"/tmp/kelvra-evil-absolute.txt", "pwned"}},
        {{"good.jpg", "ok"}, {"..\\evil.txt", "pwned"}},
        {{"good.jpg", "ok"}, {"C:/evil.txt", "pwned"}},
        {{"good.jpg", "ok"}, {"@link", "/etc"}, {"link/passwd", "pwned"}},
    };
    for (const auto& entries : hostile) {
        // Entry 1 is the offending name.
        SCOPED_TRACE(entries.at(1).first);
        QTemporaryDir dir;
        const QString zipPath = dir.filePath(QStringLiteral("hostile.zip"));
        makeZip(zipPath, entries);
        const QString target = dir.filePath(QStringLiteral("out"));
        EXPECT_THROW(TMyFun::ZipToFile(zipPath, target), FileError);
        // The harmless entry is checked too, so every entry must be judged before any is written.
        EXPECT_TRUE(filesBelow(target).isEmpty()); // not even the harmless entry
        // Nothing may land beside the target either, as "../evil.txt" would.
        EXPECT_EQ(filesBelow(dir.path()), QStringList{"hostile.zip"});
    }
    // The absolute-path case must not have written outside the temporary directory.
    EXPECT_FALSE(QFile::exists(QStringLiteral("/tmp/kelvra-evil-absolute.txt")));
}

// `zip` (bytes of a file libzip wrote) with the unpacked size of entry `name`, in its local and
// its central header, replaced by `size`: an archive that lies about what it unpacks to.
QByteArray declaringSize(QByteArray zip, const QByteArray& name, quint32 size)
{
    // For every header with this signature whose name at nameAt equals name, overwrites the four
    // bytes at sizeAt with size, least significant byte first: 1000 becomes E8 03 00 00.
    const auto patch = [&](const QByteArray& signature, int sizeAt, int nameAt) {
        // The next search starts at at + 4, past the signature just found.
        for (qsizetype at = zip.indexOf(signature); at >= 0; at = zip.indexOf(signature, at + 4))
            if (zip.mid(at + nameAt, name.size()) == name)
                for (int b = 0; b < 4; ++b)
                    zip[at + sizeAt + b] = char((size >> (8 * b)) & 0xff);
    };
    // Local file headers hold the unpacked size at offset 22 and the name at 30; central directory
    // headers hold them at 24 and 46.
    patch(QByteArray("PK\x03\x04", 4), 22, 30);
    patch(QByteArray("PK\x01\x02", 4), 24, 46);
    return zip;
}

// Zip bombs: an archive of a kilobyte or so must not unpack to megabytes, whatever it declares.
TEST(ZipToFile, RefusesArchivesUnpackingBeyondTheirBounds)
{
    // 300 one-byte entries: small in every way but their count.
    std::vector<std::pair<std::string, std::string>> manyEntries;
    for (int i = 0; i < 300; ++i)
        manyEntries.push_back({std::to_string(i) + ".jpg", "x"});
    // 3 << 20 bytes is 3 MiB; twelve such entries, each ending in a different byte, give about 36
    // MiB together.
    std::string noise(3 << 20, '\0');
    for (size_t i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 2654435761u) >> 13);
    std::vector<std::pair<std::string, std::string>> tooMuchTogether; // ~36 MiB that barely packs
    for (int i = 0; i < 12; ++i)
        tooMuchTogether.push_back({std::to_string(i) + ".jpg", noise + char(i)});
    // 48 << 20 zero bytes make a small archive; the harmless first entry shows that refusal comes
    // before anything is written.
    const std::vector<std::pair<std::string, std::string>> bomb = {{"good.jpg", "ok"},
                                                                   {"bomb.jpg", std::string(48 << 20, '\0')}};
    const struct
    {
        const char* what;
        std::vector<std::pair<std::string, std::string>> entries;
        bool lying; // "bomb.jpg" declares 1000 bytes unpacked
    } cases[] = {
        {"300 entries", manyEntries, false},
        {"entries together beyond the whole bound", tooMuchTogether, false},
        {"48 MiB of zeros declared", bomb, false},
        {"48 MiB of zeros declared as 1000 bytes", bomb, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString zipPath = dir.filePath(QStringLiteral("bomb.zip"));
        makeZip(zipPath, c.entries);
        // The patched bytes overwrite the same number of bytes from the start, so the file keeps
        // its length and only the declared size changes.
        if (c.lying) {
            QFile zip(zipPath);
            ASSERT_TRUE(zip.open(QIODevice::ReadWrite));
            const QByteArray lie = declaringSize(zip.readAll(), "bomb.jpg", 1000);
            zip.seek(0);
            zip.write(lie);
        }
        const QString target = dir.filePath(QStringLiteral("out"));
        // In the lying case the declared size passes any bound, so the bytes actually unpacked
        // must be counted.
        EXPECT_THROW(TMyFun::ZipToFile(zipPath, target), FileError);
        EXPECT_EQ(filesBelow(dir.path()), QStringList{"bomb.zip"}); // not even the harmless entry
    }
}

TEST(ZipToFile, UnreadableArchiveRaises)
{
    QTemporaryDir dir;
    // A missing archive and a file that is not a ZIP archive both raise FileError.
    EXPECT_THROW(TMyFun::ZipToFile(dir.filePath(QStringLiteral("missing.zip")), dir.path()), FileError);
    touch(dir.filePath(QStringLiteral("fake.zip")), "PK not really an archive");
    EXPECT_THROW(TMyFun::ZipToFile(dir.filePath(QStringLiteral("fake.zip")), dir.filePath(QStringLiteral("out"))),
                 FileError);
}

// A w x h JPEG of one colour, made with turbojpeg.
TEST(Base64Tojpg, DecodesPictureAndRejectsOtherBytes)
{
    // A 5 × 3 picture of colour (250, 128, 114).
    const std::string jpeg = test_jpeg::make(5, 3, 250, 128, 114);
    ASSERT_FALSE(jpeg.empty());
    QString text = QString::fromStdString(kelvra::cipher::base64Encode(jpeg));
    text.insert(10, QStringLiteral("\r\n")); // line breaks from the wire are skipped
    const QImage image = TMyFun::base64Tojpg(text);
    ASSERT_EQ(image.size(), QSize(5, 3));
    // JPEG is lossy, so each channel is compared within 4.
    const QColor c = image.pixelColor(2, 1);
    EXPECT_NEAR(c.red(), 250, 4);
    EXPECT_NEAR(c.green(), 128, 4);
    EXPECT_NEAR(c.blue(), 114, 4);

    // Empty text, Base64 of bytes that are not a JPEG, and a PNG signature followed by filler must
    // all raise FileError.
    const QString notJpeg[] = {QString(), QStringLiteral("aGVsbG8gd29ybGQ="),
                               QString::fromStdString(kelvra::cipher::base64Encode("\x89PNG\r\n\x1a\n0000"))};
    for (const QString& bad : notJpeg)
        EXPECT_THROW(TMyFun::base64Tojpg(bad), FileError) << bad.toStdString();
}

// libjpeg only warns when the data ends before the picture its header claims is filled, and
// would pad it out pixel by pixel: such a picture is refused as incomplete.
TEST(Base64Tojpg, RefusesPictureWhoseDataEndsEarly)
{
    // A 16 × 16 picture whose header is rewritten to claim 640 × 480, so its data runs out long
    // before that area is filled.
    const std::string forged = test_jpeg::claimingSize(test_jpeg::make(16, 16, 9, 9, 9), 640, 480);
    try {
        (void)TMyFun::base64Tojpg(QString::fromStdString(kelvra::cipher::base64Encode(forged)));
        FAIL() << "accepted";
    } catch (const PictureRefused& e) {
        // The refusal must carry the Incomplete reason, not some other one.
        EXPECT_EQ(e.reason(), PictureRefused::Reason::Incomplete) << e.what();
    }
}

} // namespace
