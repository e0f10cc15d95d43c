#pragma once

#include <string>
#include <vector>

namespace kelvra::server::cards {

// Card codes: suit * 100 + rank, suits 1 spades, 2 hearts, 3 clubs, 4 diamonds, ranks 1 (ace)
// to 13 (king). All three digits long, so sorting the picture names sorts the deck.
std::vector<int> deckCodes();

// One card face (or the back for code 0) as a JPEG file.
std::string cardPicture(int code);

// "52PokerCPT.zip": "<code>.jpg" for the 52 faces and "blank.jpg", drawn once and kept.
const std::string& cardArchive();

} // namespace kelvra::server::cards
