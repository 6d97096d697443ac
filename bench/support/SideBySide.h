// A performance figure as a ratio to a baseline measured in the same run,
// side by side: every iteration runs the baseline once and the subject once,
// so both see the same machine at the same moment. The benchmark reports the
// counters every benchmark shares (scripts/bench.sh reads them):
//   ratio  the subject's time over the baseline's (below 1: cheaper)
//   goal   the highest ratio that passes, when there is one
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>

namespace benchsupport {

// Wall seconds that `work` takes.
template <typename Work>
double secondsOf(Work&& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// `baseline` and `subject` return the seconds their run took. With manual
// time, an iteration counts as the subject's time.
template <typename Baseline, typename Subject>
void runSideBySide(benchmark::State& state, Baseline&& baseline, Subject&& subject,
                   double goal = 0.0) {
    double baselineSeconds = 0.0, subjectSeconds = 0.0;
    bool subjectFirst = false;
    for (auto _ : state) {
        // Taking turns at going first, neither profits from what the other
        // left in the caches or from a load that comes and goes.
        double seconds = subjectFirst ? subject() : 0.0;
        baselineSeconds += baseline();
        if (!subjectFirst)
            seconds = subject();
        subjectSeconds += seconds;
        state.SetIterationTime(seconds);
        subjectFirst = !subjectFirst;
    }
    state.counters["ratio"] = baselineSeconds > 0.0 ? subjectSeconds / baselineSeconds : 0.0;
    if (goal > 0.0)
        state.counters["goal"] = goal;
    const double iterations = static_cast<double>(state.iterations());
    if (iterations > 0.0) {
        state.counters["baseline_ms"] = baselineSeconds * 1e3 / iterations;
        state.counters["subject_ms"] = subjectSeconds * 1e3 / iterations;
    }
}

}  // namespace benchsupport
