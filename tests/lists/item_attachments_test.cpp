#include "desktop/external_opener.h"
#include "lists/item_attachment_copies.h"
#include "lists/item_attachment_editor.h"
#include "lists/item_note_draft.h"
#include "lists_fixture.h"
#include "support/handed_in_files.h"

#include <QDir>
#include <QFile>

using namespace veyra;
using namespace veyra::test;

namespace {

class ItemAttachmentsTest : public ListsFixture {
protected:
    ItemAttachmentsTest()
    {
        // The comma expression records the URL and then answers true, so open() sees a successful
        // launch and no program starts.
        ExternalOpener::setDefaultLauncher([this](const QUrl& url) { return launched.append(url), true; });
    }
    // The launcher captures this fixture and is set for the whole process. Left in place, it would
    // write into a destroyed object when a later test opens something.
    ~ItemAttachmentsTest() override { ExternalOpener::setDefaultLauncher({}); }

    // Files the user could pick, outside the application's folders.
    QStringList picks(const QStringList& names)
    {
        QStringList paths;
        // mkpath also succeeds when the folder is already there, so a test may call picks()
        // several times. A name used again overwrites the earlier file. Each file holds its own
        // name as content and is closed at the end of its loop pass, before a sheet reads it.
        QDir().mkpath(root.filePath(u"pick"_s));
        for (const QString& name : names) {
            const QString path = root.filePath(u"pick/"_s + name);
            QFile file(path);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(name.toUtf8());
            paths.append(path);
        }
        return paths;
    }
    [[nodiscard]] QStringList copiesOnDisk() const { return store->files().filesIn(itemAttachmentsFolder()); }

    // Hands the files in and waits for the picker's answer.
    template <typename Sheet>
    void pickInto(Sheet& sheet, void (Sheet::*add)(), const QStringList& files)
    {
        // The answer is laid ready before the sheet asks for it. An empty list plays a cancelled
        // pick.
        picker.handIn(files);
        (sheet.*add)();
        // The pick is answered through the event loop. Without this loop the caller would look at
        // the sheet before the files had arrived.
        while (picker.hasPending())
            QCoreApplication::processEvents();
    }

    std::unique_ptr<ItemNoteDraft> noteFor(const QString& itemId)
    {
        // The list is always "shop", so the item asked for must be one of that list.
        auto draft = std::make_unique<ItemNoteDraft>();
        draft->setStore(store.get());
        draft->setListId(u"shop"_s);
        draft->setItemId(itemId);
        return draft;
    }

    HandedInFiles picker;
    QList<QUrl> launched;
};

} // namespace

TEST_F(ItemAttachmentsTest, NoteSheetStartsFromTheItemAndSavesTheTrimmedNote)
{
    store->setListItemNote(u"shop"_s, u"milk"_s, u"两盒"_s);
    const auto draft = noteFor(u"milk"_s);
    EXPECT_EQ(draft->heading(), u"备注 · 牛奶"_s);
    EXPECT_EQ(draft->text(), u"两盒"_s);

    struct Case {
        QString typed;
        QString stored;
    };
    // Both cases go through the same draft, so the second one also shows that a note of nothing
    // but blanks clears the note stored by the first.
    const Case cases[] = {{u"  全脂，两盒 \n"_s, u"全脂，两盒"_s}, {u"   \n "_s, QString()}};
    for (const Case& c : cases) {
        draft->setText(c.typed);
        draft->save();
        EXPECT_EQ(item(u"shop"_s, u"milk"_s)->note, c.stored);
    }
}

TEST_F(ItemAttachmentsTest, NoteSheetKeepsNinePicturesAndAppendsThemOnSave)
{
    // This path names no copy in the attachment folder. It shows that saving appends to what the
    // item has, and that the limit of nine counts pending pictures only: nine are taken although
    // one attachment exists already.
    store->setListItemAttached(u"shop"_s, u"milk"_s, {u"/earlier/receipt.pdf"_s});
    const auto draft = noteFor(u"milk"_s);
    QStringList twelve;
    for (int i = 1; i <= 12; ++i)
        twelve.append(u"p%1.png"_s.arg(i));
    pickInto(*draft, &ItemNoteDraft::addImages, picks(twelve));

    EXPECT_EQ(picker.asked, (QList<FilePicker::Kind>{FilePicker::Kind::images}));
    // Of the twelve picks the first nine are taken, p1 to p9, and p10 to p12 are left out.
    ASSERT_EQ(draft->pendingPaths().size(), 9);
    EXPECT_TRUE(draft->pendingPaths().first().endsWith(u"_p1.png"_s));
    EXPECT_TRUE(draft->pendingPaths().last().endsWith(u"_p9.png"_s));
    EXPECT_FALSE(draft->canAddImages());
    // Nothing joins the item before the note is saved.
    EXPECT_EQ(item(u"shop"_s, u"milk"_s)->attached.size(), 1);

    // Index 2 is the copy of p3. Its path is noted first, because removePending takes it out of
    // the list.
    const QString dropped = draft->pendingPaths().at(2);
    draft->removePending(2);
    EXPECT_TRUE(draft->canAddImages());
    settle();
    EXPECT_FALSE(QFile::exists(dropped));

    const QStringList pending = draft->pendingPaths();
    draft->save();
    settle();
    EXPECT_EQ(item(u"shop"_s, u"milk"_s)->attached, QStringList{u"/earlier/receipt.pdf"_s} + pending);
    // Nine copies less the removed one make eight. The item itself has nine paths, as the receipt
    // lies outside the folder.
    EXPECT_EQ(copiesOnDisk().size(), 8);
}

TEST_F(ItemAttachmentsTest, CancelledOrDroppedNoteSheetsLeaveNoCopiesBehind)
{
    auto cancelled = noteFor(u"milk"_s);
    pickInto(*cancelled, &ItemNoteDraft::addImages, picks({u"a.png"_s, u"b.jpg"_s}));
    auto closed = noteFor(u"eggs"_s);
    pickInto(*closed, &ItemNoteDraft::addImages, picks({u"c.png"_s}));
    // Two copies of one sheet and one of the other. Without this check the empty folder below
    // could also mean that nothing had been copied.
    ASSERT_EQ(copiesOnDisk().size(), 3);

    cancelled->setText(u"不要了"_s);
    cancelled->cancel();
    closed.reset(); // the sheet went without either button
    settle();
    EXPECT_TRUE(copiesOnDisk().isEmpty());
    EXPECT_TRUE(item(u"shop"_s, u"milk"_s)->note.isEmpty());
    EXPECT_TRUE(item(u"shop"_s, u"milk"_s)->attached.isEmpty());
}

TEST_F(ItemAttachmentsTest, PicturesOfAnItemDeletedMeanwhileAreNotKept)
{
    const auto draft = noteFor(u"milk"_s);
    pickInto(*draft, &ItemNoteDraft::addImages, picks({u"a.png"_s}));
    // The first call only moves the item into the trash, from where it could come back. The second
    // removes it there too, so save() finds no item to take the picture and the copy has to go.
    store->deleteListItem(u"shop"_s, u"milk"_s);
    store->permanentlyDeleteTrash(u"milk"_s);
    draft->save();
    settle();
    EXPECT_TRUE(copiesOnDisk().isEmpty());
}

TEST_F(ItemAttachmentsTest, AttachmentSheetAddsPicturesAndFilesAndStoresThemAtOnce)
{
    ItemAttachmentEditor sheet;
    sheet.setStore(store.get());
    sheet.setListId(u"shop"_s);
    sheet.setItemId(u"eggs"_s);
    EXPECT_EQ(sheet.heading(), u"附件 · 鸡蛋"_s);
    EXPECT_TRUE(sheet.entries().isEmpty());

    // Written out instead of calling pickInto, so that busy() can be read between the request and
    // its answer.
    picker.handIn(picks({u"Photo.JPG"_s, u"b.webp"_s}));
    sheet.addImages();
    EXPECT_TRUE(sheet.busy());
    sheet.addFile(); // ignored while the pick is under way
    while (picker.hasPending())
        QCoreApplication::processEvents();
    EXPECT_FALSE(sheet.busy());
    pickInto(sheet, &ItemAttachmentEditor::addFile, picks({u"report.pdf"_s}));
    pickInto(sheet, &ItemAttachmentEditor::addFile, {}); // cancelled
    // The picker returns a path with no file behind it. The request counts as asked, but no
    // attachment comes of it.
    pickInto(sheet, &ItemAttachmentEditor::addFile, {root.filePath(u"vanished.txt"_s)});

    // Four requests stand for the images, the report, the cancelled pick and the vanished file.
    // The addFile() made while the sheet was busy never reached the picker.
    EXPECT_EQ(picker.asked, (QList<FilePicker::Kind>{FilePicker::Kind::images, FilePicker::Kind::anyFile,
                                                     FilePicker::Kind::anyFile, FilePicker::Kind::anyFile}));
    const QStringList stored = item(u"shop"_s, u"eggs"_s)->attached;
    ASSERT_EQ(stored.size(), 3);
    EXPECT_EQ(sheet.paths(), stored);
    const QVariantList entries = sheet.entries();
    struct Expected {
        QString nameEnd;
        bool image;
    };
    // The extension is compared without regard to case, so Photo.JPG counts as a picture.
    const Expected expected[] = {{u"Photo.JPG"_s, true}, {u"b.webp"_s, true}, {u"report.pdf"_s, false}};
    for (int i = 0; i < 3; ++i) {
        const QVariantMap entry = entries.at(i).toMap();
        // The name as picked; the stored copy's name has its time prefix.
        EXPECT_EQ(entry[u"name"_s].toString(), expected[i].nameEnd);
        EXPECT_GT(attachmentFileName(stored.at(i)).size(), expected[i].nameEnd.size());
        EXPECT_EQ(entry[u"image"_s].toBool(), expected[i].image);
        // Only a picture is decoded for a thumbnail.
        EXPECT_EQ(entry[u"url"_s].toString(),
                  expected[i].image ? QUrl::fromLocalFile(stored.at(i)).toString() : QString());
    }
}

TEST_F(ItemAttachmentsTest, RemovingAnAttachmentDeletesItsFileUnlessStillReferenced)
{
    ItemAttachmentEditor sheet;
    sheet.setStore(store.get());
    sheet.setListId(u"shop"_s);
    sheet.setItemId(u"eggs"_s);
    pickInto(sheet, &ItemAttachmentEditor::addImages, picks({u"a.png"_s, u"b.png"_s}));
    // Kept aside because paths() follows the item and shrinks with each removal.
    const QStringList copies = sheet.paths();
    // Another item refers to the second copy as well.
    store->setListItemAttached(u"trip"_s, u"tent"_s, {copies.at(1)});

    // After the first call the second copy moves up to index 0, so the same index removes both.
    // Index 5 is then out of range and changes nothing.
    sheet.remove(0);
    sheet.remove(0);
    sheet.remove(5);
    settle();
    EXPECT_TRUE(item(u"shop"_s, u"eggs"_s)->attached.isEmpty());
    // The tent still lists the second copy, so only the first file goes.
    EXPECT_FALSE(QFile::exists(copies.at(0)));
    EXPECT_TRUE(QFile::exists(copies.at(1)));
}

TEST_F(ItemAttachmentsTest, OnlyFilesOfTheAttachmentFolderAreOpenedOrShown)
{
    const QString outside = picks({u"elsewhere.png"_s}).first();
    // Index 0 is an existing file outside the folder. Index 1 has a folder of the right name, but
    // not this store's folder. The file picked below is appended as index 2, the only one that may
    // open.
    store->setListItemAttached(u"shop"_s, u"eggs"_s, {outside, u"C:\\Users\\a\\item_attachments\\x.png"_s});
    ItemAttachmentEditor sheet;
    sheet.setStore(store.get());
    sheet.setListId(u"shop"_s);
    sheet.setItemId(u"eggs"_s);
    pickInto(sheet, &ItemAttachmentEditor::addFile, picks({u"own.txt"_s}));

    EXPECT_FALSE(sheet.open(0));
    EXPECT_FALSE(sheet.open(1));
    EXPECT_TRUE(sheet.open(2));
    // Past the last attachment: the answer is false and nothing is launched.
    EXPECT_FALSE(sheet.open(3));
    // The launched URL holds the canonical path, with symbolic links resolved, so the expected one
    // is built the same way.
    EXPECT_EQ(launched, QList<QUrl>{QUrl::fromLocalFile(QFileInfo(sheet.paths().at(2)).canonicalFilePath())});

    const QVariantList entries = sheet.entries();
    EXPECT_TRUE(entries.at(0).toMap()[u"url"_s].toString().isEmpty());
    // The name is cut at the backslash, so a Windows path shows its file name on other platforms
    // too.
    EXPECT_EQ(entries.at(1).toMap()[u"name"_s].toString(), u"x.png"_s);
    EXPECT_TRUE(entries.at(1).toMap()[u"url"_s].toString().isEmpty());
}

TEST(AttachmentNamesTest, PicturesAreKnownByTheirExtensionInAnyCase)
{
    // name is the file name as it stands on disk, shown is what the user reads.
    struct Case {
        QString path;
        bool image;
        QString name;
        QString shown;
    };
    // Either slash ends the folder part, also when a path mixes both. A prefix goes only if it has
    // the full form: "k1_" is too short, the one in capitals does not match, and a name with
    // nothing after its prefix is shown whole. "k6_png" has no dot and so no extension.
    const Case cases[] = {
        {u"/d/item_attachments/k1_Photo.JPG"_s, true, u"k1_Photo.JPG"_s, u"k1_Photo.JPG"_s},
        {u"/d/item_attachments/k2_report.pdf"_s, false, u"k2_report.pdf"_s, u"k2_report.pdf"_s},
        {u"C:\\docs\\item_attachments\\k3_a.jpeg"_s, true, u"k3_a.jpeg"_s, u"k3_a.jpeg"_s},
        {u"C:\\docs\\trip/k4_b.GIF"_s, true, u"k4_b.GIF"_s, u"k4_b.GIF"_s},
        {u"k5_c.webp"_s, true, u"k5_c.webp"_s, u"k5_c.webp"_s},
        {u"k6_png"_s, false, u"k6_png"_s, u"k6_png"_s},
        // A copy's time prefix goes; the picked name keeps its own underscores.
        {u"/d/item_attachments/hgl2fc21md_att.txt"_s, false, u"hgl2fc21md_att.txt"_s, u"att.txt"_s},
        {u"C:\\d\\hgl2fc21md_my_trip_2024.PNG"_s, true, u"hgl2fc21md_my_trip_2024.PNG"_s, u"my_trip_2024.PNG"_s},
        {u"/d/item_attachments/hgl2fc21md_"_s, false, u"hgl2fc21md_"_s, u"hgl2fc21md_"_s},
        {u"/d/item_attachments/HGL2FC21MD_a.txt"_s, false, u"HGL2FC21MD_a.txt"_s, u"HGL2FC21MD_a.txt"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(isImageAttachment(c.path), c.image);
        EXPECT_EQ(attachmentFileName(c.path), c.name);
        EXPECT_EQ(attachmentShownName(c.path), c.shown);
    }
}
