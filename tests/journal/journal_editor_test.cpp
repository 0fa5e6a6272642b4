#include "journal/journal_editor.h"

#include "data/app_store.h"
#include "journal/journal_text_file.h"
#include "journal/today_weather.h"
#include "support/handed_in_files.h"
#include "support/manual_timers.h"
#include "support/memory_secret_store.h"
#include "support/recording_haptics.h"
#include "support/sqlite_write_lock.h"
#include "support/store_fixture.h"
#include "support/wait_until.h"
#include "sync/sync_service.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QSignalSpy>
#include <QStringEncoder>

#include <functional>

#include <gtest/gtest.h>

using namespace veyra;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

QCoro::Task<std::optional<QString>> sunny() { co_return u"晴 18°C"_s; }

// The editor over a store on real files, on the test clock (5 March 2024, noon) and hand-driven timers.
class JournalEditorTest : public test::StoreFixture {
protected:
    JournalEditorTest()
    {
        DelayTimers::setCurrent(&timers);
        editor = std::make_unique<JournalEditor>();
        editor->setStore(store.get());
    }
    ~JournalEditorTest() override
    {
        editor.reset();
        DelayTimers::setCurrent(nullptr);
    }

    [[nodiscard]] QList<JournalEntry> entriesOn(QDate day) const { return store->journalEntriesOn(day); }

    // A picture made here, so the test needs no files of its own.
    [[nodiscard]] QString picture(const QString& name, QColor color = Qt::red) const
    {
        QImage image(40, 30, QImage::Format_ARGB32);
        image.fill(color);
        const QString path = root.filePath(name);
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }

    [[nodiscard]] QStringList journalImageFiles() const { return store->files().filesIn(journalImagesFolder()); }

    const QDate today{2024, 3, 5};
    test::ManualTimers timers;
    std::unique_ptr<JournalEditor> editor;
};

TEST_F(JournalEditorTest, TypingIsSavedHalfASecondAfterTheLastChangeAndSurvivesARestart)
{
    EXPECT_EQ(editor->openKey(), u"2024-03-05"_s);
    EXPECT_EQ(editor->saveLabel(), u"自动保存"_s);
    editor->setTitle(u"春"_s);
    timers.advance(300ms);
    editor->setText(u"今天下雨了"_s);
    EXPECT_EQ(editor->saveLabel(), u"保存中…"_s);
    timers.advance(499ms);
    EXPECT_TRUE(entriesOn(today).isEmpty()) << "the debounce restarts on each change";
    timers.advance(1ms);
    ASSERT_EQ(entriesOn(today).size(), 1);
    EXPECT_EQ(entriesOn(today).front().text, u"今天下雨了"_s);
    EXPECT_TRUE(test::waitUntil([&] { return editor->saveLabel() == u"已保存 12:00"_s; }));
    EXPECT_EQ(editor->bodyLength(), u"5 字"_s);

    editor.reset();
    reopen();
    JournalEditor again;
    again.setStore(store.get());
    EXPECT_EQ(again.title(), u"春"_s);
    EXPECT_EQ(again.text(), u"今天下雨了"_s);
}

// "已保存" is a promise that the words are on disk.
TEST_F(JournalEditorTest, TheLabelSaysSavedOnlyOnceTheSaveIsDurable)
{
    // A preferences file that cannot be opened: the store reads and never writes.
    PrefsStore unwritable(root.filePath(u"missing/folder/prefs.sqlite"_s));
    ASSERT_FALSE(unwritable.isReady());
    AppStore readOnly(AttachmentFiles(root.filePath(u"docs"_s)));
    readOnly.load(&unwritable);
    JournalEditor onReadOnly;
    onReadOnly.setStore(&readOnly);
    onReadOnly.setText(u"写不进去"_s);
    timers.advance(500ms);
    EXPECT_EQ(onReadOnly.saveLabel(), u"未保存"_s);
    EXPECT_FALSE(onReadOnly.pending());

    // Another writer holds the file: the store retries, and the label waits for it.
    auto otherWriter = std::make_unique<test::SqliteWriteLock>(prefs->path());
    ASSERT_TRUE(otherWriter->held());
    editor->setText(u"等一等"_s);
    timers.advance(500ms);
    ASSERT_TRUE(test::waitUntil([&] { return store->saveState() == AppStore::SaveState::failing; }));
    EXPECT_EQ(editor->saveLabel(), u"保存中…"_s);
    otherWriter.reset();
    EXPECT_TRUE(test::waitUntil([&] { return editor->saveLabel() == u"已保存 12:00"_s; }));
    EXPECT_EQ(store->saveState(), AppStore::SaveState::durable);

    // The machine's zone is set: the time it was saved at reads in the new zone.
    QSignalSpy told(editor.get(), &JournalEditor::saveStateChanged);
    days.moveToZone(QTimeZone("Europe/Berlin"));
    EXPECT_EQ(told.count(), 1);
    EXPECT_EQ(editor->saveLabel(), u"已保存 05:00"_s);
}

TEST_F(JournalEditorTest, ABlankedFirstEntryIsRemovedWithoutGoingToTheTrash)
{
    editor->setText(u"草稿"_s);
    timers.advance(500ms);
    ASSERT_EQ(entriesOn(today).size(), 1);
    editor->setText(u"  "_s);
    timers.advance(500ms);
    EXPECT_TRUE(entriesOn(today).isEmpty());
    EXPECT_TRUE(store->data().journalTrash.isEmpty());
}

TEST_F(JournalEditorTest, SeveralEntriesADayGetTabsAndAnUntouchedOneIsDroppedNotTrashed)
{
    editor->setText(u"第一篇"_s);
    editor->addNewEntry(); // writes the pending save first
    ASSERT_EQ(entriesOn(today).size(), 2);
    EXPECT_EQ(entriesOn(today).front().text, u"第一篇"_s);
    EXPECT_TRUE(editor->openKey().startsWith(u"2024-03-05#"_s));
    const QVariantList tabs = editor->tabs();
    ASSERT_EQ(tabs.size(), 2);
    EXPECT_EQ(tabs[1].toMap()[u"label"_s], u"第 2 篇"_s);
    EXPECT_TRUE(tabs[1].toMap()[u"open"_s].toBool());

    // Left untouched: removed, and the trash keeps room for real deleted entries.
    editor->previousDay();
    EXPECT_EQ(entriesOn(today).size(), 1);
    EXPECT_TRUE(store->data().journalTrash.isEmpty());

    // A further entry with text stays, and a second one of the same day gets its own key.
    editor->goToday();
    editor->addNewEntry();
    const QString firstFurther = editor->openKey();
    editor->setText(u"第二篇"_s);
    editor->addNewEntry();
    EXPECT_NE(editor->openKey(), firstFurther);
    editor->setText(u"第三篇"_s);
    editor->openEntryKey(firstFurther);
    EXPECT_EQ(editor->text(), u"第二篇"_s);
    ASSERT_EQ(entriesOn(today).size(), 3);
    EXPECT_EQ(entriesOn(today).back().text, u"第三篇"_s);
}

TEST_F(JournalEditorTest, OnlyTodaysEntriesGetTheWeather)
{
    TodayWeather weather(*store, sunny);
    QCoro::waitFor(weather.fetch());
    editor->setWeather(&weather);
    editor->addNewEntry();
    EXPECT_EQ(entriesOn(today).back().weather, u"晴 18°C"_s);
    EXPECT_EQ(editor->weatherText(), u"晴 18°C"_s);

    editor->previousDay();
    editor->addNewEntry();
    EXPECT_TRUE(entriesOn(today.addDays(-1)).back().weather.isEmpty());
    EXPECT_TRUE(editor->weatherText().isEmpty());
}

TEST_F(JournalEditorTest, DaysStepByTheCalendarAndNeverPastToday)
{
    // Berlin's clocks go forward on 31 March: that day has 23 hours.
    clock.clock().setNow(QDateTime(QDate(2024, 4, 2), QTime(9, 0), QTimeZone("Europe/Berlin")));
    editor->goToday();
    editor->nextDay();
    EXPECT_EQ(editor->date(), QDate(2024, 4, 2));
    const QDate expected[] = {QDate(2024, 4, 1), QDate(2024, 3, 31), QDate(2024, 3, 30)};
    for (const QDate& day : expected) {
        editor->previousDay();
        EXPECT_EQ(editor->date(), day);
    }
    editor->nextDay();
    EXPECT_EQ(editor->date(), QDate(2024, 3, 31));
    EXPECT_EQ(editor->dateLabel(), u"3月31日"_s);
}

// Today's page moves on with the day, its edit saved on the day it was written; an earlier day
// stays, and an untouched further entry goes.
TEST_F(JournalEditorTest, TheDayTurningFollowsTodayButNotAnEarlierDay)
{
    for (const test::DayTurn& turn : test::dayTurnsFrom(QDate(2024, 3, 5))) {
        SCOPED_TRACE(turn.name);
        days.startAt(turn.before);
        editor->goToday();
        const QString written = u"写到半夜 · "_s + QString::fromLatin1(turn.name);
        editor->setText(written);
        turn.turn(days);
        EXPECT_EQ(editor->date(), turn.after);
        EXPECT_TRUE(editor->isToday());
        EXPECT_TRUE(editor->text().isEmpty());
        ASSERT_EQ(entriesOn(QDate(2024, 3, 5)).size(), 1);
        EXPECT_EQ(entriesOn(QDate(2024, 3, 5)).first().text, written);

        days.startAt(turn.before);
        editor->goToday();
        editor->addNewEntry();
        turn.turn(days);
        EXPECT_EQ(editor->date(), turn.after);
        EXPECT_EQ(entriesOn(QDate(2024, 3, 5)).size(), 1) << "the untouched further entry goes";

        days.startAt(turn.before);
        editor->goTo(QDate(2024, 3, 4));
        turn.turn(days);
        EXPECT_EQ(editor->date(), QDate(2024, 3, 4));
        EXPECT_EQ(editor->dateLabel(), u"3月4日"_s);
    }
}

// Someone typing in today's entry as the day turns keeps it under their hands, however the day
// turned and as long as they go on typing; the editor follows once they leave the fields, empty
// them, or pause. What they wrote stays on the day they wrote it.
TEST_F(JournalEditorTest, AnEntryBeingTypedInAtMidnightStaysUntilNobodyTypes)
{
    const QDate day(2024, 3, 5);
    const struct End {
        const char* name;
        std::function<void()> act;
        QString kept; // the day's entry afterwards; empty for none
    } ends[] = {
        {"leaves the fields", [this] { editor->setEditing(false); }, u"写到半夜，还没写完"_s},
        {"empties them", [this] { editor->setText({}); }, QString()},
        {"pauses", [this] { timers.advance(JournalEditor::followIdle); }, u"写到半夜，还没写完"_s},
    };
    for (const test::DayTurn& turn : test::dayTurnsFrom(day)) {
        for (const End& end : ends) {
            SCOPED_TRACE(std::string(turn.name) + ", " + end.name);
            days.startAt(turn.before);
            editor->goToday();
            editor->setEditing(true);
            editor->setText(u"写到半夜"_s);
            turn.turn(days);
            EXPECT_EQ(editor->date(), day);
            EXPECT_EQ(editor->text(), u"写到半夜"_s);
            EXPECT_FALSE(editor->isToday());
            EXPECT_EQ(editor->dateLabel(), u"3月5日"_s);

            timers.advance(JournalEditor::followIdle - 1s);
            editor->setText(u"写到半夜，还没写完"_s);
            timers.advance(JournalEditor::followIdle - 1s);
            EXPECT_EQ(editor->date(), day) << "each change starts the pause again";

            end.act();
            EXPECT_EQ(editor->date(), turn.after);
            EXPECT_TRUE(editor->isToday());
            EXPECT_TRUE(editor->text().isEmpty());
            const QList<JournalEntry> kept = entriesOn(day);
            EXPECT_EQ(kept.isEmpty() ? QString() : kept.first().text, end.kept);
            editor->setEditing(false);
        }
    }
}

// A field with the focus but nothing typed in it holds nothing; a second turn under the typing
// is followed to the newest day.
TEST_F(JournalEditorTest, AnEmptyFieldFollowsAtOnceAndAHeldEntryFollowsToTheNewestDay)
{
    days.startAt(test::berlinTime(2024, 3, 5, 23, 59));
    editor->goToday();
    editor->setEditing(true);
    days.runUntil(test::berlinTime(2024, 3, 6, 0, 0, 1));
    EXPECT_EQ(editor->date(), QDate(2024, 3, 6));

    editor->setText(u"又写到半夜"_s);
    days.runUntil(test::berlinTime(2024, 3, 7, 0, 0, 1));
    days.wakeAt(test::berlinTime(2024, 3, 9, 8));
    EXPECT_EQ(editor->date(), QDate(2024, 3, 6));
    editor->setEditing(false);
    EXPECT_EQ(editor->date(), QDate(2024, 3, 9));
    EXPECT_EQ(entriesOn(QDate(2024, 3, 6)).first().text, u"又写到半夜"_s);
}

TEST_F(JournalEditorTest, LunarLineNamesTheLunarYear)
{
    clock.clock().setNow(test::shanghaiTime(2024, 4, 13, 9));
    editor->goToday();
    EXPECT_EQ(editor->lunarLine(), u"甲辰年 · 农历3月初五 · 星期六"_s);
    // Before the lunar new year the old year's name stands.
    editor->goTo(QDate(2024, 2, 9));
    EXPECT_EQ(editor->lunarLine(), u"癸卯年 · 农历12月三十 · 星期五"_s);
}

TEST_F(JournalEditorTest, PicturesAreReencodedKeptToNineAndDeletedWhenRemoved)
{
    editor->addImages({picture(u"a.png"_s), picture(u"b.png"_s), root.filePath(u"missing.png"_s)});
    ASSERT_EQ(editor->images().size(), 2) << "a file that cannot be read is skipped";
    ASSERT_EQ(entriesOn(today).size(), 1) << "the blank first entry is created for its pictures";
    EXPECT_EQ(entriesOn(today).front().images, editor->images());
    for (const QString& copy : editor->images()) {
        EXPECT_TRUE(copy.endsWith(u".jpg"_s));
        QImageReader reader(copy);
        EXPECT_EQ(reader.format(), "jpeg");
    }

    QStringList many;
    for (int i = 0; i < 9; ++i)
        many.append(picture(u"p%1.png"_s.arg(i)));
    editor->addImages(many);
    EXPECT_EQ(editor->images().size(), 9);
    EXPECT_FALSE(editor->canAddImages());
    EXPECT_EQ(journalImageFiles().size(), 9) << "no copy is made beyond the limit";

    const QString removed = editor->images().front();
    editor->removeImage(0);
    EXPECT_EQ(editor->images().size(), 8);
    // The store deletes a file once the change is through and no record refers to it.
    EXPECT_TRUE(test::waitUntil([&] { return !QFile::exists(removed); }));
    EXPECT_EQ(editor->addImageTip(), u"添加图片（8/9，保存在本机）"_s);
}

TEST_F(JournalEditorTest, PicturesOfARemovedBlankEntryDoNotStayBehind)
{
    editor->addNewEntry();
    editor->addImages({picture(u"a.png"_s)});
    const QString copy = editor->images().front();
    editor->removeImage(0);
    editor->previousDay(); // the entry is blank again and dropped
    EXPECT_EQ(entriesOn(today).size(), 0);
    EXPECT_TRUE(test::waitUntil([&] { return journalImageFiles().isEmpty(); }));
}

TEST_F(JournalEditorTest, PicturesPickedForAnEditorThatWentAreNotCopied)
{
    test::HandedInFiles picker;
    picker.handIn({picture(u"a.png"_s)});
    editor->pickImages();
    editor.reset();
    // The picker's answer comes with the next turn of the event loop, after the editor went.
    QCoreApplication::processEvents();
    EXPECT_EQ(picker.asked, QList{FilePicker::Kind::images});
    EXPECT_TRUE(journalImageFiles().isEmpty());
    EXPECT_TRUE(store->data().journal.isEmpty());
}

// A picker that could not open says so; a cancelled one says nothing. Neither adds a picture.
TEST_F(JournalEditorTest, AFailedPictureDialogIsToldFromACancel)
{
    test::HandedInFiles picker;
    QStringList notices;
    QObject::connect(editor.get(), &JournalEditor::notice, [&notices](const QString& text) { notices << text; });
    editor->pickImages();
    ASSERT_TRUE(test::waitUntil([&] { return !picker.hasPending(); }));
    EXPECT_TRUE(notices.isEmpty());

    picker.failNext();
    editor->pickImages();
    ASSERT_TRUE(test::waitUntil([&] { return !notices.isEmpty(); }));
    EXPECT_EQ(notices, QStringList{u"打开相册失败，请重试"_s});
    EXPECT_TRUE(editor->images().isEmpty());
    EXPECT_TRUE(journalImageFiles().isEmpty());
}

TEST_F(JournalEditorTest, DeletingOpensTheLastRemainingEntryAndUndoRestoresIt)
{
    editor->setText(u"一"_s);
    editor->addNewEntry();
    editor->setText(u"二"_s);
    editor->addNewEntry();
    editor->setText(u"三"_s);
    const QString last = editor->openKey();
    editor->openEntryKey(u"2024-03-05"_s);
    const QString trashKey = editor->deleteEntry(editor->openKey());
    EXPECT_EQ(trashKey, u"2024-03-05"_s);
    EXPECT_EQ(editor->openKey(), last);
    EXPECT_EQ(editor->text(), u"三"_s);
    EXPECT_TRUE(editor->restore(trashKey));
    EXPECT_EQ(entriesOn(today).front().text, u"一"_s);
}

// The history and the reader delete by journal key; the entry may be the one being typed in.
TEST_F(JournalEditorTest, DeletingTheOpenEntryLeavesItSoTypingOnNeverBringsItBack)
{
    editor->setText(u"写好的"_s);
    timers.advance(500ms);
    editor->setText(u"写好的，又添一句"_s);
    const QString trashKey = editor->deleteEntry(u"2024-03-05"_s);
    EXPECT_EQ(trashKey, u"2024-03-05"_s);
    ASSERT_EQ(store->data().journalTrash.size(), 1);
    EXPECT_EQ(store->data().journalTrash.front().entry.text, u"写好的，又添一句"_s) << "what was typed last goes too";
    EXPECT_EQ(editor->text(), QString());
    timers.advance(500ms);
    EXPECT_TRUE(entriesOn(today).isEmpty()) << "no pending save re-creates it";

    EXPECT_TRUE(editor->restore(trashKey));
    EXPECT_EQ(editor->text(), u"写好的，又添一句"_s) << "undo brings it back into the idle editor";

    // Another day's entry goes without moving the editor.
    store->saveJournal(today.addDays(-1), {}, u"昨天"_s, std::nullopt);
    EXPECT_EQ(editor->deleteEntry(u"2024-03-04"_s), u"2024-03-04"_s);
    EXPECT_EQ(editor->openKey(), u"2024-03-05"_s);
    EXPECT_EQ(editor->text(), u"写好的，又添一句"_s);
    EXPECT_EQ(editor->deleteEntry(u"2024-03-04"_s), QString()) << "nothing is stored there any more";
}

TEST_F(JournalEditorTest, AnUntouchedDraftIsRemovedWithNothingToUndo)
{
    editor->setText(u"第一篇"_s);
    editor->addNewEntry();
    ASSERT_EQ(entriesOn(today).size(), 2);
    EXPECT_EQ(editor->deleteEntry(editor->openKey()), QString());
    EXPECT_EQ(entriesOn(today).size(), 1);
    EXPECT_TRUE(store->data().journalTrash.isEmpty());
    EXPECT_EQ(editor->openKey(), u"2024-03-05"_s);
    EXPECT_EQ(editor->text(), u"第一篇"_s);
}

TEST_F(JournalEditorTest, AnOutsideChangeWaitsWhileSomeoneTypes)
{
    editor->setText(u"本机"_s);
    timers.advance(500ms);
    editor->setEditing(true);
    store->saveJournal(today, {}, u"另一台设备"_s, std::nullopt);
    EXPECT_EQ(editor->text(), u"本机"_s);
    editor->setEditing(false);
    EXPECT_EQ(editor->text(), u"另一台设备"_s);
}

TEST_F(JournalEditorTest, AnEntryIsSharedWithThePartnerOnlyWhilePaired)
{
    test::MemorySecretStore secrets;
    SyncService sync{*store, *prefs, secrets, root.filePath(u"support"_s)};
    test::RecordingHaptics haptics;
    editor->setSync(&sync);
    QSignalSpy pairing(editor.get(), &JournalEditor::pairingChanged);
    editor->setText(u"给你看"_s);
    timers.advance(500ms);
    editor->toggleShared();
    EXPECT_FALSE(editor->paired());
    EXPECT_FALSE(entriesOn(today).front().shared) << "nobody to share with";

    sync.status = CoupleStatus::bound;
    sync.notifyListeners();
    EXPECT_TRUE(editor->paired());
    EXPECT_FALSE(pairing.isEmpty());
    editor->toggleShared();
    EXPECT_TRUE(editor->shared());
    EXPECT_EQ(haptics.taps, std::vector<std::string>{"selection"}) << "one tap for the flip, none while unpaired";
    // Typing on keeps the flag, in the first entry and in a further one.
    editor->setText(u"给你看看"_s);
    timers.advance(500ms);
    EXPECT_TRUE(entriesOn(today).front().shared);
    editor->addNewEntry();
    editor->setText(u"第二篇"_s);
    editor->toggleShared();
    editor->setText(u"第二篇，写完"_s);
    timers.advance(500ms);
    EXPECT_TRUE(entriesOn(today).back().shared);
    EXPECT_EQ(entriesOn(today).back().text, u"第二篇，写完"_s);

    editor->openEntryKey(u"2024-03-05"_s);
    editor->toggleShared();
    EXPECT_FALSE(entriesOn(today).front().shared);
    editor->setSync(nullptr);
}

TEST_F(JournalEditorTest, ImportedTextJoinsTheEntryItWasPickedFor)
{
    test::HandedInFiles picker;
    const auto write = [this](const QString& name, const QByteArray& bytes) {
        QFile file(root.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    const QString chinese = u"樱花开了"_s;

    editor->setText(u"早上  "_s);
    picker.handIn({write(u"gb.txt"_s, QStringEncoder("GB18030").encode(chinese))});
    editor->pickTextFile();
    ASSERT_TRUE(test::waitUntil([&] { return editor->text() != u"早上  "_s; }));
    EXPECT_EQ(editor->text(), u"早上\n\n"_s + chinese);
    EXPECT_EQ(picker.asked, QList{FilePicker::Kind::textFiles});
    timers.advance(500ms);
    EXPECT_EQ(entriesOn(today).front().text, u"早上\n\n"_s + chinese);

    // Another day opened while the dialog was up: the text goes to today's entry, not the shown one.
    picker.handIn({write(u"utf8.txt"_s, "\xEF\xBB\xBF" + u"晚上"_s.toUtf8())});
    editor->pickTextFile();
    editor->previousDay();
    ASSERT_TRUE(test::waitUntil([&] { return entriesOn(today).front().text.endsWith(u"晚上"_s); }));
    EXPECT_TRUE(editor->text().isEmpty());

    QString notice;
    QObject::connect(editor.get(), &JournalEditor::notice, [&notice](const QString& text) { notice = text; });
    picker.handIn({write(u"big.txt"_s, QByteArray(JournalTextFile::sizeLimit + 1, 'a'))});
    editor->pickTextFile();
    ASSERT_TRUE(test::waitUntil([&] { return !notice.isEmpty(); }));
    EXPECT_EQ(notice, u"文件太大，请选择 1 MB 以内的文本文件"_s);
    EXPECT_TRUE(editor->text().isEmpty());

    // A dialog that could not be shown says so, as a file that cannot be read; a cancel says nothing.
    for (const bool failing : {false, true}) {
        notice.clear();
        if (failing)
            picker.failNext();
        const qsizetype asked = picker.asked.size();
        editor->pickTextFile();
        ASSERT_TRUE(test::waitUntil([&] { return !picker.hasPending() && picker.asked.size() > asked; }));
        EXPECT_EQ(notice, failing ? JournalTextFile::failedText : QString()) << failing;
    }
    EXPECT_TRUE(editor->text().isEmpty());
}

} // namespace
