// The author mark in a sealed text's nonce: any device opens the envelope; ours also reads who
// sealed it, and for which record.

#include "sync/author_mark.h"

#include "crypto/journal_crypto.h"

#include <gtest/gtest.h>

using namespace veyra;
using namespace Qt::Literals::StringLiterals;

namespace {

// Each call makes a different key, which the last checks rely on to read an envelope under a key
// it was not sealed with.
QString freshKey() { return JournalCrypto::keyToBase64(JournalCrypto::randomBytes(32).value()); }

} // namespace

TEST(AuthorMarkTest, TellsTheAuthorAndRecordItWasSealedForFromAnyOther)
{
    const QString key = freshKey();
    // The last three digits are not zero on purpose: a mark keeps whole seconds, so this time
    // reads back as 1'760'000'123'000.
    const qint64 sentAt = 1'760'000'123'456;
    const AuthorMark::Claim claim{.kind = AuthorSeal::Kind::comment,
                                  .member = "text"_L1,
                                  .author = u"acc-a"_s,
                                  .record = {{u"targetId"_s, u"t1"_s}, {u"emoji"_s, u"👍"_s}}};
    const QString marked = AuthorMark::seal(key, u"真好"_s, claim, sentAt).value();
    // An envelope of the protocol opens as usual.
    ASSERT_EQ(JournalCrypto::decryptWithBase64(key, marked).value(), u"真好"_s);

    // Changes a copy of the claim, so each case below differs from the sealed one in a single
    // field and a broken verdict can be put down to that field.
    const auto with = [&](auto change) {
        AuthorMark::Claim other = claim;
        change(other);
        return other;
    };
    struct Case {
        const char* name;
        QString envelope;
        AuthorMark::Claim claim;
        AuthorMark::Verdict verdict;
    };
    const Case cases[] = {
        {"as sealed", marked, claim, AuthorMark::Verdict::proven},
        {"under another author", marked, with([](auto& c) { c.author = u"acc-b"_s; }), AuthorMark::Verdict::broken},
        {"on another item", marked, with([](auto& c) { c.record.insert(u"targetId"_s, u"t2"_s); }),
         AuthorMark::Verdict::broken},
        {"as another of its texts", marked, with([](auto& c) { c.member = "displayTitle"_L1; }),
         AuthorMark::Verdict::broken},
        {"as a message", marked, with([](auto& c) { c.kind = AuthorSeal::Kind::message; }),
         AuthorMark::Verdict::broken},
        {"an envelope of a device that marks nothing", JournalCrypto::encryptWithBase64(key, u"真好"_s).value(), claim,
         AuthorMark::Verdict::unmarked},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AuthorMark::Reading reading = AuthorMark::read(key, c.envelope, u"真好"_s, c.claim);
        EXPECT_EQ(reading.verdict, c.verdict);
        // Integer division drops the 456 milliseconds. A verdict other than proven must come with
        // 0, so a caller gets no time from a mark that did not hold.
        EXPECT_EQ(reading.sentAtMs, c.verdict == AuthorMark::Verdict::proven ? sentAt / 1000 * 1000 : 0);
    }
    // Under another key, the same words seal differently, and a new second gives a new nonce.
    EXPECT_EQ(AuthorMark::read(freshKey(), marked, u"真好"_s, claim).verdict, AuthorMark::Verdict::unmarked);
    // The step is a full second because a smaller one could stay within the same second: 123'456
    // plus 500 is still second 123, while plus 1'000 reaches second 124.
    EXPECT_NE(AuthorMark::seal(key, u"真好"_s, claim, sentAt + 1'000).value().left(16), marked.left(16));
}
