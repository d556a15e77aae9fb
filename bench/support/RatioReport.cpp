/*
 * Extends the console reporter to pair benchmarks whose names differ only in a left and a right
 * side segment. After the usual output, it prints a table of their times in milliseconds with the
 * ratio. ReportRuns records, for each function name, the median of repeated runs or the time of an
 * unrepeated run, plus any goal counter, in the order the names first appear. Finalize then finds
 * each left-side name's right-side twin and prints a row only where both were recorded.
 */
#include "RatioReport.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace {
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // The sides are wrapped in slashes so that only whole name segments match: with page and raw,
    // /page/ and /raw/.
    explicit RatioReporter(const RatioSides& sides)
        : m_sides(sides), m_left(std::string("/") + sides.left + "/"),
          m_right(std::string("/") + sides.right + "/") {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            // Repeated benchmarks contribute only their median aggregate; the individual
            // repetitions and the other aggregates are skipped.
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
            if (!median && !single) continue;
            const std::string& name = run.run_name.function_name;
            if (m_medians.count(name) == 0) m_order.push_back(name);
            // Times are stored in milliseconds whatever unit the benchmark reported, and a later
            // run of the same name replaces the earlier one.
            m_medians[name] = run.GetAdjustedRealTime() * toMilliseconds(run.time_unit);
            const auto goal = run.counters.find("goal");
            if (goal != run.counters.end()) m_goals[name] = goal->second.value;
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::vector<std::string> rows;
        for (const std::string& name : m_order) {
            const auto at = name.find(m_left);
            if (at == std::string::npos) continue;
            // Swaps the left segment for the right one: with page and raw, action/page/case
            // becomes action/raw/case.
            const std::string raw = name.substr(0, at) + m_right + name.substr(at + m_left.size());
            if (m_medians.count(raw) == 0) continue;
            char line[256];
            const double page = m_medians[name], direct = m_medians[raw];
            char goal[16] = "";
            // The goal is shown to two decimals, or left blank when the benchmark set no goal
            // counter.
            if (m_goals.count(name) != 0) std::snprintf(goal, sizeof goal, "%5.2f", m_goals[name]);
            std::snprintf(line, sizeof line, "%-24s %-26s %12.3f %12.3f %8.2f %6s",
                          name.substr(0, at).c_str(), name.substr(at + m_left.size()).c_str(), page, direct,
                          direct > 0 ? page / direct : 0.0, goal);
            rows.push_back(line);
        }
        // Without a complete pair, nothing is added to the console output.
        if (rows.empty()) return;
        std::ostream& out = GetOutputStream();
        char head[256];
        const std::string left = std::string(m_sides.left) + " ms",
                          right = std::string(m_sides.right) + " ms";
        std::snprintf(head, sizeof head, "%-24s %-26s %12s %12s %8s %6s", "action", "case", left.c_str(),
                      right.c_str(), "ratio", "goal");
        out << "\nMedians: " << m_sides.heading << '\n' << head << '\n';
        for (const std::string& row : rows)
            out << row << '\n';
        out.flush();
    }

private:
    static double toMilliseconds(benchmark::TimeUnit unit) {
        switch (unit) {
        case benchmark::kNanosecond:
            return 1e-6;
        case benchmark::kMicrosecond:
            return 1e-3;
        case benchmark::kMillisecond:
            return 1;
        case benchmark::kSecond:
            return 1e3;
        }
        // Reached only for a unit outside the four listed, which is then treated as milliseconds.
        return 1;
    }

    RatioSides m_sides;
    std::string m_left, m_right;
    std::map<std::string, double> m_medians;
    std::map<std::string, double> m_goals;
    std::vector<std::string> m_order;
};
} // namespace

void RunBenchmarksWithRatios(const RatioSides& sides) {
    RatioReporter reporter(sides);
    benchmark::RunSpecifiedBenchmarks(&reporter);
}
