/*
 * Accepts only '0', '1' and character code 8 (Backspace) as answer-grid keys.
 */
#include "binary_codec.h"

namespace binary_codec {

bool acceptsKey(QChar ch)
{
    return ch == QLatin1Char('0') || ch == QLatin1Char('1') || ch == QChar(8);
}

} // namespace binary_codec
