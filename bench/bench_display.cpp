// Display runs after every key function and program step: keep it within a
// small factor of the plain std::to_chars of the same values.
#include "engine/Global_Methods.h"
#include "engine/Settings_Vars.h"

#include <benchmark/benchmark.h>

#include <array>
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

namespace {

std::vector<double> Values() {
    // Mantissas of many digits at magnitudes from 1e-30 to 1e30, both signs.
    std::vector<double> values;
    for (int i = 0; i < 64; ++i) {
        const double mantissa = 1.0 / 3.0 + i * 0.1379;
        const double v = mantissa * std::pow(10.0, i - 32);
        values.push_back(i % 2 == 0 ? v : -v);
    }
    values.push_back(0.0);
    values.push_back(1234.5678);
    return values;
}

void Use(const char* mode, std::int64_t decs) {
    Settings_Vars::fixMode = mode;
    Settings_Vars::nDecs = decs;
    Settings_Vars::nDigits = 16;
    Settings_Vars::decSep = ".";
    Settings_Vars::thSep = ",";
}

void BM_Display(benchmark::State& state, const char* mode, std::int64_t decs) {
    Use(mode, decs);
    const std::vector<double> values = Values();
    for (auto _ : state) {
        for (double x : values) benchmark::DoNotOptimize(Global_Methods::Display(x));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size()));
}

// The same values through the shortest std::to_chars, into a string as Display returns one.
void BM_ToChars(benchmark::State& state) {
    const std::vector<double> values = Values();
    std::array<char, 64> buf{};
    for (auto _ : state) {
        for (double x : values) {
            const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), x);
            benchmark::DoNotOptimize(std::string(buf.data(), res.ptr));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size()));
}

} // namespace

BENCHMARK_CAPTURE(BM_Display, FIX_2, "FIX", 2);
BENCHMARK_CAPTURE(BM_Display, SCI_9, "SCI", 9);
BENCHMARK_CAPTURE(BM_Display, ENG_3, "ENG", 3);
BENCHMARK_CAPTURE(BM_Display, ALL_16_digits, "ALL", 15);
BENCHMARK(BM_ToChars);

BENCHMARK_MAIN();
