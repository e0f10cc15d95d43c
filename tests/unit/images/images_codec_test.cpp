// The client's images rules: the answer text, the "okanswer" split, the marks of both windows
// and the refusal of short or broken picture lists.

#include "images_codec.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

using namespace images_codec;

TEST(ImagesCodec, AnswerTextSendsZeroForEmptyEdits)
{
    QStringList edits(100);
    edits[0] = QStringLiteral("3");
    edits[1] = QStringLiteral("1");
    edits[2] = QStringLiteral(" ");
    edits[3] = QStringLiteral("5");
    edits[4] = QStringLiteral("2");
    const QString text = answerText(edits);
    EXPECT_TRUE(text.startsWith(QStringLiteral("3|1|0|5|2|0|")));
    EXPECT_EQ(text.split('|').size(), 100);
    EXPECT_EQ(text.count('|'), 99);
}

TEST(ImagesCodec, OkAnswerDropsQuotesAndSplits)
{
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
    for (const auto& c : cases) {
        EXPECT_EQ(markOf(c.typed, c.correct), c.mark) << c.typed;
        EXPECT_EQ(resultText(c.typed, c.correct), QString::fromUtf8(c.result)) << c.typed;
    }
    EXPECT_EQ(answerFields(QStringLiteral("0|3|0")), (QStringList{"", "3", ""}));
}

TEST(ImagesCodec, RefusesShortOrBrokenPictureLists)
{
    nlohmann::json images = nlohmann::json::array();
    for (int k = 0; k < 99; ++k)
        images.push_back("bm90IGEganBlZw==");
    try {
        decodePictures(images, 100);
        FAIL() << "99 pictures accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(QString::fromStdString(e.what()), QStringLiteral("图片数据不完整：应有100张图片，收到99张。"));
    }
    try {
        decodePictures(images, 3);
        FAIL() << "a broken picture accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(QString::fromStdString(e.what()), QStringLiteral("第1张图片无法解码。"));
    }
}
