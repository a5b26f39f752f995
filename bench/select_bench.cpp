// A change of the selected line with the list at its 50,001-line limit:
// the line shown in the address box and the status line, and the local
// address asked afresh for its label.
#include "bench/bench_support.h"
#include "form/net_commands.h"
#include "qt/list_box.h"
#include "qt/main_window.h"

#include <benchmark/benchmark.h>

static void BM_ClickLine_50001(benchmark::State& state) {
    BenchWindow window(generatedList(50001));
    QtForm1& form = window.form();
    int line = 0;
    for (auto _ : state) {
        // A different line each time, spread over the whole list.
        line = (line + 7919) % form.get<ListBox1>().Count();
        form.get<ListBox1>().SetItemIndex(line);
        form.logic().ListBox1Click();
    }
}
BENCHMARK(BM_ClickLine_50001)->Unit(benchmark::kMicrosecond);

// The local address alone: the part of a selection change that asks the
// system.
static void BM_ShowLocalAddress(benchmark::State& state) {
    BenchWindow window(generatedList(1));
    for (auto _ : state)
        ShowLocalAddress();
}
BENCHMARK(BM_ShowLocalAddress)->Unit(benchmark::kMicrosecond);

// A click on a line of 16 MB, then a repaint of the window: the address box
// and the status line draw only the start of it.
static void BM_ClickAndPaintSixteenMegabyteLine(benchmark::State& state) {
    std::string address = "http://example.org/";
    while (address.size() < (std::size_t{16} << 20))
        address += "abcdefghij/";
    BenchWindow window("first\r\n" + address + " " + std::string(16 << 20, 'd') + "\r\n");
    QtForm1& form = window.form();
    form.show();
    int line = 0;
    for (auto _ : state) {
        line = 1 - line;
        form.get<ListBox1>().SetItemIndex(line);
        form.logic().ListBox1Click();
        form.repaint();
    }
}
BENCHMARK(BM_ClickAndPaintSixteenMegabyteLine)->Unit(benchmark::kMillisecond);
