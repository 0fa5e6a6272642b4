#pragma once

#include "milestones/milestone_book_rows.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace veyra {

class AppStore;
class SyncService;
class UiPrefs;
struct Milestone;

// Which of the two milestone books a book shows: the days tab's or the couple's. Each has its own
// display settings; the couple's also has a name both partners share.
namespace MilestoneBookSource {
Q_NAMESPACE
QML_ELEMENT
enum Value { Journal, Couple };
Q_ENUM_NS(Value)
} // namespace MilestoneBookSource

// One of the two milestone books over the own and the partner's milestones. The book gives its
// card the featured rows up to the card's count and its page every row in the sections "置顶",
// "即将到来" and "已过去", both rebuilt from the store, the couple state and the settings on each of
// their changes. Rows change milestones only through the store, by id.
class MilestoneBook : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("data/app_store.h")
    Q_MOC_INCLUDE("sync/sync_service.h")
    Q_MOC_INCLUDE("data/prefs/ui_prefs.h")
    Q_PROPERTY(veyra::AppStore* store READ store WRITE setStore NOTIFY wiringChanged)
    Q_PROPERTY(veyra::SyncService* sync READ sync WRITE setSync NOTIFY wiringChanged)
    Q_PROPERTY(veyra::UiPrefs* prefs READ prefs WRITE setPrefs NOTIFY wiringChanged)
    Q_PROPERTY(veyra::MilestoneBookSource::Value source READ source WRITE setSource NOTIFY wiringChanged)
    Q_PROPERTY(bool isCouple READ isCouple NOTIFY wiringChanged)

    Q_PROPERTY(veyra::MilestoneBookRowModel* cardRows READ cardRows CONSTANT)
    Q_PROPERTY(veyra::MilestoneBookRowModel* pageRows READ pageRows CONSTANT)
    // "倒数本", or the couple book's shared name.
    Q_PROPERTY(QString title READ title NOTIFY rebuilt)
    Q_PROPERTY(QString partnerName READ partnerName NOTIFY rebuilt)
    // The couple book's shared name as stored; empty when none was set.
    Q_PROPERTY(QString coupleBookName READ coupleBookName NOTIFY rebuilt)
    // The card leaves featured milestones out, or some are not featured at all.
    Q_PROPERTY(bool cardShowsAll READ cardShowsAll NOTIFY rebuilt)
    // The card's line in place of rows; empty while it has rows.
    Q_PROPERTY(QString cardNote READ cardNote NOTIFY rebuilt)

    // The book's display settings.
    Q_PROPERTY(bool lunarLabels READ lunarLabels WRITE setLunarLabels NOTIFY rebuilt)
    Q_PROPERTY(bool pastDays READ pastDays WRITE setPastDays NOTIFY rebuilt)
    Q_PROPERTY(bool hidePartner READ hidePartner WRITE setHidePartner NOTIFY rebuilt)
    Q_PROPERTY(int collapsedCount READ collapsedCount NOTIFY rebuilt)

public:
    static constexpr int minCollapsedCount = 1;
    static constexpr int maxCollapsedCount = 20;

    explicit MilestoneBook(QObject* parent = nullptr);

    [[nodiscard]] AppStore* store() const;
    void setStore(AppStore* store);
    [[nodiscard]] SyncService* sync() const;
    void setSync(SyncService* sync);
    [[nodiscard]] UiPrefs* prefs() const;
    void setPrefs(UiPrefs* prefs);
    [[nodiscard]] MilestoneBookSource::Value source() const { return _source; }
    void setSource(MilestoneBookSource::Value source);
    [[nodiscard]] bool isCouple() const { return _source == MilestoneBookSource::Couple; }

    [[nodiscard]] MilestoneBookRowModel* cardRows() { return &_cardRows; }
    [[nodiscard]] MilestoneBookRowModel* pageRows() { return &_pageRows; }
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString partnerName() const;
    [[nodiscard]] QString coupleBookName() const;
    [[nodiscard]] bool cardShowsAll() const { return _cardShowsAll; }
    [[nodiscard]] QString cardNote() const { return _cardNote; }

    [[nodiscard]] bool lunarLabels() const;
    void setLunarLabels(bool on);
    [[nodiscard]] bool pastDays() const;
    void setPastDays(bool on);
    [[nodiscard]] bool hidePartner() const;
    void setHidePartner(bool on);
    [[nodiscard]] int collapsedCount() const;
    // The slider's value, rounded to a whole count.
    Q_INVOKABLE void setCollapsedCount(double count);

    // Pins or unpins an own milestone: a changed copy of the stored record goes back to the store.
    Q_INVOKABLE void togglePin(const QString& milestoneId);
    // A row's confirmed delete begins to burn.
    Q_INVOKABLE void burnBegins();
    // The row has burnt away.
    Q_INVOKABLE void remove(const QString& milestoneId);
    // Renames the couple book for both partners with the trimmed name; false (and nothing sent)
    // for a blank name.
    Q_INVOKABLE bool rename(const QString& name);
    // The tick of a switch or of "查看全部".
    Q_INVOKABLE void selectionClick();

signals:
    void wiringChanged();
    void rebuilt();

private:
    void rebuild();
    [[nodiscard]] MilestoneBookRow rowFor(const Milestone& milestone, bool fromPartner, QDate day) const;

    QPointer<AppStore> _store;
    QPointer<SyncService> _sync;
    QPointer<UiPrefs> _prefs;
    MilestoneBookSource::Value _source = MilestoneBookSource::Journal;
    MilestoneBookRowModel _cardRows;
    MilestoneBookRowModel _pageRows;
    bool _cardShowsAll = false;
    QString _cardNote;
};

} // namespace veyra
