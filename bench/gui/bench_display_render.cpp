// The display strip is drawn again after every key; goal under 250 us at 16 digits.
#include "bench/gui/QtBenchMain.h"
#include "face/DisplayRender.h"
#include "face/Resources.h"

namespace {

void BM_renderDisplayLine(benchmark::State& state) {
    Tarvo::Resources::setFolder(QStringLiteral(TARVO_RESOURCES_DIR));
    const std::int64_t digits = state.range(0);
    const std::string text = digits == 16 ? "-1.234567890123 45" : "-1.234567890 45";
    for (auto _ : state) benchmark::DoNotOptimize(Tarvo::renderDisplayLine(text, digits));
}
BENCHMARK(BM_renderDisplayLine)->Arg(10)->Arg(16)->Unit(benchmark::kMicrosecond);

} // namespace

TARVO_QT_BENCHMARK_MAIN()
