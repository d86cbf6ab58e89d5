// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <type_traits>

#include "core/fatal_error.h"

namespace pelmora {

// Allocator for the storage of texts and lists: running out of memory is not an exception
// to be handled somewhere, it ends the program with the fatal error that names the number of
// bytes asked for.
template<class T>
struct FatalAllocator
{
    using value_type = T;
    using is_always_equal = std::true_type;

    FatalAllocator() = default;
    template<class U>
    FatalAllocator(const FatalAllocator<U>&) noexcept
    { }

    T* allocate(std::size_t count) noexcept
    {
        if (count > SIZE_MAX / sizeof(T))
            RaiseOutOfMemory(SIZE_MAX);
        const std::size_t bytes = count * sizeof(T);
        void* block = std::malloc(bytes);
        if (!block)
            RaiseOutOfMemory(bytes);
        return static_cast<T*>(block);
    }

    void deallocate(T* block, std::size_t) noexcept { std::free(block); }

    template<class U>
    friend bool operator==(const FatalAllocator&, const FatalAllocator<U>&) noexcept
    {
        return true;
    }
};

} // namespace pelmora
