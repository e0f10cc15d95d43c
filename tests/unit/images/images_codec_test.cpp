// The client's images rules: the answer text, the "okanswer" split, the marks of both windows
// and the refusal of short, broken, forged or oversized picture lists.

#include "images_codec.h"

#include <nlohmann/json.hpp>

#include "data_cipher.h"
#include "test_jpeg.h"

#include <gtest/gtest.h>

using namespace images_codec;

TEST(ImagesCodec, AnswerTextSendsZeroForEmptyEdits)
{
    // A hundred edits. Index 2 holds one space, and index 5 onward are empty.
    QStringList edits(100);
    edits[0] = QStringLiteral("3");
    edits[1] = QStringLiteral("1");
    edits[2] = QStringLiteral(" ");
    edits[3] = QStringLiteral("5");
    edits[4] = QStringLiteral("2");
    const QString text = answerText(edits);
    // Empty and blank edits both go out as 0. A hundred items are joined by 99 bars.
    EXPECT_TRUE(text.startsWith(QStringLiteral("3|1|0|5|2|0|")));
    EXPECT_EQ(text.split('|').size(), 100);
    EXPECT_EQ(text.count('|'), 99);
}

TEST(ImagesCodec, OkAnswerDropsQuotesAndSplits)
{
    // The okanswer arrives with surrounding quotes, which are stripped before splitting on '|'.
    EXPECT_EQ(splitOkAnswer(QStringLiteral("\"2|5|1\"")), (QStringList{"2", "5", "1"}));
}

TEST(ImagesCodec, Marks)
{
    const struct
    {
        const char* typed;
        const char* correct;
        Mark mark;
        const char* result; // the result window's text for the same field
    } cases[] = {
        {"3", "3", Mark::Right, "3"},
        {"2", "4", Mark::Wrong, "2(4)"},
        {"", "4", Mark::None, "(4)"},
        {" ", "1", Mark::None, "(1)"},
    };
    // Each pair is checked in both windows. Right shows the typed digit, wrong shows
    // typed(correct), and empty or blank shows (correct) with no mark.
    for (const auto& c : cases) {
        EXPECT_EQ(markOf(c.typed, c.correct), c.mark) << c.typed;
        EXPECT_EQ(resultText(c.typed, c.correct), QString::fromUtf8(c.result)) << c.typed;
    }
    // answerFields undoes the zero placeholder, so a 0 becomes an empty field.
    EXPECT_EQ(answerFields(QStringLiteral("0|3|0")), (QStringList{"", "3", ""}));
}

TEST(ImagesCodec, RefusesShortOrBrokenPictureLists)
{
    nlohmann::json images = nlohmann::json::array();
    // 99 copies of one Base64 string that is not a JPEG.
    for (int k = 0; k < 99; ++k)
        images.push_back("bm90IGEganBlZw==");
    try {
        // The count is checked before decoding, so expecting 100 is refused with the count
        // message.
        decodePictures(images, 100, kShownSize);
        FAIL() << "99 pictures accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(QString::fromStdString(e.what()), QStringLiteral("图片数据不完整：应有100张图片，收到99张。"));
    }
    try {
        // Expecting 3 of the 99 entries passes the count check, so the refusal comes from decoding
        // the first picture.
        decodePictures(images, 3, kShownSize);
        FAIL() << "a broken picture accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(QString::fromStdString(e.what()), QStringLiteral("第1张图片无法解码。"));
    }
}

namespace {

std::string base64(const std::string& bytes)
{
    return kelvra::cipher::base64Encode(bytes);
}

} // namespace

// A header may claim any size: the pictures kept stay within twice the place they are shown in,
// and a picture whose data ends before the size it claims is refused, not padded out.
TEST(ImagesCodec, PicturesAreBoundByThePlaceTheyAreShownIn)
{
    // A small whole JPEG filled with the colour the centre-pixel checks expect. It goes first and
    // third, and each case's picture goes second, so every refusal names picture 2.
    const std::string small = test_jpeg::make(16, 16, 200, 40, 40);
    const struct
    {
        const char* what;
        std::string picture;
        QString refusal; // empty: accepted
        QSize size;
    } cases[] = {
        {"a picture smaller than its place", test_jpeg::make(70, 60, 200, 40, 40), {}, QSize(70, 60)},
        {"a large whole picture", test_jpeg::make(1200, 800, 200, 40, 40), {}, QSize(180, 120)},
        {"8192x8192 claimed by 16x16 data",
         test_jpeg::claimingSize(small, 8192, 8192),
         QStringLiteral("图片数据不完整：第2张图片的尺寸超出显示范围。"),
         {}},
        {"400x400 claimed by 16x16 data",
         test_jpeg::claimingSize(small, 400, 400),
         QStringLiteral("图片数据不完整：第2张图片的数据提前结束。"),
         {}},
        {"a picture cut in half",
         [] {
             // Half of a whole JPEG: a valid header followed by cut-off data.
             const std::string whole = test_jpeg::make(300, 300, 200, 40, 40);
             return whole.substr(0, whole.size() / 2);
         }(),
         QStringLiteral("图片数据不完整：第2张图片的数据提前结束。"),
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.picture.empty());
        const nlohmann::json images = {base64(small), base64(c.picture), base64(small)};
        try {
            // An accepted case must expect acceptance and yield three pictures, with picture 2 at
            // the expected size. A tolerance of 8 on the centre pixel allows for JPEG loss and
            // scaling.
            const QList<QImage> pictures = decodePictures(images, 3, kShownSize);
            EXPECT_TRUE(c.refusal.isEmpty()) << "accepted";
            ASSERT_EQ(pictures.size(), 3);
            EXPECT_EQ(pictures[1].size(), c.size);
            const QColor middle = pictures[1].pixelColor(c.size.width() / 2, c.size.height() / 2);
            EXPECT_NEAR(middle.red(), 200, 8);
            EXPECT_NEAR(middle.green(), 40, 8);
        } catch (const std::runtime_error& e) {
            // A refused case must give exactly the expected message. A case meant to be accepted
            // has an empty refusal, so a throw fails here too.
            EXPECT_EQ(QString::fromStdString(e.what()), c.refusal);
        }
    }
}
