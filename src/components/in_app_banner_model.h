#pragma once

#include "util/delay_timer.h"

#include <QAbstractListModel>
#include <QJSValue>

#include <deque>

namespace veyra {

// The partner banners on screen, oldest first: the newest one is shown, earlier ones are sliding
// out. Each banner closes itself after four seconds; a tap closes it and runs its action once.
class InAppBannerModel : public QAbstractListModel {
    Q_OBJECT
    // True while the root view hosts the banner layer; without it, show() does nothing.
    Q_PROPERTY(bool hosted READ hosted WRITE setHosted NOTIFY hostedChanged)
    Q_PROPERTY(int slideMs MEMBER slideMs CONSTANT)

public:
    static constexpr int visibleMs = 4000;
    static constexpr int slideMs = 350;

    // What fills the avatar circle.
    enum class Avatar { Heart, Picture, Plain };
    Q_ENUM(Avatar)

    enum Role { BannerIdRole = Qt::UserRole + 1, TitleRole, BodyRole, AvatarRole, AvatarPathRole, ClosingRole };

    explicit InAppBannerModel(DelayTimers& timers = DelayTimers::current(), QObject* parent = nullptr);
    ~InAppBannerModel() override;

    [[nodiscard]] static InAppBannerModel* current();
    static void setCurrent(InAppBannerModel* banners);

    // An empty avatar path shows a heart; a path without a file, a plain circle.
    void show(const QString& avatarPath, const QString& body, std::function<void()> onTap, const QString& title);
    Q_INVOKABLE void show(const QString& avatarPath, const QString& body, const QJSValue& onTap, const QString& title);
    // Closes the banner and then runs its action; a banner already sliding out ignores taps.
    Q_INVOKABLE void tap(int bannerId);

    [[nodiscard]] bool hosted() const { return _hosted; }
    void setHosted(bool hosted);

    [[nodiscard]] static Avatar avatarFor(const QString& avatarPath);

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

signals:
    void hostedChanged();

private:
    struct Banner {
        int id = 0;
        QString title;
        QString body;
        QString avatarPath;
        Avatar avatar = Avatar::Heart;
        std::function<void()> onTap;
        bool closing = false;
        std::unique_ptr<DelayTimer> timer;
    };

    void close(int bannerId);
    void remove(int bannerId);
    [[nodiscard]] int rowOf(int bannerId) const;

    DelayTimers& _timers;
    std::deque<Banner> _banners;
    int _lastId = 0;
    bool _hosted = false;
};

// Shows a partner banner through the current model; does nothing while there is none.
void showInAppBanner(const QString& avatarPath, const QString& body, std::function<void()> onTap, const QString& title);

} // namespace veyra
