// Inner loops of the conversions, in memory, without the disk: what one
// record costs to read, and what it costs to read and turn into a line.
// Inputs come from the same generator as the file benchmarks.
#include "memory_streams.h"
#include "plu_table.h"
#include "section_file.h"
#include "streams.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// Counts what a conversion writes and keeps none of it.
class DiscardingSink final : public ByteSink {
public:
    void write(const char* data, std::size_t size) override
    {
        benchmark::DoNotOptimize(data);
        bytes += size;
    }
    std::size_t bytes = 0;
};

std::string generated(const std::string& kind, std::size_t count)
{
    const std::string path = std::string(BENCH_TEMP_FOLDER) + "/micro-" + kind + "-" + std::to_string(count);
    const std::string command
        = std::string(BENCH_GENERATOR) + " " + kind + " " + std::to_string(count) + " " + path;
    // NOLINTNEXTLINE(cert-env33-c): runs this build's own generator on words of ours
    if (std::system(command.c_str()) != 0) {
        (void)std::fprintf(stderr, "cannot run %s\n", command.c_str());
        std::exit(1);
    }
    std::ifstream in(path, std::ios::binary);
    std::string data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    (void)std::remove(path.c_str());
    return data;
}

const std::string& pluArticles()
{
    static const std::string data = generated("plu", 1980);
    return data;
}

// 1980 articles followed by records numbered above 1980: the skipped path.
const std::string& pluWithTail()
{
    static const std::string data = generated("plu-tail", std::size_t{4} * 1024 * 1024);
    return data;
}

void reportRecords(benchmark::State& state, std::size_t bytes)
{
    const auto records = static_cast<std::int64_t>(bytes / plu::kRecordSize);
    state.SetItemsProcessed(state.iterations() * records);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
}

// Taking 34-byte records one at a time from the buffered reader, in place,
// as the conversion takes its articles; nothing else.
void PluReadRecords(benchmark::State& state)
{
    const std::string& data = pluWithTail();
    for (auto _ : state) {
        MemorySource source(data);
        BufferedReader reader(source);
        for (std::string_view ahead = reader.ahead(plu::kRecordSize); ahead.size() >= plu::kRecordSize;
             ahead = reader.ahead(plu::kRecordSize)) {
            benchmark::DoNotOptimize(ahead.data());
            reader.skip(plu::kRecordSize);
        }
    }
    reportRecords(state, data.size());
}
BENCHMARK(PluReadRecords);

// 1980 articles: reading each record and formatting its table line.
void PluConvertArticles(benchmark::State& state)
{
    const std::string& data = pluArticles();
    for (auto _ : state) {
        MemorySource source(data);
        DiscardingSink sink;
        benchmark::DoNotOptimize(plu::convertPluTable(source, sink, nullptr));
    }
    reportRecords(state, data.size());
}
BENCHMARK(PluConvertArticles);

// Mostly records above 1980: reading and the number test, few lines.
void PluConvertSkipped(benchmark::State& state)
{
    const std::string& data = pluWithTail();
    for (auto _ : state) {
        MemorySource source(data);
        DiscardingSink sink;
        benchmark::DoNotOptimize(plu::convertPluTable(source, sink, nullptr));
    }
    reportRecords(state, data.size());
}
BENCHMARK(PluConvertSkipped);

// A 10 MB section file (99 groups, about 80,000 codes, 50 deposits): reading
// the fixed-width fields and writing the shorter target lines.
void SectionConvert(benchmark::State& state)
{
    static const std::string data = generated("section", 10'000'000);
    std::uint64_t records = 0;
    for (auto _ : state) {
        MemorySource source(data);
        DiscardingSink sink;
        const ctx::ConversionSummary summary = ctx::convertSections(source, sink);
        records = summary.groups + summary.codes + summary.deposits;
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(records));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(data.size()));
}
BENCHMARK(SectionConvert);

// Byte-at-a-time reading, as a line reader takes its input.
void ReaderGetBytes(benchmark::State& state)
{
    const std::string& data = pluWithTail();
    for (auto _ : state) {
        MemorySource source(data);
        BufferedReader reader(source);
        int byte = 0;
        while ((byte = reader.get()) >= 0)
            benchmark::DoNotOptimize(byte);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(data.size()));
}
BENCHMARK(ReaderGetBytes);

// Writing short lines through the buffered writer, a piece at a time and whole.
void WriterPieces(benchmark::State& state)
{
    const std::string_view piece = "0000000123,";
    constexpr int kPieces = 1 << 16;
    for (auto _ : state) {
        DiscardingSink sink;
        BufferedWriter writer(sink);
        for (int i = 0; i < kPieces; ++i)
            writer.write(piece);
        writer.flush();
    }
    state.SetBytesProcessed(state.iterations() * kPieces * static_cast<std::int64_t>(piece.size()));
}
BENCHMARK(WriterPieces);

void WriterBytes(benchmark::State& state)
{
    constexpr int kBytes = 1 << 20;
    for (auto _ : state) {
        DiscardingSink sink;
        BufferedWriter writer(sink);
        for (int i = 0; i < kBytes; ++i)
            writer.put(static_cast<char>('0' + (i & 7)));
        writer.flush();
    }
    state.SetBytesProcessed(state.iterations() * kBytes);
}
BENCHMARK(WriterBytes);

} // namespace

BENCHMARK_MAIN();
