/*
 * Checks that a push request has the same bytes whether its snapshot is passed on as already
 * written text or is first parsed and then written again by QJsonDocument. Both routes start from
 * the same snapshot and parameters and end in SyncApi::requestPieces, whose pieces are joined
 * before the comparison, so a mismatch points to the handling of the snapshot. One test feeds in
 * hand-written snapshots with awkward values, the other a snapshot sealed from app data.
 */
#include "crypto/journal_crypto.h"
#include "data/json_text_writer.h"
#include "sync/snapshot_codec.h"
#include "sync/sync_api.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using namespace veyra;
using namespace Qt::Literals::StringLiterals;

namespace {

const QString appKey = u"0123456789abcdef0123456789abcdef0123456789abcdef"_s;

// The parameters of a push before its snapshot, with texts that need escaping.
const SyncParams pushParams{
    {u"token"_s, u"tk\"1"_s}, {u"name"_s, u"李雷的电脑"_s}, {u"since"_s, 42}, {u"wantOlder"_s, true}};

// The body as it was written before: the snapshot read back into a QJsonValue and written by
// QJsonDocument among the other parameters.
QByteArray bodyThroughQt(const QByteArray& snapshot)
{
    const WrittenParam written = SnapshotCodec::wireParam(snapshot).value();
    // A copy, because pushParams is shared with the other route and the snapshot has to follow it
    // as the last parameter.
    SyncParams params = pushParams;
    // A compressed text as the Latin-1 it is, a small snapshot as the object the server reads.
    params.append({written.key, written.form == WrittenParam::Form::plainText
                                    ? QJsonValue(QLatin1StringView(written.bytes))
                                    : QJsonValue(QJsonDocument::fromJson(written.bytes).object())});
    return SyncApi::requestPieces(appKey, u"sync"_s, params).join();
}

QByteArray bodyAsWritten(const QByteArray& snapshot)
{
    return SyncApi::requestPieces(appKey, u"sync"_s, pushParams, SnapshotCodec::wireParam(snapshot).value()).join();
}

// A QString holds any UTF-16 code unit without checking for pairs, so it can carry half of a
// surrogate pair.
QString lone(char16_t unit) { return QString(QChar(unit)); }

// Snapshot-shaped texts written by the project's writer, each with one awkward kind of value;
// members in QJsonObject's key order, as the writer's callers write them.
QByteArray textWith(const std::function<void(JsonTextWriter&)>& members)
{
    JsonTextWriter out;
    out.startObject();
    members(out);
    // "v" is written last, so the callback may only add keys that sort before it. QJsonObject
    // sorts its keys, and a case with a key "w" would fail on order alone.
    out.member("v"_L1, 2);
    out.endObject();
    return out.take();
}

} // namespace

TEST(SyncRequestBody, AWrittenSnapshotGoesOutByteForByteAsQJsonDocumentWroteIt)
{
    const qint64 maxInteger = std::numeric_limits<qint64>::max();
    const qint64 minInteger = std::numeric_limits<qint64>::min();
    struct Case {
        const char* name;
        QByteArray snapshot;
    };
    const Case cases[] = {
        {"escapes", textWith([](JsonTextWriter& out) {
             // JSON demands an escape for the quote, the backslash and characters below U+0020.
             // The slash and U+007F need none, so there both writers have to make the same choice.
             out.member("a"_L1, u"\"quoted\" back\\slash / tab\t nl\n cr\r bell\a nul"_s + QChar(u'\0') + u"\x7f"_s);
         })},
        {"non-ASCII", textWith([](JsonTextWriter& out) {
             out.member("a"_L1, u"日记 é 😀 \u2028 \uffff"_s);
             out.key("b"_L1);
             out.startObject();
             // "Z" is U+005A and "键" is U+952E, so this key has to come first to match the sorted
             // order of QJsonObject.
             out.key(u"Z键"_s);
             out.value(u"大写在前"_s);
             out.key(u"键名·中文"_s);
             out.value(u"值"_s);
             out.endObject();
         })},
        {"lone surrogates", textWith([](JsonTextWriter& out) {
             // The units are d800, x, dfff, d83d, d83d. No high half is directly followed by a low
             // one, so none of them joins into a valid pair.
             out.member("a"_L1, lone(0xd800) + u"x"_s + lone(0xdfff) + lone(0xd83d) + lone(0xd83d));
         })},
        {"empty containers", textWith([](JsonTextWriter& out) {
             out.key("a"_L1);
             out.startArray();
             out.endArray();
             out.key("b"_L1);
             out.startObject();
             out.endObject();
             out.member("c"_L1, QStringList{});
             out.member("d"_L1, QString());
         })},
        {"big numbers", textWith([&](JsonTextWriter& out) {
             out.key("a"_L1);
             out.startArray();
             // 9007199254740993 is 2^53 + 1, which a double cannot hold: a detour through double
             // would turn it into 9007199254740992.
             for (const qint64 number : {maxInteger, minInteger, qint64(9'007'199'254'740'993), qint64(-1), qint64(0)})
                 out.value(number);
             out.endArray();
         })},
        {"nested records", textWith([](JsonTextWriter& out) {
             out.key("a"_L1);
             out.startArray();
             for (int i = 0; i < 3; ++i) {
                 out.startObject();
                 out.member("done"_L1, i % 2 == 0);
                 out.member("title"_L1, u"任务 %1"_s.arg(i));
                 out.key("u"_L1);
                 out.null();
                 out.endObject();
             }
             out.endArray();
         })},
        // Large enough to travel as gzip and base64.
        {"compressed", textWith([](JsonTextWriter& out) {
             // The letters alone reach the limit. The last character adds three bytes in UTF-8, so
             // the text is above it.
             out.member("shared"_L1, QString(SnapshotCodec::compressAboveBytes, u'A') + u"末"_s);
         })},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bodyAsWritten(c.snapshot), bodyThroughQt(c.snapshot)) << c.name;
    }
}

TEST(SyncRequestBody, ASealedSnapshotGoesOutAsBefore)
{
    const QString journalKey = JournalCrypto::keyToBase64(JournalCrypto::randomBytes(32).value());
    AppData data;
    data.tasks.append(PlanTask{.id = u"t1"_s, .updatedAt = 1, .title = u"写周报 \"草稿\""_s});
    data.journal.insert(u"2024-05-01"_s, JournalEntry{.date = u"2024-05-01"_s, .text = u"晴"_s});
    // Sealed once and used for both routes, because a second sealing need not give the same bytes.
    const SnapshotCodec::Sealed sealed = SnapshotCodec::seal(
        data, {}, SnapshotKeys{.journalKey = journalKey, .identityPriv = u"priv"_s, .identityPub = u"pub"_s}, false,
        1'700'000'000'000);
    ASSERT_TRUE(sealed.snapshot);
    EXPECT_EQ(bodyAsWritten(*sealed.snapshot), bodyThroughQt(*sealed.snapshot));
}
