#pragma once

// Runs the benchmarks as RunSpecifiedBenchmarks does and then prints a table that sets the median
// of each benchmark named "<action>/page/<case>" beside the median of "<action>/raw/<case>"
// (the same statements straight on SQLite), with page / raw. Without repetitions a benchmark's
// single figure stands for its median. A page benchmark that sets the counter "goal" has it shown
// as the ratio it should stay within.
// Other pairs name their two sides otherwise, as the workbook reader beside xlrd.
struct RatioSides {
    const char* left = "page";
    const char* right = "raw";
    const char* heading = "the page's action beside the same statements raw on SQLite";
};
void RunBenchmarksWithRatios(const RatioSides& sides = {});
