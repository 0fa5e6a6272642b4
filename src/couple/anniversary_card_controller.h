#pragma once

#include "components/keyed_row_model.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace veyra {

class AppStore;
class SyncService;
class UiPrefs;
struct Milestone;

// One milestone as a line of the anniversary card.
struct AnniversaryLine {
    QString id;       // the milestone's id, prefixed for a partner's milestone
    QString title;    // the title, with " · <partner> 添加" on a partner's line
    QString dateLine; // the lunar or solar date and the repeat word
    QString number;   // the countdown's number ("12", "今天"); empty on a plain line
    QString unit;     // its unit ("天后", "周年"); may be empty
    QColor color;
    QString icon; // material icon name
    bool fromPartner = false;
    bool unverified = false;  // the partner's, from a snapshot nothing proves to be theirs
    bool plain = false;       // a past milestone while past days are not counted: reads "纪念日"
    bool highlighted = false; // due within three days, today included

    friend bool operator==(const AnniversaryLine&, const AnniversaryLine&) = default;
};

class AnniversaryLineModel : public VEYRA_KEYED_ROW_MODEL(AnniversaryLine) {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by AnniversaryCardController")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        TitleRole = Qt::UserRole + 1,
        DateLineRole,
        NumberRole,
        UnitRole,
        TintRole,
        IconRole,
        FromPartnerRole,
        UnverifiedRole,
        PlainRole,
        HighlightedRole,
    };

    using KeyedRowModel::KeyedRowModel;

    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;
    void setLines(const QList<AnniversaryLine>& lines);

signals:
    void countChanged();
};

// The couple overview's summary of the couple milestone book: its shared name, how many
// milestones it holds, the featured ones up to the card's count with their countdowns, and how
// many featured ones the card leaves out. Follows the couple state, the own milestones as they are
// edited and the couple book's display settings; renaming goes to both partners through the sync
// engine.
class AnniversaryCardController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("data/app_store.h")
    Q_MOC_INCLUDE("sync/sync_service.h")
    Q_MOC_INCLUDE("data/prefs/ui_prefs.h")
    // The own milestones, which the engine reads from the store without telling of their edits.
    Q_PROPERTY(veyra::AppStore* store READ store WRITE setStore NOTIFY wiringChanged)
    Q_PROPERTY(veyra::SyncService* sync READ sync WRITE setSync NOTIFY wiringChanged)
    Q_PROPERTY(veyra::UiPrefs* prefs READ prefs WRITE setPrefs NOTIFY wiringChanged)
    Q_PROPERTY(veyra::AnniversaryLineModel* lines READ lines CONSTANT)
    // The book's shared name, "纪念日" while none is set.
    Q_PROPERTY(QString title READ title NOTIFY rebuilt)
    // "N 条": every milestone of the book, not only the featured ones.
    Q_PROPERTY(QString countText READ countText NOTIFY rebuilt)
    // "还有 N 条 · 点开查看" while featured milestones are left out; empty otherwise.
    Q_PROPERTY(QString moreText READ moreText NOTIFY rebuilt)

public:
    static const QString defaultTitle;

    explicit AnniversaryCardController(QObject* parent = nullptr);

    [[nodiscard]] AppStore* store() const;
    void setStore(AppStore* store);
    [[nodiscard]] SyncService* sync() const;
    void setSync(SyncService* sync);
    [[nodiscard]] UiPrefs* prefs() const;
    void setPrefs(UiPrefs* prefs);
    [[nodiscard]] AnniversaryLineModel* lines() { return &_lines; }
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString countText() const;
    [[nodiscard]] QString moreText() const;
    [[nodiscard]] int itemCount() const { return _itemCount; }
    [[nodiscard]] int leftOut() const { return _leftOut; }

    // Renames the book for both partners with the trimmed name; false, and nothing sent, for a
    // blank one. The engine shows the name at once and puts the old one back when refused.
    Q_INVOKABLE bool rename(const QString& name);

    [[nodiscard]] static AnniversaryLine lineFor(const Milestone& milestone, bool fromPartner, QDate day,
                                                 const QString& partnerName, bool lunarLabels, bool pastDays);

signals:
    void wiringChanged();
    void rebuilt();

private:
    void rebuild();

    QPointer<AppStore> _store;
    QPointer<SyncService> _sync;
    QPointer<UiPrefs> _prefs;
    AnniversaryLineModel _lines;
    int _itemCount = 0;
    int _leftOut = 0;
};

} // namespace veyra
