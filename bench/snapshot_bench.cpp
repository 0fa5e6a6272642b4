// Sealing and opening a device snapshot, each beside the raw work on the same document bytes:
// zlib, AES-256-GCM and base64 (OpenSSL's), with no JSON at all. Counter "vs_raw" is the raw
// time divided by the snapshot's time: 1.0 means as fast as the raw work, 0.5 half as fast. Both
// are the best processor time of this thread over the runs.

#include "crypto/crypto_primitives.h"
#include "crypto/journal_crypto.h"
#include "data/json_tape.h"
#include "support/generated_document.h"
#include "sync/snapshot_codec.h"
#include "sync/sync_api.h"

#include <QJsonDocument>

#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <zlib.h>

#include <ctime>

using namespace veyra;
using namespace Qt::Literals::StringLiterals;

namespace {

const QByteArray rawKey = QByteArray(32, '\x5a');
const QByteArray rawNonce = QByteArray(12, '\x01');

SnapshotKeys benchKeys()
{
    const QString key = JournalCrypto::keyToBase64(rawKey);
    return {.journalKey = key, .coupleKey = JournalCrypto::keyToBase64(QByteArray(32, '\x33'))};
}

QByteArray zlibPack(const QByteArray& bytes)
{
    uLongf size = compressBound(uLong(bytes.size()));
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(bytes.constData()),
              uLong(bytes.size()), 6);
    out.resize(qsizetype(size));
    return out;
}

QByteArray zlibUnpack(const QByteArray& bytes, qsizetype originalSize)
{
    uLongf size = uLongf(originalSize);
    QByteArray out(originalSize, Qt::Uninitialized);
    uncompress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(bytes.constData()),
               uLong(bytes.size()));
    return out;
}

QByteArray rawSeal(const QByteArray& document)
{
    return primitives::base64Encode(primitives::aes256GcmSeal(rawKey, rawNonce, zlibPack(document)).value());
}

QByteArray rawOpen(const QByteArray& sealed, qsizetype documentSize)
{
    return zlibUnpack(primitives::aes256GcmOpen(rawKey, rawNonce, *primitives::base64Decode(sealed)).value(),
                      documentSize);
}

// The processor time of this thread, page faults included: on a machine shared with other work the
// wall clock mostly measures the others.
double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

template <typename Body>
double timedSeconds(Body&& body)
{
    const double start = threadSeconds();
    body();
    return threadSeconds() - start;
}

template <typename Body>
double bestSeconds(Body&& body)
{
    double best = 1e9;
    for (int i = 0; i < 3; ++i)
        best = std::min(best, timedSeconds(body));
    return best;
}

// Both sides by their best processor time, so that neither is judged by a busier moment.
template <typename Body>
void measureAgainstRaw(benchmark::State& state, double rawSeconds, qsizetype bytes, Body&& body)
{
    double best = 1e9;
    for (auto _ : state)
        best = std::min(best, timedSeconds(body));
    state.counters["vs_raw"] = rawSeconds / best;
    state.counters["MB_per_s"] = double(bytes) / best / 1e6;
    state.counters["raw_MB_per_s"] = double(bytes) / rawSeconds / 1e6;
}

// The snapshot from the document in memory; with the second argument 1, on to the body of the
// push as it is sent: the "sync" parameter written (compressed above its size limit) behind the
// other parameters of the request.
void BM_SealSnapshot(benchmark::State& state)
{
    const AppData data = bench::generatedDocument(int(state.range(0)));
    const bool toWire = state.range(1) != 0;
    const QByteArray document = data.encode();
    const SnapshotKeys keys = benchKeys();
    const QString appKey(48, u'a');
    const SyncParams pushParams{{u"token"_s, u"tk-bench"_s}, {u"device"_s, u"dev-bench"_s}, {u"since"_s, 41}};
    const double raw = bestSeconds([&] { benchmark::DoNotOptimize(rawSeal(document)); });
    measureAgainstRaw(state, raw, document.size(), [&] {
        SnapshotCodec::Sealed sealed = SnapshotCodec::seal(data, {}, keys, true);
        if (toWire) {
            benchmark::DoNotOptimize(SyncApi::requestPieces(appKey, u"sync"_s, pushParams,
                                                            SnapshotCodec::wireParam(std::move(*sealed.snapshot))));
        }
    });
}

// Another device's snapshot, from the tape the reply was read into to the document it holds.
void BM_OpenSnapshot(benchmark::State& state)
{
    const AppData data = bench::generatedDocument(int(state.range(0)));
    const QByteArray document = data.encode();
    const SnapshotKeys keys = benchKeys();
    const std::optional<JsonTape> snapshot = JsonTape::parse(*SnapshotCodec::seal(data, {}, keys, true).snapshot);
    const QByteArray sealed = rawSeal(document);
    const double raw = bestSeconds([&] { benchmark::DoNotOptimize(rawOpen(sealed, document.size())); });
    measureAgainstRaw(state, raw, document.size(), [&] {
        benchmark::DoNotOptimize(SnapshotCodec::openDeviceDocument(snapshot->root().toObject(), keys));
    });
}

// The check that the cloud copy opens, on the snapshot this device has just pushed: opened again
// (second argument 0), or known by its digest (1). Counter "vs_encode": the check in encodes of
// the document.
void BM_CloudCopyCheck(benchmark::State& state)
{
    const AppData data = bench::generatedDocument(int(state.range(0)));
    const SnapshotKeys keys = benchKeys();
    const SnapshotCodec::Sealed sealed = SnapshotCodec::seal(data, {}, keys, true);
    const std::optional<JsonTape> snapshot = JsonTape::parse(*sealed.snapshot);
    const QByteArrayView envelope = *SnapshotCodec::sharedEnvelope(snapshot->root().toObject());
    const double encode = bestSeconds([&] { benchmark::DoNotOptimize(data.encode()); });
    double best = 1e9;
    for (auto _ : state) {
        std::optional<SnapshotCodec::KnownEnvelope> known;
        if (state.range(1) != 0)
            known = sealed.shared;
        best = std::min(best, timedSeconds([&] {
                            benchmark::DoNotOptimize(SnapshotCodec::opensShared(envelope, keys, true, {}, known));
                        }));
    }
    state.counters["vs_encode"] = best / encode;
}

// Parsing a full sync reply, the cloud copy and another device's snapshot in it, into the spare
// buffers that every cycle's reply is parsed into, from a body with room behind it for the parser
// (second argument 1), as a reply is received, or from one without (0), which the parser reads
// from a copy. Counter "vs_encode" as above.
void BM_ReplyParse(benchmark::State& state)
{
    const AppData data = bench::generatedDocument(int(state.range(0)));
    const QByteArray snapshot = *SnapshotCodec::seal(data, {}, benchKeys(), true).snapshot;
    const QByteArray reply = R"({"ok":true,"result":{"deviceSnapshots":[{"data":)" + snapshot
                             + R"(,"device":"dev-other"}],"serverSnapshot":)" + snapshot + "}}";
    QByteArray body;
    body.reserve(reply.size() + (state.range(1) != 0 ? JsonTape::readAheadBytes : 0));
    body.append(reply);
    const double encode = bestSeconds([&] { benchmark::DoNotOptimize(data.encode()); });
    double best = 1e9;
    for (auto _ : state)
        best = std::min(
            best, timedSeconds([&] { benchmark::DoNotOptimize(JsonTape::parse(body, JsonTape::Buffers::spare)); }));
    state.counters["vs_encode"] = best / encode;
    state.counters["reply_MB"] = double(reply.size()) / 1e6;
}

} // namespace

BENCHMARK(BM_ReplyParse)->ArgsProduct({{50'000}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CloudCopyCheck)->ArgsProduct({{50'000}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SealSnapshot)->ArgsProduct({{10'000, 50'000}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenSnapshot)->Arg(10'000)->Arg(50'000)->Unit(benchmark::kMillisecond);
