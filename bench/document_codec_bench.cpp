// Whole-document encode and decode: the streaming codec against the QJsonDocument path it
// replaced and against the parsers' and writer's own speed on the same text. Every figure of one
// size comes from the same run, so the ratios compare like with like:
//   encode_speedup  QJsonDocument encode time / codec encode time
//   decode_speedup  QJsonDocument decode time / codec decode time
//   encode_vs_raw   codec encode time / RapidJSON Writer over a parsed DOM of the same text
//   decode_vs_raw   codec decode time / RapidJSON's Reader alone (no records built)
//   simdjson_vs_raw simdjson's DOM parse, with a parser kept warm / RapidJSON's Reader alone
// tape_parse_ms is the codec's parse alone (simdjson, a fresh parser each time), before any record
// is built. Times are this thread's
// CPU time, page faults included, so that a loaded machine skews the ratios little. The goals:
// encode_vs_raw at most 1.5 and decode_speedup at least 2.5 at every size.

#include "data/json_tape.h"
#include "support/generated_document.h"

#include <QJsonDocument>

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>
#include <rapidjson/reader.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <simdjson.h>

#include <algorithm>
#include <ctime>

using namespace veyra;

namespace {

double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) * 1e-6;
}

// The best of a few runs, in milliseconds of CPU time.
template <typename Body>
double bestMs(Body&& body, int runs = 5)
{
    double best = 1e12;
    for (int i = 0; i < runs; ++i) {
        const double start = threadCpuMs();
        body();
        best = std::min(best, threadCpuMs() - start);
    }
    return best;
}

QByteArray qtEncode(const AppData& data) { return QJsonDocument(data.toJson()).toJson(QJsonDocument::Compact); }

std::optional<AppData> qtDecode(const QByteArray& text)
{
    const QJsonDocument document = QJsonDocument::fromJson(text);
    return document.isObject() ? AppData::fromJson(document.object()) : std::nullopt;
}

// RapidJSON's own speed: parse events with nothing built, UTF-8 checked, numbers kept as text.
bool rapidJsonParse(QByteArray text)
{
    rapidjson::BaseReaderHandler<> handler;
    rapidjson::Reader reader;
    rapidjson::InsituStringStream stream(text.data());
    constexpr unsigned flags = rapidjson::kParseInsituFlag | rapidjson::kParseValidateEncodingFlag
                               | rapidjson::kParseNumbersAsStringsFlag | rapidjson::kParseStopWhenDoneFlag;
    return !reader.Parse<flags>(stream, handler).IsError();
}

void BM_DocumentCodec(benchmark::State& state)
{
    const AppData data = bench::generatedDocument(int(state.range(0)));
    const QByteArray text = data.encode();

    rapidjson::Document dom;
    dom.Parse(text.constData(), text.size());
    simdjson::dom::parser simd;
    const simdjson::padded_string padded(text.constData(), std::size_t(text.size()));

    for (auto _ : state) {
        const double oldEncode = bestMs([&] { benchmark::DoNotOptimize(qtEncode(data)); }, 3);
        const double codecEncode = bestMs([&] { benchmark::DoNotOptimize(data.encode()); });
        const double rawEncode = bestMs([&] {
            rapidjson::StringBuffer buffer;
            buffer.Reserve(std::size_t(text.size()));
            rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
            dom.Accept(writer);
            benchmark::DoNotOptimize(buffer.GetString());
        });
        const double oldDecode = bestMs([&] { benchmark::DoNotOptimize(qtDecode(text)); }, 3);
        const double codecDecode = bestMs([&] { benchmark::DoNotOptimize(AppData::decode(text)); });
        const double rawDecode = bestMs([&] { benchmark::DoNotOptimize(rapidJsonParse(text)); });
        const double tapeDecode = bestMs([&] { benchmark::DoNotOptimize(JsonTape::parse(text)); });
        const double simdDecode = bestMs([&] { benchmark::DoNotOptimize(simd.parse(padded).error()); });

        state.counters["MB"] = double(text.size()) / 1e6;
        state.counters["old_encode_ms"] = oldEncode;
        state.counters["codec_encode_ms"] = codecEncode;
        state.counters["raw_encode_ms"] = rawEncode;
        state.counters["old_decode_ms"] = oldDecode;
        state.counters["codec_decode_ms"] = codecDecode;
        state.counters["rapidjson_parse_ms"] = rawDecode;
        state.counters["tape_parse_ms"] = tapeDecode;
        state.counters["simdjson_parse_ms"] = simdDecode;
        state.counters["encode_speedup"] = oldEncode / codecEncode;
        state.counters["decode_speedup"] = oldDecode / codecDecode;
        state.counters["encode_vs_raw"] = codecEncode / rawEncode;
        state.counters["decode_vs_raw"] = codecDecode / rawDecode;
        state.counters["simdjson_vs_raw"] = simdDecode / rawDecode;
    }
}

// The codec on its own, for the usual per-iteration timing.
void BM_CodecEncode(benchmark::State& state)
{
    const AppData data = bench::generatedDocument(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(data.encode());
}

void BM_CodecDecode(benchmark::State& state)
{
    const QByteArray text = bench::generatedDocument(int(state.range(0))).encode();
    for (auto _ : state)
        benchmark::DoNotOptimize(AppData::decode(text));
}

} // namespace

BENCHMARK(BM_DocumentCodec)->Arg(10'000)->Arg(50'000)->Arg(100'000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CodecEncode)->Arg(10'000)->Arg(50'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CodecDecode)->Arg(10'000)->Arg(50'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
