// Building all three snippets and the preview page, side by side with copying as many bytes.
#include "generator/popup.h"
#include "preview/preview_page.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

using namespace tindlewick;

namespace {

// Builds the snippets into state, then the preview page from them, and returns the combined size
// of the three snippet strings and the page. DoNotOptimize keeps the page from being discarded,
// since only its size is used.
std::size_t buildAll(const PopupSettings& settings, GeneratorState& state) {
    BuildSnippets(settings, state);
    const std::string page = PreviewPageBytes(state);
    benchmark::DoNotOptimize(page.data());
    return state.strScript.size() + state.strButtonCode.size() + state.strBodyTag.size() + page.size();
}

// The opening values in the modern style, posting to a provider with a list id and a spam trap.
PopupSettings modernWithProvider() {
    PopupSettings s = DefaultPopupSettings();
    s.style = PopupStyle::Modern;
    s.modern.action = "https://list.example.com/subscribe/post?u=0123456789abcdef&id=fedcba9876";
    s.modern.emailField = "EMAIL";
    s.modern.hiddenFields = {{"b_0123456789abcdef_fedcba9876", ""}, {"list", "42"}};
    return s;
}

// These settings drive both BM_BuildAll and BM_CopySameBytes, so that pair compares the same
// output size.
PopupSettings weeklyWithDelay() {
    PopupSettings s = DefaultPopupSettings();
    s.frequency = PopupFrequency::Weekly;
    s.intTime = 5;
    return s;
}

// One GeneratorState is reused across iterations, and bytes keeps only the last iteration's total.
// The throughput therefore assumes every iteration yields the same size: for example, 4000 bytes
// over 1000 iterations reports 4,000,000.
void build(benchmark::State& st, const PopupSettings& settings) {
    GeneratorState state;
    std::size_t bytes = 0;
    for (auto _ : st)
        bytes = buildAll(settings, state);
    st.SetBytesProcessed(static_cast<std::int64_t>(bytes * st.iterations()));
}

void BM_BuildAll(benchmark::State& st) {
    build(st, weeklyWithDelay());
}

void BM_BuildModern(benchmark::State& st) {
    build(st, modernWithProvider());
}

// The buffer is sized by one untimed build with the same settings, so each timed copy moves
// exactly as many bytes as that build produced.
void copySameBytes(benchmark::State& st, const PopupSettings& settings) {
    GeneratorState state;
    const std::size_t bytes = buildAll(settings, state);
    std::vector<char> from(bytes, 'x');
    for (auto _ : st) {
        // A fresh destination each time, as the builder makes fresh strings.
        std::string to(bytes, '\0');
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        // Marks the write into to as observed, so the memcpy cannot be removed as dead.
        benchmark::ClobberMemory();
    }
    st.SetBytesProcessed(static_cast<std::int64_t>(bytes * st.iterations()));
}

void BM_CopySameBytes(benchmark::State& st) {
    copySameBytes(st, weeklyWithDelay());
}

void BM_CopyModernBytes(benchmark::State& st) {
    copySameBytes(st, modernWithProvider());
}

BENCHMARK(BM_BuildAll);
BENCHMARK(BM_CopySameBytes);
BENCHMARK(BM_BuildModern);
BENCHMARK(BM_CopyModernBytes);

class RatioReporter : public benchmark::ConsoleReporter {
  public:
    // Keeps each run's adjusted real time by name before printing, so main can compare pairs after
    // every benchmark has run.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            nanoseconds_[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    // Returns 0 when either name has no recorded run, for instance when a filter skipped it.
    // Otherwise it is build time over copy time: 2400 ns over 300 ns gives 8.
    double ratio(const std::string& build, const std::string& copy) const {
        const auto b = nanoseconds_.find(build), c = nanoseconds_.find(copy);
        return b == nanoseconds_.end() || c == nanoseconds_.end() ? 0 : b->second / c->second;
    }

  private:
    std::map<std::string, double> nanoseconds_;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // A ratio is printed only when both runs exist.
    if (const double ratio = reporter.ratio("BM_BuildAll", "BM_CopySameBytes"); ratio > 0)
        std::printf("ratio build-all / copy-same-bytes: %.2fx (target at most 10x)\n", ratio);
    if (const double ratio = reporter.ratio("BM_BuildModern", "BM_CopyModernBytes"); ratio > 0)
        std::printf("ratio build-modern / copy-same-bytes: %.2fx (information)\n", ratio);
    benchmark::Shutdown();
    return 0;
}
