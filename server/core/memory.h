#pragma once

#include <cstddef>

// How the server's heap gives memory back after a burst of large requests.
namespace kelvra::server::memory {

// Blocks of this size and more come straight from the system and go back to it when freed
// (the allocator would otherwise raise the bound after the first large free and keep later
// request bodies in its arenas).
inline constexpr std::size_t kDirectBlockBytes = 128 * 1024;
// A request of at least this many bytes is followed by a trim.
inline constexpr std::size_t kLargeRequestBytes = 64 * 1024;

// Sets the bound above for the whole process; called once at start.
void returnLargeBlocks();
// Gives the free memory at the tops of the allocator's arenas back to the system, at most
// a few times a second however many large requests end.
void trimAfterLargeRequest();

} // namespace kelvra::server::memory
