#include "platform/rtl/Stack.h"

#include <cstdint>
#include <limits>

#include <pthread.h>

namespace rtl {

namespace {

struct Bounds {
    std::uintptr_t low = 0, high = 0; // the stack grows down from high
};

Bounds stackBounds()
{
    thread_local const Bounds bounds = [] {
        Bounds b;
        pthread_attr_t attr;
        if (pthread_getattr_np(pthread_self(), &attr) != 0)
            return b;
        void* base = nullptr;
        std::size_t size = 0;
        if (pthread_attr_getstack(&attr, &base, &size) == 0) {
            b.low = reinterpret_cast<std::uintptr_t>(base);
            b.high = b.low + size;
        }
        pthread_attr_destroy(&attr);
        return b;
    }();
    return bounds;
}

} // namespace

std::size_t stackRemaining()
{
    const Bounds b = stackBounds();
    // The machine frame, not a local: a sanitizer may keep locals elsewhere.
    const auto at = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    if (b.low == 0 || at < b.low || at >= b.high)
        return std::numeric_limits<std::size_t>::max();
    return at - b.low;
}

} // namespace rtl
