// Every discipline's reading of deciphered content, recall lists and answers. The first byte
// picks the discipline; the rest is cut at 0x00 bytes into the texts it reads (content,
// answer, ...).
#include <cstdint>
#include <exception>

#include <nlohmann/json.hpp>

#include "binary_codec.h"
#include "cards_codec.h"
#include "fuzz_input.h"
#include "heads_codec.h"
#include "history_codec.h"
#include "images_codec.h"
#include "json_bounded.h"
#include "numbers_codec.h"
#include "spoken_codec.h"
#include "words_codec.h"

namespace {

void numbers(const QString& content, const QString& answer, int columns)
{
    try {
        numbers_codec::Layout layout = numbers_codec::layoutContent(content, columns);
        numbers_codec::Grid cells = layout.shown;
        (void)numbers_codec::answerText(cells);
        numbers_codec::markAnswer(cells, layout.contentItems);
    } catch (const numbers_codec::LayoutError&) {
    }
    numbers_codec::Grid result = numbers_codec::resultGrid(answer, columns, numbers_codec::kMaxRows);
    numbers_codec::markResult(result, content, columns);
    for (const auto& row : result)
        for (const QString& cell : row)
            (void)numbers_codec::resultCellIsWrong(cell);
}

void spoken(const QString& content)
{
    try {
        const numbers_codec::Layout layout = spoken_codec::layoutContent(content);
        (void)spoken_codec::answerText(layout.shown, 300);
        spoken_codec::PlayCursor cursor;
        for (int tick = 0; tick < 64; ++tick)
            (void)spoken_codec::playbackTick(tick, layout.contentItems, cursor, spoken_codec::voicePrefix(0));
    } catch (const numbers_codec::LayoutError&) {
    }
}

void cards(const QString& content, const QString& answer)
{
    QStringList deck, given;
    try {
        deck = cards_codec::parseDeck(content);
    } catch (const cards_codec::DeckError&) {
    }
    try {
        given = cards_codec::parseAnswerSide(answer);
        (void)cards_codec::answerText(given);
    } catch (const std::exception&) {
    }
    for (qsizetype i = 0; i < given.size() && i < deck.size(); ++i)
        (void)cards_codec::isRight(given.at(i), deck.at(i));
    (void)cards_codec::cardName(content);
    cards_codec::KeyEntry keys;
    for (const QChar c : answer)
        (void)keys.feed(c);
}

void words(const QString& content, const QString& answer)
{
    const QStringList items = words_codec::splitWords(content);
    const QStringList given = answer.split(QLatin1Char('|'));
    for (int column = 0; column < 10; ++column) {
        for (int row = 0; row < 20; ++row) {
            try {
                (void)words_codec::resultCell(given, column, row);
            } catch (const std::out_of_range&) {
            }
        }
    }
    for (qsizetype i = 0; i < items.size() && i < given.size(); ++i) {
        (void)words_codec::markOf(words_codec::markAnswer(given.at(i), items.at(i)));
        (void)words_codec::resultMark(given.at(i), items.at(i));
    }
}

void history(const QString& content, const QString& recall, const QString& answer)
{
    QList<history_codec::Event> events;
    QStringList recallTexts;
    try {
        events = history_codec::parseContent(content);
    } catch (const std::exception&) {
    }
    try {
        recallTexts = history_codec::parseRecall(recall);
    } catch (const std::exception&) {
    }
    QStringList dates = answer.split(QLatin1Char('|'));
    dates.resize(recallTexts.size());
    (void)history_codec::answerText(dates);
    for (const QString& cell : history_codec::markYears(dates, recallTexts, events))
        (void)history_codec::markOf(cell);
    for (qsizetype i = 0; i < dates.size() && i < events.size(); ++i)
        (void)history_codec::joinYear(dates.at(i), events.at(i).year);
}

void heads(const std::string& list, const QString& given)
{
    const nlohmann::json parsed = kelvra::json_bounded::parse(list, false);
    if (parsed.is_discarded())
        return;
    try {
        const QStringList family = heads_codec::names(parsed);
        (void)heads_codec::answerText(given.split(QLatin1Char('|')), family);
    } catch (const std::exception&) {
    }
}

void images(const std::string& pictures, const QString& okanswer, const QString& answer)
{
    const QStringList correct = images_codec::splitOkAnswer(okanswer);
    const QStringList fields = images_codec::answerFields(answer);
    for (qsizetype i = 0; i < correct.size() && i < fields.size(); ++i) {
        (void)images_codec::markOf(fields.at(i), correct.at(i));
        (void)images_codec::resultText(fields.at(i), correct.at(i));
    }
    (void)images_codec::answerText(fields);
    const nlohmann::json parsed = kelvra::json_bounded::parse(pictures, false);
    if (parsed.is_discarded())
        return;
    try {
        (void)images_codec::decodePictures(parsed, 4, images_codec::kShownSize);
    } catch (const std::exception&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const auto p = fuzz::parts(fuzz::bytes(data + 1, size - 1), 3);
    const QString a = fuzz::text(p[0]), b = fuzz::text(p[1]), c = fuzz::text(p[2]);
    // The readers raise on unreadable input, as documented; the callers catch that.
    try {
        switch (data[0] % 8) {
        case 0:
            numbers(a, b, 40);
            break;
        case 1:
            numbers(a, b, binary_codec::kColumns);
            break;
        case 2:
            spoken(a);
            break;
        case 3:
            cards(a, b);
            break;
        case 4:
            words(a, b);
            break;
        case 5:
            history(a, b, c);
            break;
        case 6:
            heads(p[0], b);
            break;
        case 7:
            images(p[0], b, c);
            break;
        }
    } catch (const std::exception&) {
    }
    return 0;
}
