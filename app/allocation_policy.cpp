// SPDX-License-Identifier: MIT
#include "app/allocation_policy.h"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <malloc.h>
#include <sys/mman.h>

#include "core/fatal_error.h"

namespace pelmora {
namespace {

// Enough for the error box to be laid out and shown once everything else is spent.
constexpr std::size_t kReserveBytes = 16 * 1024 * 1024;

std::atomic<void*> g_reserve {nullptr};

} // namespace

void UseMappedLargeAllocations()
{
    // Setting the threshold at all also turns its automatic raising off.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
}

void ReleaseAllocationReserve() noexcept
{
    if (void* reserve = g_reserve.exchange(nullptr))
        munmap(reserve, kReserveBytes);
}

#if defined(__SANITIZE_ADDRESS__)

void MakeAllocationFailuresFatal() { }

#else

namespace {

std::atomic<bool> g_failuresFatal {false};

[[noreturn]] void failed(std::size_t bytes) noexcept
{
    RaiseOutOfMemory(bytes);
}

bool failureIsFatal()
{
    return g_failuresFatal.load(std::memory_order_relaxed);
}

} // namespace

void MakeAllocationFailuresFatal()
{
    // Address space only: nothing is touched, so it costs no memory.
    void* reserve = mmap(nullptr, kReserveBytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (reserve != MAP_FAILED)
        g_reserve.store(reserve);
    g_failuresFatal.store(true);
}

} // namespace pelmora

// The C library's own allocator behind its exported names; replacing the family's entry points
// with these wrappers is the interposition the C library supports, and free() stays its own.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void* __libc_valloc(std::size_t size);
void* __libc_pvalloc(std::size_t size);

void* malloc(std::size_t size) noexcept
{
    void* block = __libc_malloc(size);
    if (!block && pelmora::failureIsFatal())
        pelmora::failed(size);
    return block;
}

void* calloc(std::size_t count, std::size_t size) noexcept
{
    void* block = __libc_calloc(count, size);
    if (!block && pelmora::failureIsFatal()) {
        std::size_t bytes = 0;
        pelmora::failed(__builtin_mul_overflow(count, size, &bytes) ? SIZE_MAX : bytes);
    }
    return block;
}

void* realloc(void* block, std::size_t size) noexcept
{
    void* moved = __libc_realloc(block, size);
    // realloc(block, 0) frees the block and gives null on purpose.
    if (!moved && (size != 0 || !block) && pelmora::failureIsFatal())
        pelmora::failed(size);
    return moved;
}

void* memalign(std::size_t alignment, std::size_t size) noexcept
{
    void* block = __libc_memalign(alignment, size);
    if (!block && errno == ENOMEM && pelmora::failureIsFatal())
        pelmora::failed(size);
    return block;
}

void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept
{
    return memalign(alignment, size);
}

int posix_memalign(void** result, std::size_t alignment, std::size_t size) noexcept
{
    if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0)
        return EINVAL;
    void* block = memalign(alignment, size);
    if (!block)
        return ENOMEM;
    *result = block;
    return 0;
}

void* valloc(std::size_t size) noexcept
{
    void* block = __libc_valloc(size);
    if (!block && pelmora::failureIsFatal())
        pelmora::failed(size);
    return block;
}

void* pvalloc(std::size_t size) noexcept
{
    void* block = __libc_pvalloc(size);
    if (!block && pelmora::failureIsFatal())
        pelmora::failed(size);
    return block;
}
}

namespace pelmora {

#endif

} // namespace pelmora
