#include "memory.h"

#include <atomic>
#include <chrono>

#include <malloc.h>

namespace kelvra::server::memory {

void returnLargeBlocks()
{
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(kDirectBlockBytes));
}

void trimAfterLargeRequest()
{
    using Clock = std::chrono::steady_clock;
    static std::atomic<Clock::rep> last{0};
    const Clock::rep now = Clock::now().time_since_epoch().count();
    Clock::rep before = last.load();
    const auto gap = std::chrono::duration_cast<Clock::duration>(std::chrono::milliseconds(200)).count();
    if (now - before < gap || !last.compare_exchange_strong(before, now))
        return;
    malloc_trim(0);
}

} // namespace kelvra::server::memory
