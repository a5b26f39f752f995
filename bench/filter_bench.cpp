// "Фильтр" in the window: at the 50,001-match limit, and over a large file
// where a few hundred lines match and the whole file is read.
#include "bench/bench_support.h"
#include "bench/news_sample.h"
#include "form/link_commands.h"
#include "qt/accel_label.h"
#include "qt/controls.h"
#include "qt/qt_text.h"

#include <benchmark/benchmark.h>

static void runFilter(benchmark::State& state, const std::string& list, const QString& text,
                      int expected) {
    BenchWindow window(list, "/1");
    window.form().get<Edit1>().setText(text);
    for (auto _ : state)
        FilterLinks();
    if (qtText(countCaption(expected)) != window.form().get<Label2>().text())
        state.SkipWithError("the filter found another number of lines");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(list.size()));
}

// Every line holds "Описание": the list fills up to the limit.
static void BM_FilterLinks_50001(benchmark::State& state) {
    runFilter(state, generatedList(50001), QStringLiteral("ОПИСАНИЕ"), 50001);
}
BENCHMARK(BM_FilterLinks_50001)->Unit(benchmark::kMillisecond);

static void BM_FilterLinks_1000000(benchmark::State& state) {
    runFilter(state, newsSampleList(1000000), QString::fromUtf8(kNewsTextUtf8),
              1000000 / kNewsEvery);
}
BENCHMARK(BM_FilterLinks_1000000)->Unit(benchmark::kMillisecond);
