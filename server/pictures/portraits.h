#pragma once

#include <cstdint>
#include <string>

namespace kelvra::server::pictures {

// The synthetic portraits of names and faces, 120×120 JPEG, drawn on the shared canvas: face
// shape, skin tone, hair style and colour, eyes, brows, glasses, beard and clothing all come
// from the seed, so a challenge stores seeds. No photograph is involved.
inline constexpr int kPortraitSize = 120;

std::string portraitJpeg(std::uint32_t seed);

} // namespace kelvra::server::pictures
