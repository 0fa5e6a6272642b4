/*
 * Holds the streaming codec of the app document, and that of the tombstones, to what QJsonDocument
 * writes and reads. A generated document with awkward texts and extreme numbers is encoded and
 * decoded both ways and compared, with qtEncode and qtDecode as the reference. Hand-written texts
 * add odd key order, lone surrogates, numbers out of range and malformed input. The last tests
 * cover repairs made while decoding, where records sharing an id are merged and journal entries
 * move under a proper key.
 */
#include "data/app_data.h"
#include "data/tombstone_map.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <limits>

using namespace veyra;
using namespace Qt::Literals::StringLiterals;

namespace {

// The document as QJsonDocument wrote and read it before the streaming codec.
QByteArray qtEncode(const AppData& data) { return QJsonDocument(data.toJson()).toJson(QJsonDocument::Compact); }

// Empty both when the text does not parse and when its root is no object, as with [1,2]. fromJson
// may refuse as well, which is how a wrongly typed doneDates ends up empty too.
std::optional<AppData> qtDecode(const QByteArray& text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return AppData::fromJson(document.object());
}

// Texts that exercise every escape and encoding rule of the writer.
QString awkwardText(int i)
{
    QString text = u"任务 %1 \"引号\" \\ / tab\t nl\n cr\r 😀 é"_s.arg(i);
    // Callers pass i plus up to 3, so 30 records reach 0 to 32 and every code from 0 to 0x1f turns
    // up, NUL included. JSON requires the writer to escape each of these.
    text += QChar(char16_t(i % 0x20)); // a control character
    text += QChar(char16_t(0x7f));
    if (i % 3 == 0)
        text += QChar(char16_t(0xd800 + i % 0x400)); // a lone high surrogate, at the end
    if (i % 5 == 0)
        text.prepend(QChar(char16_t(0xdc00))); // a lone low surrogate
    // The rules overlap: i = 0 meets all three, giving a text that starts with a lone low
    // surrogate and ends in three highs in a row, 0xd800 and twice 0xd83d.
    if (i % 7 == 0)
        text += QString(2, QChar(char16_t(0xd83d))); // two highs
    return text;
}

// A document that fills every field of every record, with unsorted journal and habit keys.
AppData generatedDocument(int count)
{
    AppData data;
    for (int i = 0; i < count; ++i) {
        // Months run from 1 to 12 and days take only 1, 8, 15 and 22, so each date is valid: i = 1
        // gives 2024-02-08. The dates repeat after 12 steps, so i = 0 and i = 12 both fall on
        // 2024-01-01.
        const QString day
            = u"2024-%1-%2"_s.arg(1 + i % 12, 2, 10, QChar(u'0')).arg(1 + (i * 7) % 28, 2, 10, QChar(u'0'));
        // The sort of odd records lies near the lowest qint64, as the trash times do near the
        // highest. A double cannot hold each integer there, so a codec that went through double
        // would be caught.
        data.tasks.append(PlanTask{.id = u"t%1"_s.arg(i),
                                   .updatedAt = 1'700'000'000'000 + i,
                                   .title = awkwardText(i),
                                   .date = day,
                                   .repeatMode = TaskRepeatMode(i % 3),
                                   .repeatWeekdays = i % 3 == 2 ? QList<int>{1, 5} : QList<int>{},
                                   .start = u"09:00"_s,
                                   .end = u"10:30"_s,
                                   .done = i % 2 == 0,
                                   .doneAt = i % 4 == 0 ? 1'700'000'000'000 - i : 0,
                                   .note = awkwardText(i + 1),
                                   .starred = i % 4 == 0,
                                   .archived = i % 9 == 0,
                                   .doneDates = {day, u"2023-01-01"_s},
                                   .dayStamps = i % 2 ? DayStamps{} : DayStamps{{day, i}, {u"2023-01-02"_s, -i}},
                                   .remindBefore = i - 5,
                                   .sort = i % 2 ? std::numeric_limits<qint64>::min() + i : i});
        ListItem item{.updatedAt = i,
                      .id = u"i%1"_s.arg(i),
                      .title = awkwardText(i + 2),
                      .done = i % 2 == 1,
                      .sort = -i,
                      .note = u"备注"_s,
                      .attached = {u"/docs/item_attachments/a%1.png"_s.arg(i)},
                      .date = day};
        // i = 0 opens the first list, so lists is never empty when last() is called. Each list
        // then takes four items; with 30 records there are eight lists and the last one holds two.
        if (i % 4 == 0)
            data.lists.append(TaskList{.id = u"l%1"_s.arg(i),
                                       .updatedAt = i,
                                       .name = awkwardText(i),
                                       .color = u"3E6B4F"_s,
                                       .shared = i % 8 == 0,
                                       .coEdit = i % 16 == 0});
        data.lists.last().items.append(item);
        // Even records use the bare day as key and odd ones append # and their id, the form the
        // decoder also gives to entries it moves. Even records 12 apart share a key.
        data.journal.insert(i % 2 ? day + u"#k%1"_s.arg(i) : day,
                            JournalEntry{.date = day,
                                         .id = i % 2 ? u"k%1"_s.arg(i) : QString(),
                                         .updatedAt = i,
                                         .title = awkwardText(i),
                                         .text = awkwardText(i + 3),
                                         .mood = i % 13 == 12 ? std::nullopt : std::optional<Mood>(Mood(i % 12)),
                                         .weather = u"晴"_s,
                                         .shared = i % 2 == 0,
                                         .images = {u"/j/%1.jpg"_s.arg(i)}});
        Habit habit{.updatedAt = i,
                    .id = u"h%1"_s.arg(i),
                    .name = awkwardText(i),
                    .color = u"B0623C"_s,
                    .sort = i,
                    .time = u"07:30"_s,
                    .remind = i % 2 == 0};
        habit.records.insert(u"2024-03-09"_s, HabitStatus::done);
        habit.records.insert(day, i % 2 ? HabitStatus::miss : HabitStatus::done);
        if (i % 3 == 0)
            habit.dayStamps = {{day, 1'700'000'000'000 + i}, {u"2024-03-10"_s, i}};
        data.habits.append(habit);
        data.milestones.append(Milestone{.id = u"m%1"_s.arg(i),
                                         .updatedAt = i,
                                         .title = awkwardText(i),
                                         .date = day,
                                         .pinned = i % 2 == 0,
                                         .color = u"B0623C"_s,
                                         .repeat = i % 2 ? u"year"_s : u"月"_s,
                                         .icon = u"cake"_s,
                                         .reminds = i % 3 ? QList<int>{0, 7} : QList<int>{},
                                         .lunar = true,
                                         .lunarMonth = i % 12,
                                         .lunarDay = i % 30,
                                         .lunarLeap = i % 2 == 1,
                                         .featured = i % 3 == 0,
                                         .plusOne = true,
                                         .highlight = i % 2 == 1});
        data.trash.append(TrashEntry{.listId = u"l0"_s,
                                     .item = ListItem{.id = u"x%1"_s.arg(i), .title = awkwardText(i)},
                                     .at = std::numeric_limits<qint64>::max() - i});
        data.journalTrash.append(
            JournalTrashItem{.key = day, .entry = JournalEntry{.date = day, .text = awkwardText(i)}, .at = i});
        data.coedits[u"伙伴清单%1"_s.arg(i % 3)].insert(u"项%1"_s.arg(i), item);
    }
    return data;
}

} // namespace

TEST(DocumentCodec, WritesByteForByteWhatQJsonDocumentWrites)
{
    // 0 gives a document without records, 1 an array of one task, and 2 the first that needs a
    // comma.
    for (int count : {0, 1, 2, 30}) {
        AppData data = generatedDocument(count);
        EXPECT_EQ(data.encode(), qtEncode(data)) << count;
        // The same records once more with these two empty, so the writer must also match toJson in
        // how it treats them when they hold nothing.
        data.journalTrash.clear();
        data.coedits.clear();
        EXPECT_EQ(data.encode(), qtEncode(data)) << count;
    }
}

TEST(DocumentCodec, EveryRecordComesBackFromItsText)
{
    const AppData data = generatedDocument(30);
    const QByteArray text = data.encode();
    const std::optional<AppData> back = AppData::decode(text);
    ASSERT_TRUE(back);
    // The journal comes back in key order, as QJsonDocument reads it.
    EXPECT_EQ(*back, *qtDecode(text));
    EXPECT_EQ(back->tasks, data.tasks);
    EXPECT_EQ(back->lists, data.lists);
    EXPECT_EQ(back->habits.size(), data.habits.size());
    EXPECT_EQ(back->milestones, data.milestones);
    EXPECT_EQ(back->trash, data.trash);
    EXPECT_EQ(back->journalTrash, data.journalTrash);
    EXPECT_EQ(back->coedits, data.coedits);
    for (const auto& [key, entry] : data.journal)
        EXPECT_EQ(*back->journal.find(key), entry) << key.toStdString();
    // Reading and writing again must change nothing, so a stored document does not drift from one
    // save to the next.
    EXPECT_EQ(back->encode(), text);

    // Parsed in place when the text's buffer has room behind it, from a copy when it has none.
    QByteArray roomy = text;
    roomy.reserve(text.size() + 4096);
    EXPECT_EQ(AppData::decode(roomy), back);
    // fromRawData wraps the bytes of text without owning them, so text must outlive the call and
    // decode must not write into them.
    EXPECT_EQ(AppData::decode(QByteArray::fromRawData(text.constData(), text.size())), back);
}

TEST(DocumentCodec, ReadsStoredTextsAsQJsonDocumentDid)
{
    // No expected values are spelled out: whatever qtDecode makes of a text is what decode has to
    // match. In the coedits text the order is é, 😀, ！ since 😀 starts with the unit 0xd83d and ！ is
    // 0xff01; sorting by UTF-8 bytes would put 😀 last.
    const char* const texts[] = {
        // members out of key order, repeated keys (the last one counts), white space and a BOM
        R"( {"tasks":[{"u":5,"id":"t1","title":"a","title":"b","done":1,"sort":"0x10"}],
             "journal":{"2024-03-09":{"text":"z"},"2024-03-01":{"text":"a"},"2024-03-01":{"text":"b"}},
             "habits":[{"records":{"2024-03-09":"done","2024-03-01":"miss","2024-03-09":"miss"}}]} )",
        "\xEF\xBB\xBF{\"lists\":[{\"id\":\"l\",\"name\":\"\\u6e05\\u5355\",\"items\":[{\"id\":\"i\",\"title\":\"\\ud83d\\ude00\"}]}]}",
        // keys beyond ASCII sort by UTF-16 code units
        R"({"coedits":{"！":{"a":{"id":"a"}},"😀":{"b":{"id":"b"}},"é":{"c":{"id":"c"}}}})",
        // numbers in every form a reader meets
        R"({"tasks":[{"id":"t","u":1.9,"sort":-3.9,"remindBefore":1e2,"repeatWeekdays":[1.7,"2",5,-0,1E1],
                      "done":0.0,"starred":-0.5}],"trash":[{"at":9223372036854775807,"item":{"u":-9223372036854775808}}],
            "milestones":[{"id":"m","reminds":[3,0,3,1.9],"lunarMonth":12345678901234567890,"remindDays":2}]})",
        // texts the fast parser refuses and QJsonDocument reads: lone surrogate escapes
        R"({"tasks":[{"id":"\ud800","title":"x\udc00y"}]})",
    };
    for (const char* text : texts) {
        const std::optional<AppData> expected = qtDecode(QByteArray(text));
        ASSERT_TRUE(expected) << text;
        const std::optional<AppData> read = AppData::decode(QByteArray(text));
        ASSERT_TRUE(read) << text;
        EXPECT_EQ(*read, *expected) << text;
        EXPECT_EQ(read->journal.keys(), expected->journal.keys()) << text;
        EXPECT_EQ(read->coedits.keys(), expected->coedits.keys()) << text;
    }
}

TEST(DocumentCodec, LoneSurrogateEscapesReadAsQJsonDocumentReadThem)
{
    struct Case {
        const char* text;
        QString title; // of the first task, as QJsonDocument reads it
    };
    const QChar low(char16_t(0xdc00));
    const QChar high(char16_t(0xd800));
    // Here the titles are spelled out, so reader and reference cannot go wrong together. The bytes
    // ed 9f bf are U+D7FF, the last code point before the surrogates, the first of which would be
    // ed a0 80.
    const Case cases[] = {
        {R"({"tasks":[{"id":"t","title":"\udc00"}]})", QString(low)},
        {R"({"tasks":[{"id":"t","title":"a\udc00b"}]})", u"a"_s + low + u"b"_s},
        {R"({"tasks":[{"id":"t","title":"\uDFFF\udc00"}]})", QString(QChar(char16_t(0xdfff))) + low},
        // a low one before a pair, and a pair before a low one
        {R"({"tasks":[{"id":"t","title":"\udc00\ud83d\ude00"}]})", low + u"😀"_s},
        {R"({"tasks":[{"id":"t","title":"\ud83d\ude00\udc00"}]})", u"😀"_s + low},
        {R"({"tasks":[{"id":"t","title":"\ud800"}]})", QString(high)},
        // in a key, and in a text no reader looks at
        {R"({"tasks":[{"id":"t","title":"k"}],"coedits":{"\udc00":{"a":{"id":"a"}}}})", u"k"_s},
        {R"({"tasks":[{"id":"t","title":"k","extra":"\udc00"}]})", u"k"_s},
        // text that is only near a surrogate's bytes stays on the fast road
        {"{\"tasks\":[{\"id\":\"t\",\"title\":\"\xed\x9f\xbf\"}]}", QString(QChar(char16_t(0xd7ff)))},
    };
    for (const Case& c : cases) {
        const QByteArray text(c.text);
        const std::optional<AppData> expected = qtDecode(text);
        const std::optional<AppData> read = AppData::decode(text);
        ASSERT_TRUE(expected) << c.text;
        ASSERT_TRUE(read) << c.text;
        EXPECT_EQ(*read, *expected) << c.text;
        EXPECT_EQ(read->coedits.keys(), expected->coedits.keys()) << c.text;
        ASSERT_EQ(read->tasks.size(), 1) << c.text;
        EXPECT_EQ(read->tasks[0].title, c.title) << c.text;
    }

    // The expected map takes its first key from QJsonDocument, and the last check then pins what
    // that key is. begin() is the key starting with a, as the object is sorted.
    const QByteArray tombstones = R"({"a\udc00":5,"b":6})";
    const QJsonObject json = QJsonDocument::fromJson(tombstones).object();
    EXPECT_EQ(decodeTombstones(tombstones), (QHash<QString, qint64>{{json.begin().key(), 5}, {u"b"_s, 6}}));
    EXPECT_EQ(json.begin().key(), u"a"_s + low);
}

TEST(DocumentCodec, RefusesWhatQJsonDocumentRefuses)
{
    // The text with a NUL is given its size, 14, because the plain constructor would stop at the
    // NUL and leave a valid document. Of the byte sequences, ff never occurs in UTF-8, c0 80 is an
    // overlong NUL, ed a0 80 an encoded surrogate, and f4 90 80 80 lies past U+10FFFF. The last
    // text is well-formed JSON and is refused only for the type of doneDates.
    const QByteArray texts[] = {
        "",
        "   ",
        "{",
        "{\"tasks\":[]} x",
        "{\"tasks\":[],}",
        "{\"a\":01}",
        "[1,2]",
        "nul",
        QByteArray("{\"tasks\":[]}\0 ", 14),
        "{\"a\":\"\xff\"}",
        "{\"a\":\"\xc0\x80\"}",
        "{\"a\":\"\xed\xa0\x80\"}",
        "{\"\xf4\x90\x80\x80\":1}",
        "{\"tasks\":[{\"doneDates\":\"x\"}]}",
    };
    for (const QByteArray& text : texts) {
        EXPECT_FALSE(qtDecode(text)) << text.toStdString();
        EXPECT_FALSE(AppData::decode(text)) << text.toStdString();
    }
}

TEST(DocumentCodec, NumbersBeyondEveryRangeClampInsteadOfFailingTheDocument)
{
    struct Case {
        const char* text;
        qint64 sort;      // of the first task
        qint64 updatedAt; // of the first task
        bool done;
    };
    // 1e400 is too large for a double and 1e19 only for a qint64, whose maximum is about 9.22e18;
    // both clamp to the limit on their side. 1e-400 is too small for a double and becomes 0. done
    // takes a number as true unless it is 0, so 1e999 sets it and 1e-999 does not. A huge number
    // in a member no reader knows must not fail the document either.
    const Case cases[] = {
        {R"({"tasks":[{"id":"t","sort":1e400}]})", std::numeric_limits<qint64>::max(), 0, false},
        {R"({"tasks":[{"id":"t","sort":-1e400,"done":1e999}]})", std::numeric_limits<qint64>::min(), 0, true},
        {R"({"tasks":[{"id":"t","sort":-1e19,"u":1e19}]})", std::numeric_limits<qint64>::min(),
         std::numeric_limits<qint64>::max(), false},
        {R"({"tasks":[{"id":"t","u":1e-400,"done":1e-999}]})", 0, 0, false},
        {R"({"tasks":[{"id":"t","sort":123456789012345678901234567890}]})", std::numeric_limits<qint64>::max(), 0,
         false},
        // a number nobody reads
        {R"({"tasks":[{"id":"t","sort":4,"extra":[1e400,-2E+5000]}],"future":{"x":1e400}})", 4, 0, false},
        // next to a lone surrogate, which only QJsonDocument reads
        {R"({"tasks":[{"id":"\ud800","sort":1e400}]})", std::numeric_limits<qint64>::max(), 0, false},
    };
    for (const Case& c : cases) {
        const std::optional<AppData> data = AppData::decode(QByteArray(c.text));
        ASSERT_TRUE(data) << c.text;
        ASSERT_EQ(data->tasks.size(), 1) << c.text;
        EXPECT_EQ(data->tasks[0].sort, c.sort) << c.text;
        EXPECT_EQ(data->tasks[0].updatedAt, c.updatedAt) << c.text;
        EXPECT_EQ(data->tasks[0].done, c.done) << c.text;
    }
}

TEST(DocumentCodec, TombstonesSurviveOneUnreadableTime)
{
    struct Case {
        QByteArray text;
        std::optional<QHash<QString, qint64>> tombstones;
    };
    // A time out of range is clamped, 2.9 is cut to 2, and c, with a text for a time, is left out
    // alone while the rest stay. An empty map and nullopt differ: {} is a valid set of no
    // tombstones, [] and a broken text are no set at all.
    const Case cases[] = {
        {R"({"a":100,"b":1e400,"c":"x","d":2.9,"e":-1e400})",
         QHash<QString, qint64>{{u"a"_s, 100},
                                {u"b"_s, std::numeric_limits<qint64>::max()},
                                {u"d"_s, 2},
                                {u"e"_s, std::numeric_limits<qint64>::min()}}},
        {"{}", QHash<QString, qint64>{}},
        {"[]", std::nullopt},
        {"{", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(decodeTombstones(c.text), c.tombstones) << c.text.toStdString();

    const QHash<QString, qint64> tombstones{{u"j:2024-03-05"_s, 5}, {u"t1"_s, 1'700'000'000'000}, {u"任务"_s, -1}};
    // A QHash has no fixed order, but QJsonObject sorts its keys, so encodeTombstones must write
    // them sorted to give the same bytes.
    QJsonObject json;
    for (auto it = tombstones.cbegin(); it != tombstones.cend(); ++it)
        json.insert(it.key(), it.value());
    EXPECT_EQ(encodeTombstones(tombstones), QJsonDocument(json).toJson(QJsonDocument::Compact));
    EXPECT_EQ(decodeTombstones(encodeTombstones(tombstones)), tombstones);
}

TEST(DocumentCodec, KeepsTheNewestOfRecordsSharingAnId)
{
    // The newest record wins but takes the place where the id first appeared: t1 goes from 5 to
    // the first record with 9, and tie, with an equal stamp, does not replace it. Copies of a list
    // are merged: the name comes from the newer one, while items are gathered from both.
    const std::optional<AppData> data = AppData::decode(QByteArray(R"({
        "tasks":[{"id":"t1","u":5,"title":"old"},{"id":"t2","u":1},{"id":"t1","u":9,"title":"new"},{"id":"t1","u":9,"title":"tie"}],
        "habits":[{"id":"h","u":9,"name":"first"},{"id":"h","u":3,"name":"older"}],
        "milestones":[{"id":"m","u":1},{"id":"m","u":2,"title":"newer"}],
        "lists":[{"id":"l","u":1,"name":"old","items":[{"id":"i1","u":1,"title":"a"},{"id":"i2","u":7}]},
                 {"id":"k","items":[{"id":"i1","u":4,"title":"b"}]},
                 {"id":"l","u":2,"name":"new","items":[{"id":"i3"},{"id":"i2","u":6}]}]
    })"));
    ASSERT_TRUE(data);
    ASSERT_EQ(data->tasks.size(), 2);
    EXPECT_EQ(data->tasks[0].title, u"new"_s);
    EXPECT_EQ(data->tasks[1].id, u"t2"_s);
    ASSERT_EQ(data->habits.size(), 1);
    EXPECT_EQ(data->habits[0].name, u"first"_s);
    ASSERT_EQ(data->milestones.size(), 1);
    EXPECT_EQ(data->milestones[0].title, u"newer"_s);
    ASSERT_EQ(data->lists.size(), 2);
    EXPECT_EQ(data->lists[0].name, u"new"_s);
    // Each item becomes its id, title and stamp. i1 also stands in list k with the higher stamp 4,
    // so its title b is taken, but it stays at its first place in l and k is left empty. i2 keeps
    // 7 over 6, and i3 without a stamp counts as 0.
    QStringList items;
    for (const ListItem& item : data->lists[0].items)
        items.append(item.id + u':' + item.title + QString::number(item.updatedAt));
    EXPECT_EQ(items, (QStringList{u"i1:b4"_s, u"i2:7"_s, u"i3:0"_s}));
    EXPECT_TRUE(data->lists[1].items.isEmpty());
}

TEST(DocumentCodec, JournalEntriesUnderAKeyWithoutADateMoveToTheirOwnDay)
{
    struct Case {
        const char* journal;
        QStringList keys;
        int dropped;
    };
    // A proper key is the entry's date, plus # and its id if it has one. In the fourth text all
    // three members are dropped, for a date without padding, a month 13 with a number as its
    // entry, and an undated entry whose images are no list, yet the document itself is still read.
    const Case cases[] = {
        {R"({"notes":{"date":"2024-03-05","text":"a"}})", {u"2024-03-05"_s}, 0},
        {R"({"x#1":{"date":"2024-03-05","id":"k1"}})", {u"2024-03-05#k1"_s}, 0},
        // the day's key is taken: the stored one stays, the text is kept for the user
        {R"({"notes":{"date":"2024-03-05","text":"a"},"2024-03-05":{"text":"b"}})", {u"2024-03-05"_s}, 1},
        {R"({"notes":{"date":"2024-3-5"},"2024-13-01":5,"bad":{"images":7}})", {}, 3},
        {R"({"2024-03-05":{"text":"b"}})", {u"2024-03-05"_s}, 0},
    };
    for (const Case& c : cases) {
        const QByteArray text = QByteArray(R"({"journal":)") + c.journal + '}';
        DocumentReadNotes notes;
        const std::optional<AppData> data = AppData::decode(text, &notes);
        ASSERT_TRUE(data) << c.journal;
        EXPECT_EQ(data->journal.keys(), c.keys) << c.journal;
        EXPECT_EQ(notes.droppedJournalMembers, c.dropped) << c.journal;
    }
    const std::optional<AppData> taken
        = AppData::decode(R"({"journal":{"notes":{"date":"2024-03-05","text":"a"},"2024-03-05":{"text":"b"}}})");
    // notes comes first in the text, yet the entry already under the proper key wins.
    EXPECT_EQ(taken->journal.find(u"2024-03-05"_s)->text, u"b"_s);
}
