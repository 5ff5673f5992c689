// Decoding as the program's start-up does it: each value read, checked
// and handed over in turn, with no tree built.
#include <benchmark/benchmark.h>

#include <vector>

#include "streaming/binary_format.h"

// In form_bench.cpp, which stays a file of its own so that the comparison
// script can build it against older trees too.
std::vector<std::byte> Description();

namespace {

class ValueSink final : public cl::FormReceiver {
public:
    void BeginObject(std::string_view className, std::string_view name, cl::FormPosition) override {
        benchmark::DoNotOptimize(className.data());
        benchmark::DoNotOptimize(name.data());
    }
    cl::FormValue& BeginProperty(std::string_view name, cl::FormPosition) override {
        benchmark::DoNotOptimize(name.data());
        return value_;
    }
    void EndProperty() override { benchmark::DoNotOptimize(value_); }
    void EndObject() override {}

private:
    cl::FormValue value_;
};

void DecodeStreamValues(benchmark::State& state) {
    const auto bytes = Description();
    for (auto _ : state) {
        ValueSink sink;
        cl::ReadFormStream(bytes, sink);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(DecodeStreamValues);

}  // namespace
