/*
 * Provides the shared defaults and the text formats for disciplines: content is enciphered and
 * answers are deciphered with the content key unless a discipline overrides this.
 */
#include "discipline.h"

#include "data_cipher.h"

#include <cstdio>

namespace kelvra::server {

nlohmann::json Discipline::wireContent(const std::string& content, const CipherKeys& keys) const
{
    return cipher::encipher(content, keys.content);
}

std::string Discipline::readAnswer(const std::string& data, const CipherKeys& keys) const
{
    return cipher::decipher(data, keys.content);
}

std::string rateText(int right, int total)
{
    char text[32];
    // A zero total gives "0.00%" instead of dividing by zero; 171 right out of 200 gives "85.50%".
    std::snprintf(text, sizeof text, "%.2f%%", total > 0 ? 100.0 * right / total : 0.0);
    return text;
}

std::string memoriseTimeText(int ms)
{
    char text[32];
    // Hundredths are cut, not rounded: 83257 ms gives "83.25秒".
    std::snprintf(text, sizeof text, "%d.%02d秒", ms / 1000, (ms % 1000) / 10);
    return text;
}

std::string scoreText(double score)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", score);
    return text;
}

} // namespace kelvra::server
