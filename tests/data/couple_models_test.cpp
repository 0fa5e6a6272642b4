/*
 * Checks how partner records, messages and comments of a couple are read from JSON and written
 * back. The tests parse a literal with the shared helper, call fromJson, which gives an empty
 * optional when a member has a type it refuses, and compare the fields, often sending the value
 * through toJson and fromJson once more. Absent members get defaults rather than failing the read.
 */
#include "sync/couple_models.h"
#include "support/json_text.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace veyra;
using veyra::test::parse;
using namespace Qt::Literals::StringLiterals;

TEST(PartnerDataReading, DefaultsForAbsentOrNullValues)
{
    for (const char* text : {"{}", R"({"accountId":null,"name":null,"data":null,"updatedAt":null})"}) {
        const std::optional<PartnerData> partner = PartnerData::fromJson(parse(text));
        ASSERT_TRUE(partner) << text;
        EXPECT_EQ(partner->accountId, QString());
        EXPECT_EQ(partner->name, u"TA"_s);
        EXPECT_EQ(partner->data, seedData());
        EXPECT_EQ(partner->updatedAt, 0);
    }
    // QJsonObject keeps its keys sorted, so the expected list is alphabetical. sealedAt is written
    // even for a partner read from nothing.
    const QJsonObject written = PartnerData::fromJson({})->toJson();
    EXPECT_EQ(written.keys(), (QStringList{u"accountId"_s, u"data"_s, u"name"_s, u"sealedAt"_s, u"updatedAt"_s}));
    EXPECT_EQ(written.value("data"_L1).toObject().size(), 6);
}

TEST(PartnerDataReading, WrongTypesFail)
{
    // A fraction is refused rather than cut to 1, and the text "17" is not turned into a number.
    // In the last text the wrong type sits inside the nested document, and it fails the whole
    // partner.
    const char* const texts[] = {
        R"({"updatedAt":1.5})",  R"({"updatedAt":"17"})", R"({"name":3})",
        R"({"accountId":true})", R"({"data":[]})",        R"({"data":{"tasks":{}}})",
    };
    for (const char* text : texts)
        EXPECT_FALSE(PartnerData::fromJson(parse(text))) << text;

    const std::optional<PartnerData> partner = PartnerData::fromJson(
        parse(R"({"accountId":"a2","name":"","updatedAt":1710000000000,"data":{"tasks":[{"id":"t1"}]}})"));
    ASSERT_TRUE(partner);
    // TA stands in only for an absent or null name; an empty one is kept as it is.
    EXPECT_EQ(partner->name, QString());
    EXPECT_EQ(partner->updatedAt, 1710000000000);
    ASSERT_EQ(partner->data.tasks.size(), 1);
    EXPECT_EQ(PartnerData::fromJson(partner->toJson()), partner);
}

TEST(CoupleMessageReading, KindReplyAndSystem)
{
    struct Case {
        const char* json;
        QString kind;
        std::optional<QString> replyTo;
        bool system;
    };
    // A replyTo that is empty or not a text reads as no reply and leaves the message readable.
    // Either the sender id or the kind is enough to make a message a system one, and the sender
    // does not change the kind.
    const Case cases[] = {
        {R"({"id":"m1","byAccountId":"a1","text":"hi"})", u"text"_s, std::nullopt, false},
        {R"({"byAccountId":"a1","replyTo":""})", u"text"_s, std::nullopt, false},
        {R"({"byAccountId":"a1","replyTo":7})", u"text"_s, std::nullopt, false},
        {R"({"byAccountId":"a1","replyTo":"m0"})", u"text"_s, u"m0"_s, false},
        {R"({"byAccountId":"system","kind":"text"})", u"text"_s, std::nullopt, true},
        {R"({"byAccountId":"a1","kind":"system"})", u"system"_s, std::nullopt, true},
        {R"({"byAccountId":"a1","kind":"deleted"})", u"deleted"_s, std::nullopt, false},
    };
    for (const Case& c : cases) {
        const std::optional<CoupleMessage> message = CoupleMessage::fromJson(parse(c.json));
        ASSERT_TRUE(message) << c.json;
        EXPECT_EQ(message->kind, c.kind) << c.json;
        EXPECT_EQ(message->replyTo, c.replyTo) << c.json;
        EXPECT_EQ(message->isSystem(), c.system) << c.json;
        EXPECT_EQ(message->toJson().contains("replyTo"_L1), c.replyTo.has_value()) << c.json;
        EXPECT_EQ(CoupleMessage::fromJson(message->toJson()), message) << c.json;
    }
    EXPECT_FALSE(CoupleMessage::fromJson(parse(R"({"createdAt":"5"})")));
    EXPECT_FALSE(CoupleMessage::fromJson(parse(R"({"text":["a"]})")));
    // The optional holds a value here, but an empty one, so toJson has to look at the text and not
    // just at has_value.
    const CoupleMessage emptyReply{.id = u"m1"_s, .replyTo = QString()};
    EXPECT_FALSE(emptyReply.toJson().contains("replyTo"_L1));
}

TEST(CoupleCommentReading, OlderKeysDefaultsAndEmoji)
{
    const std::optional<CoupleComment> old
        = CoupleComment::fromJson(parse(R"({"id":"c1","byUid":"a1","targetOwnerUid":"a2","targetId":"t1"})"));
    ASSERT_TRUE(old);
    EXPECT_EQ(old->byAccountId, u"a1"_s);
    EXPECT_EQ(old->targetOwnerAccountId, u"a2"_s);
    EXPECT_EQ(old->targetKind, u"task"_s);
    EXPECT_EQ(old->kind, u"text"_s);
    EXPECT_EQ(old->emoji, std::nullopt);
    const QJsonObject written = old->toJson();
    EXPECT_FALSE(written.contains("byUid"_L1));
    EXPECT_FALSE(written.contains("targetOwnerUid"_L1));
    EXPECT_EQ(written.value("byAccountId"_L1).toString(), u"a1"_s);
    // A missing member would read as undefined, for which isNull is false, so this also proves
    // that emoji is written.
    EXPECT_TRUE(written.value("emoji"_L1).isNull());

    // The newer key wins even when it holds the empty text; null lets the older one through.
    const std::optional<CoupleComment> both = CoupleComment::fromJson(
        parse(R"({"byAccountId":"","byUid":"a1","targetOwnerAccountId":null,"targetOwnerUid":"a2"})"));
    EXPECT_EQ(both->byAccountId, QString());
    EXPECT_EQ(both->targetOwnerAccountId, u"a2"_s);

    const std::optional<CoupleComment> reaction
        = CoupleComment::fromJson(parse(R"({"kind":"emoji","emoji":"❤️","targetKind":"journal","createdAt":9})"));
    ASSERT_TRUE(reaction);
    EXPECT_EQ(reaction->emoji, u"❤️"_s);
    EXPECT_EQ(CoupleComment::fromJson(reaction->toJson()), reaction);

    // Unlike a message's replyTo, an emoji of the wrong type fails the whole comment.
    for (const char* text : {R"({"emoji":1})", R"({"byUid":5})", R"({"targetKind":{}})", R"({"createdAt":2.5})"})
        EXPECT_FALSE(CoupleComment::fromJson(parse(text))) << text;
    EXPECT_EQ(toString(CoupleStatus::waiting), u"CoupleStatus.waiting"_s);
}
