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

std::size_t buildAll(const PopupSettings& settings, GeneratorState& state) {
    BuildSnippets(settings, state);
    const std::string page = PreviewPageBytes(state);
    benchmark::DoNotOptimize(page.data());
    return state.strScript.size() + state.strButtonCode.size() + state.strBodyTag.size() + page.size();
}

PopupSettings weeklyWithDelay() {
    PopupSettings s = DefaultPopupSettings();
    s.frequency = PopupFrequency::Weekly;
    s.intTime = 5;
    return s;
}

void BM_BuildAll(benchmark::State& st) {
    const PopupSettings settings = weeklyWithDelay();
    GeneratorState state;
    std::size_t bytes = 0;
    for (auto _ : st)
        bytes = buildAll(settings, state);
    st.SetBytesProcessed(static_cast<std::int64_t>(bytes * st.iterations()));
}

void BM_CopySameBytes(benchmark::State& st) {
    GeneratorState state;
    const std::size_t bytes = buildAll(weeklyWithDelay(), state);
    std::vector<char> from(bytes, 'x');
    for (auto _ : st) {
        // A fresh destination each time, as the builder makes fresh strings.
        std::string to(bytes, '\0');
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    st.SetBytesProcessed(static_cast<std::int64_t>(bytes * st.iterations()));
}

BENCHMARK(BM_BuildAll);
BENCHMARK(BM_CopySameBytes);

class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            nanoseconds_[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    double ratio() const {
        const auto build = nanoseconds_.find("BM_BuildAll"), copy = nanoseconds_.find("BM_CopySameBytes");
        return build == nanoseconds_.end() || copy == nanoseconds_.end() ? 0 : build->second / copy->second;
    }

  private:
    std::map<std::string, double> nanoseconds_;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (const double ratio = reporter.ratio(); ratio > 0)
        std::printf("ratio build-all / copy-same-bytes: %.2fx (target at most 10x)\n", ratio);
    benchmark::Shutdown();
    return 0;
}
