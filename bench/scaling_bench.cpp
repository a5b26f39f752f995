// How each command grows with the list: load, "Показать Все", "Фильтр",
// "Добавить" and "Удалить запись" on lists of 10,000 to 1,000,000 lines.
// Each should grow at most linearly in the bytes it has to read: the load
// and "Показать Все" read no further than the 50,001st line, the others
// the whole file.
#include "bench/bench_support.h"
#include "form/link_commands.h"
#include "links/list_file_write.h"
#include "qt/controls.h"
#include "qt/list_box.h"

#include <benchmark/benchmark.h>

namespace {

void inList(benchmark::State& state, const std::function<void(QtForm1&)>& command,
            const std::function<void(QtForm1&)>& between = {}) {
    const std::string list = generatedList(static_cast<int>(state.range(0)));
    BenchWindow window(list);
    for (auto _ : state) {
        command(window.form());
        if (between) {
            state.PauseTiming();
            between(window.form());
            state.ResumeTiming();
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(list.size()));
}

} // namespace

static void BM_Scale_Load(benchmark::State& state) {
    inList(state, [](QtForm1&) { LoadLinkList(); });
}
static void BM_Scale_ShowAll(benchmark::State& state) {
    inList(state, [](QtForm1& form) { form.logic().Button6Click(); });
}
static void BM_Scale_Filter(benchmark::State& state) {
    inList(state, [](QtForm1& form) {
        form.get<Edit1>().setText(QStringLiteral("PAGE4321.html"));
        form.logic().Button5Click();
    });
}
static void BM_Scale_Add(benchmark::State& state) {
    inList(state, [](QtForm1& form) {
        form.get<Edit1>().setText(QStringLiteral("http://www.example.org/new.html Новая страница"));
        form.logic().Button3Click();
    });
}
// A line from the middle of what is shown; outside the timing a line is
// added again so that every delete meets a list of the same length.
static void BM_Scale_Delete(benchmark::State& state) {
    inList(
        state,
        [](QtForm1& form) {
            form.get<ListBox1>().SetItemIndex(form.get<ListBox1>().Count() / 2);
            form.logic().Button8Click();
        },
        [](QtForm1&) {
            limvar::appendListLine("http://www.example.org/again.html");
            LoadLinkList();
        });
}

#define LIMVAR_SCALES                                                                              \
    ->Arg(10000)->Arg(50001)->Arg(200000)->Arg(1000000)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_Scale_Load) LIMVAR_SCALES;
BENCHMARK(BM_Scale_ShowAll) LIMVAR_SCALES;
BENCHMARK(BM_Scale_Filter) LIMVAR_SCALES;
BENCHMARK(BM_Scale_Add) LIMVAR_SCALES;
BENCHMARK(BM_Scale_Delete) LIMVAR_SCALES->Iterations(5);
