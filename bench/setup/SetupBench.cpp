// The XML reader's throughput side by side with expat tokenizing the same
// bytes in the same run, and the whole parse of a large setup. Ends with one
// line giving the reader's speed as a multiple of expat's (above 1: faster).
#include <benchmark/benchmark.h>
#include <expat.h>

#include <cstdio>
#include <map>
#include <string>

#include "bench/setup/LargeSetup.h"
#include "bench/support/SideBySide.h"
#include "setup/SetupParser.h"
#include "setup/XmlReader.h"

namespace {

// 12 screens of 900 slices, half of them masked: about 27 MB.
const std::string& largeSetup() {
    static const std::string bytes = setupbench::makeLargeSetup(12, 900);
    return bytes;
}

// One pass of the reader over every token; false on a reader error.
bool readerPass(const std::string& bytes) {
    tolix::XmlReader reader(bytes.data(), bytes.size());
    size_t elements = 0;
    size_t attributes = 0;
    size_t textBytes = 0;
    for (;;) {
        tolix::XmlToken token = reader.next();
        if (token == tolix::XmlToken::StartElement) {
            ++elements;
            attributes += reader.attributes().size();
        } else if (token == tolix::XmlToken::Text) {
            textBytes += reader.textLength();
        } else if (token != tolix::XmlToken::EndElement) {
            benchmark::DoNotOptimize(elements);
            benchmark::DoNotOptimize(attributes);
            benchmark::DoNotOptimize(textBytes);
            return token != tolix::XmlToken::Error;
        }
    }
}

struct ExpatCounts {
    size_t elements = 0;
    size_t attributes = 0;
    size_t textBytes = 0;
};

void XMLCALL onStart(void* data, const XML_Char*, const XML_Char** atts) {
    auto* counts = static_cast<ExpatCounts*>(data);
    ++counts->elements;
    for (const XML_Char** a = atts; *a != nullptr; a += 2)
        ++counts->attributes;
}

void XMLCALL onEnd(void*, const XML_Char*) {}

void XMLCALL onText(void* data, const XML_Char*, int length) {
    static_cast<ExpatCounts*>(data)->textBytes += static_cast<size_t>(length);
}

// One pass of expat over the same bytes; false on an expat error.
bool expatPass(const std::string& bytes) {
    ExpatCounts counts;
    XML_Parser parser = XML_ParserCreate(nullptr);
    XML_SetUserData(parser, &counts);
    XML_SetElementHandler(parser, onStart, onEnd);
    XML_SetCharacterDataHandler(parser, onText);
    const bool parsed =
        XML_Parse(parser, bytes.data(), static_cast<int>(bytes.size()), 1) == XML_STATUS_OK;
    XML_ParserFree(parser);
    benchmark::DoNotOptimize(counts.elements);
    benchmark::DoNotOptimize(counts.attributes);
    benchmark::DoNotOptimize(counts.textBytes);
    return parsed;
}

void BM_XmlReaderTokens(benchmark::State& state) {
    const std::string& bytes = largeSetup();
    for (auto _ : state) {
        if (!readerPass(bytes))
            state.SkipWithError("reader error");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(bytes.size()));
}

void BM_ExpatTokens(benchmark::State& state) {
    const std::string& bytes = largeSetup();
    for (auto _ : state) {
        if (!expatPass(bytes))
            state.SkipWithError("expat error");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(bytes.size()));
}

// The reader's time over expat's on the same bytes, as the counters every
// benchmark shares, both passes alternating within each iteration.
void BM_XmlReaderVersusExpat(benchmark::State& state) {
    const std::string& bytes = largeSetup();
    benchsupport::runSideBySide(
        state, [&] { return benchsupport::secondsOf([&] { expatPass(bytes); }); },
        [&] { return benchsupport::secondsOf([&] { readerPass(bytes); }); });
}

void BM_ParseSetup(benchmark::State& state) {
    const std::string& bytes = largeSetup();
    size_t slices = 0;
    for (auto _ : state) {
        auto setup = tolix::parseSetup(bytes, "large");
        slices = setup->slices.size();
        benchmark::DoNotOptimize(setup);
    }
    state.counters["slices"] = static_cast<double>(slices);
    state.counters["MB"] = static_cast<double>(bytes.size()) / 1e6;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(bytes.size()));
}

BENCHMARK(BM_XmlReaderTokens)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExpatTokens)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseSetup)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XmlReaderVersusExpat)->Unit(benchmark::kMillisecond)->UseManualTime();

// Prints as usual and remembers each benchmark's time per iteration, so the
// ratio comes from the very runs shown.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration)
                continue;
            seconds[run.run_name.function_name] =
                run.real_accumulated_time / static_cast<double>(run.iterations);
        }
    }
    std::map<std::string, double> seconds;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    std::printf("setup file: %.1f MB\n", static_cast<double>(largeSetup().size()) / 1e6);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    auto reader = reporter.seconds.find("BM_XmlReaderTokens");
    auto expat = reporter.seconds.find("BM_ExpatTokens");
    if (reader != reporter.seconds.end() && expat != reporter.seconds.end() && reader->second > 0) {
        std::printf("XmlReader speed / expat speed: %.2f (reader %.2f ms, expat %.2f ms)\n",
                    expat->second / reader->second, reader->second * 1e3, expat->second * 1e3);
    }
    auto parse = reporter.seconds.find("BM_ParseSetup");
    if (parse != reporter.seconds.end()) {
        std::printf("parseSetup of the whole file: %.2f ms\n", parse->second * 1e3);
    }
    return 0;
}
