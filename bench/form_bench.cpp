// How long the stages of building the main window take: decoding the
// stored description, and reading it into a live window.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

#include "controls/button.h"
#include "controls/radio_group.h"
#include "core/class_registry.h"
#include "core/exceptions.h"
#include "streaming/binary_format.h"
#include "streaming/form_reader.h"
#include "streaming/text_format.h"
#include "unit1.h"
#include "ws/headless/headless_widget_set.h"
#include "ws/widget_set_global.h"

// The main window's description as the program stores it.
std::vector<std::byte> Description() {
    std::ifstream file(std::string(CL_SOURCE_DIR) + "/src/unit1.form");
    std::stringstream text;
    text << file.rdbuf();
    return cl::WriteFormStream(cl::ParseFormText(text.str()));
}

namespace {

void DecodeStream(benchmark::State& state) {
    const auto bytes = Description();
    for (auto _ : state)
        benchmark::DoNotOptimize(cl::ReadFormStream(bytes));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(DecodeStream);

// The cost of turning a damaged stream away, message and all: a stream cut
// short in its last object, as a fuzzer makes by the million.
void RejectDamagedStream(benchmark::State& state) {
    auto bytes = Description();
    bytes.resize(bytes.size() - 40);
    for (auto _ : state) {
        try {
            benchmark::DoNotOptimize(cl::ReadFormStream(bytes));
        } catch (const cl::EStreamError& error) {
            benchmark::DoNotOptimize(error.Message().data());
        }
    }
}
BENCHMARK(RejectDamagedStream);

void BuildWindow(benchmark::State& state) {
    const auto bytes = Description();
    cl::TClassRegistry classes;
    classes.Register({&cl::TButton::StaticClass(), &cl::TRadioGroup::StaticClass()});
    cl::SetWidgetSet(std::make_unique<cl::headless::HeadlessWidgetSet>());
    for (auto _ : state) {
        TForm1 form;
        cl::ReadComponent(bytes, form, classes);
        form.HandleNeeded();
        benchmark::DoNotOptimize(form.Radiogroup1);
    }
    cl::FreeWidgetSet();
}
BENCHMARK(BuildWindow);

}  // namespace
