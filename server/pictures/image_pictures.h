#pragma once

#include <cstdint>
#include <string>

namespace kelvra::server::pictures {

// The pictures of the images disciplines, 90×78 JPEG, drawn on the shared canvas. A picture
// is fully described by its seed, so a challenge stores seeds and draws again when sending.
inline constexpr int kImageWidth = 90;
inline constexpr int kImageHeight = 78;

// The number of object kinds a concrete picture can show (house, tree, cup ...).
inline constexpr int kConcreteKinds = 14;

// A recognisable object: the seed's low byte modulo kConcreteKinds picks the kind, the rest
// its colours and background.
std::string concreteJpeg(std::uint32_t seed);
// Random overlapping shapes with stripes, dots and gradients.
std::string abstractJpeg(std::uint32_t seed);

} // namespace kelvra::server::pictures
