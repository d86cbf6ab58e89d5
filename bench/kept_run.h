// SPDX-License-Identifier: MIT
#pragma once

#include <benchmark/benchmark.h>

namespace pelmora::bench {

// Whether a reporter keeps a run for its goals: a run that did not fail, either a plain iteration
// run or, with repetitions, the median. Google Benchmark 1.8 replaced Run::error_occurred with
// Run::skipped (Debian 12 has 1.7, Debian 13 1.9), hence the template: only the branch the
// installed version has is compiled.
template<typename Run>
[[nodiscard]] bool IsKeptRun(const Run& run)
{
    bool failed = false;
    if constexpr (requires { run.error_occurred; })
        failed = run.error_occurred;
    else
        failed = run.skipped != decltype(run.skipped) {};
    if (failed)
        return false;
    return run.run_type == Run::RT_Iteration ||
        (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median");
}

} // namespace pelmora::bench
