/*
 * Invents fictional historical events by filling randomly chosen sentence templates with randomly
 * chosen words from one of two fixed vocabularies: English for "en" and Chinese for any other
 * language code. invent draws one sentence per event and throws away any sentence it has already
 * produced, until it has the requested number; it draws a year only for accepted sentences. fill
 * does the substitution. It picks one template, then fixes two distinct places before scanning it,
 * so every {L} and every {M} in one sentence name the same place. It draws a fresh word for each
 * other placeholder. All randomness comes from the caller's generator, so the same seed and calls
 * give the same events.
 */
#include "history_events.h"

#include <set>

namespace kelvra::server::history_events {
namespace {

using Words = std::vector<std::string>;

// Word pools for one language. Every pool must be non-empty because pick draws an index in [0,
// size - 1], and places needs at least two different names for fill to finish.
struct Vocabulary
{
    Words templates; // {P} person, {L} place, {M} a second place, {T} thing, {A} quality,
                     // {B} building, {F} festivity, {R} rank
    Words people, places, things, qualities, buildings, festivities, ranks;
};

// Built once on the first call as a function-local static and shared by every later call; pick
// returns references into it that stay valid for the program's life.
const Vocabulary& english()
{
    static const Vocabulary v{
        {"{P} of {L} invents the {T}", "{P} finds the {A} {T} near {L}", "{L} and {M} sign the Treaty of the {A} {T}",
         "The {A} storm destroys the {T} of {L}", "The people of {L} finish the {A} {B}", "{L} holds its first {F}",
         "{P} sails from {L} to {M}", "{P} becomes the first {R} of {L}", "{L} trades its {T} for the {B} of {M}",
         "The {A} {B} of {L} burns down", "{P} opens the {B} of {M}", "{M} wins the {F} of {L}"},
        {"Queen Elspeth", "Admiral Corvin", "the monk Tobiah", "Duke Aurel", "the weaver Mira", "Captain Isolde",
         "the scholar Berin", "Lady Fenwick", "the smith Orrin", "Prince Kasimir", "the painter Sela", "Bishop Anselm",
         "the miller Godric", "Countess Ilva", "the healer Maren", "Baron Ulric"},
        {"Valdoria", "Brennmark",    "Oskaria", "Tirnwall",     "Quessa",  "Morvenholt", "Zelthar",
         "Ambrisia", "Calderon Bay", "Feldrun", "Hollowmere",   "Istavel", "Jorvane",    "Kestrel Isle",
         "Lunaria",  "Norhaven",     "Rhovan",  "Sarnath Vale", "Ulmeria", "Wendmoor"},
        {"bell", "compass", "printing wheel", "glass lantern", "silver bridge", "stone calendar", "clockwork bird",
         "paper kite", "iron plough", "water mill", "copper mirror", "sky map", "wind organ", "salt road"},
        {"golden", "silent", "crimson", "hidden", "great", "frozen", "ancient", "lost", "northern", "painted",
         "floating", "twin"},
        {"library", "lighthouse", "observatory", "harbour", "university", "cathedral", "canal", "tower", "market hall",
         "city wall"},
        {"chess tournament", "grape harvest festival", "census", "balloon race", "lantern parade", "trade fair",
         "poetry contest", "horse race", "snow carnival", "boat regatta"},
        {"chancellor", "mayor", "astronomer", "governor of the seas", "keeper of books", "master of bridges",
         "royal cartographer", "judge"}};
    return v;
}

// The Chinese templates put placeholders next to other text with no spaces. The bytes of
// multi-byte UTF-8 characters are all 0x80 or above, so fill's byte scan never mistakes them for
// '{' or '}'.
const Vocabulary& chinese()
{
    static const Vocabulary v{
        {"{L}的{P}发明了{T}", "{P}在{L}附近发现{A}{T}", "{L}与{M}签订{A}{T}条约", "一场{A}风暴摧毁了{L}的{T}",
         "{L}人民建成{A}{B}", "{L}举办首届{F}", "{P}从{L}航行到{M}", "{P}成为{L}的第一位{R}", "{L}用{T}换取{M}的{B}",
         "{L}的{A}{B}毁于大火", "{P}为{M}的{B}揭幕", "{M}在{L}的{F}上夺冠"},
        {"女王艾尔斯佩", "海军上将科尔文", "修士托比亚", "公爵奥雷尔", "织女米拉", "船长伊索德", "学者贝林",
         "芬威克夫人", "铁匠奥林", "王子卡西米尔", "画师塞拉", "主教安塞姆", "磨坊主戈德里", "伯爵夫人伊尔娃",
         "医师玛伦", "男爵乌尔里克"},
        {"瓦多利亚",   "布伦马克", "奥斯卡里", "蒂恩沃尔", "奎萨城",     "莫文霍特", "泽尔塔",
         "安布里西亚", "卡德隆湾", "费尔德伦", "霍洛米尔", "伊斯塔维",   "乔尔万",   "凯斯特岛",
         "卢纳里亚",   "诺黑文",   "罗万谷",   "萨尔纳特", "乌尔梅里亚", "温德莫尔"},
        {"铜钟", "罗盘", "印刷轮", "玻璃灯笼", "银桥", "石历", "机械鸟", "纸风筝", "铁犁", "水磨", "铜镜", "星图",
         "风琴", "盐道"},
        {"金色的", "寂静的", "深红的", "隐秘的", "伟大的", "冰封的", "古老的", "失落的", "北方的", "彩绘的", "漂浮的",
         "双子"},
        {"图书馆", "灯塔", "天文台", "港口", "大学", "大教堂", "运河", "高塔", "集市大厅", "城墙"},
        {"象棋大赛", "葡萄丰收节", "人口普查", "热气球比赛", "花灯游行", "贸易集市", "诗歌大会", "赛马会", "冰雪狂欢节",
         "龙舟赛"},
        {"大法官", "市长", "天文官", "航海总督", "图书馆长", "桥梁总管", "皇家制图师", "法官"}};
    return v;
}

// Uniform over every index of the list. The returned reference points into the vocabulary, not a
// copy.
const std::string& pick(const Words& words, std::mt19937_64& rng)
{
    std::uniform_int_distribution<size_t> index(0, words.size() - 1);
    return words[index(rng)];
}

std::string fill(const Vocabulary& v, std::mt19937_64& rng)
{
    const std::string& pattern = pick(v.templates, rng);
    // Both places are drawn for every template, even ones without {M}, so each sentence consumes
    // the same place draws before its other words.
    const std::string place = pick(v.places, rng);
    std::string other = pick(v.places, rng);
    // Redrawn until the two differ, so "{L} and {M} sign the Treaty..." never names one place
    // twice.
    while (other == place)
        other = pick(v.places, rng);
    std::string text;
    for (size_t i = 0; i < pattern.size(); ++i) {
        // A placeholder is exactly three bytes: '{', one letter, '}'. The bound check keeps the
        // look-ahead inside the string, so a trailing "{P" is copied byte by byte.
        if (pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 2] == '}') {
            switch (pattern[i + 1]) {
            case 'P':
                text += pick(v.people, rng);
                break;
            case 'L':
                text += place;
                break;
            case 'M':
                text += other;
                break;
            case 'T':
                text += pick(v.things, rng);
                break;
            case 'A':
                text += pick(v.qualities, rng);
                break;
            case 'B':
                text += pick(v.buildings, rng);
                break;
            case 'F':
                text += pick(v.festivities, rng);
                break;
            case 'R':
                text += pick(v.ranks, rng);
                break;
            default:
                // An unknown letter copies the three bytes through unchanged.
                text += pattern.substr(i, 3);
                break;
            }
            // Skips the letter and the closing brace; the loop's ++i then moves past the
            // placeholder.
            i += 2;
        } else {
            text += pattern[i];
        }
    }
    return text;
}

} // namespace

// Loops until count distinct texts exist, so count must not exceed the number of distinct
// sentences the vocabulary can form. A count of zero or less returns an empty list. Only the exact
// string "en" selects English.
std::vector<Event> invent(int count, const std::string& lang, std::mt19937_64& rng)
{
    const Vocabulary& v = lang == "en" ? english() : chinese();
    // Inclusive on both ends, so 1000 and 2099 can both appear.
    std::uniform_int_distribution<int> year(kFirstYear, kLastYear);
    std::set<std::string> seen;
    std::vector<Event> events;
    while (static_cast<int>(events.size()) < count) {
        std::string text = fill(v, rng);
        if (!seen.insert(text).second)
            continue; // the marking finds an event by its text: every text once
        // The year is drawn only after the text is accepted, so a rejected duplicate uses no year
        // draw.
        events.push_back({std::to_string(year(rng)), std::move(text)});
    }
    return events;
}

} // namespace kelvra::server::history_events
