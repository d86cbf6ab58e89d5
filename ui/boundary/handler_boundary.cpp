// SPDX-License-Identifier: MIT
#include "ui/boundary/handler_boundary.h"

#include <string_view>

#include "core/fatal_error.h"

namespace pelmora {
namespace {

// The out-of-memory message without the number of bytes.
constexpr FatalText kAllocationFailed {"\xb7\xd6\xc5\xe4\xc4\xda\xb4\xe6\xca\xa7\xb0\xdc\x21",
                                       "分配内存失败!"};

} // namespace

void RaiseOutOfMemoryInHandler() noexcept
{
    RaiseFatalError(0, kAllocationFailed);
}

} // namespace pelmora
