#include "platform/async/off_the_loop.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace brix::async {

void tuneAllocatorForWorkers()
{
#if defined(__GLIBC__)
    // A worker that frees a large reply's records fills the allocator's fast bins with
    // millions of small blocks, and its next larger request merges them all with the
    // arena locked: a third of a second for 100,000 invoices, during which the loop waits
    // on that lock at its next allocation. Without fast bins small blocks go through the
    // per-thread cache and the ordinary bins, and nothing is merged in one go.
    mallopt(M_MXFAST, 0);
    // Each worker thread otherwise gets an allocator arena of its own, and what one frees
    // (a page of a long search, once read) is not reused by the next page read on another
    // worker: a year of invoices in pages of 20,000 held half again as much at its peak.
    mallopt(M_ARENA_MAX, 2);
#endif
}

}  // namespace brix::async
