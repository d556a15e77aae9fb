#pragma once

// Runs the benchmarks as RunSpecifiedBenchmarks does and then prints a table that sets the median
// of each benchmark named "<action>/page/<case>" beside the median of "<action>/raw/<case>"
// (the same statements straight on SQLite), with page / raw. Without repetitions a benchmark's
// single figure stands for its median. A page benchmark that sets the counter "goal" has it shown
// as the ratio it should stay within.
void RunBenchmarksWithRatios();
