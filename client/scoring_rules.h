#pragma once

#include <string>

// How each discipline scores a duel, in the words the players read: the server's ranking pages
// and the client's result windows show the same text.
namespace scoring_rules {

inline constexpr const char* kNumbers = "随机数字按每行40个数字记分：全对得40分，错一个（含漏填）得20分，错两个及以上不得"
                                        "分；最后不满40个的一行每对一个得1分。";
inline constexpr const char* kBinary = "二进制数字按每行30个数字记分：全对得30分，错一个（含漏填）得15分，错两个及以上不"
                                       "得分；最后不满30个的一行每对一个得1分。";
inline constexpr const char* kSpoken = "听记数字每秒读一个：从第一个数字起，到第一个错误（含漏填）为止，每对一个得1分。";
inline constexpr const char* kCards =
    "快速扑克记一副52张牌：从第一张起，到第一个错误（含空位）为止，每对一张得1分；两人都整副全对时，记忆用时短者胜。";
inline constexpr const char* kWords = "随机词汇共100个，按答题表的5列记分，每列20个：全对得20分，错一个（含漏填）得10分，"
                                      "错两个及以上不得分；不满20个的一列每对一个得1分。";
inline constexpr const char* kHistory =
    "虚拟历史每局40个虚构事件：每个正确年份得1分，每个错误年份扣0.5分，未填不得分也不扣分。";
inline constexpr const char* kHeads = "人名头像每局30个头像：每个正确的名得1分，每个正确的姓得1分，错误或未填不得分。";

// The images rule, after the discipline's name ("具象图形", "抽象图形").
inline std::string images(const std::string& name)
{
    return name + "每局100张图片，每行5张：整行全对得5分，行内有错或漏填扣1分，整行未填不得分。";
}

} // namespace scoring_rules
