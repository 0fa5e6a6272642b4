#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QtQml/qqmlregistration.h>

namespace veyra {

class SyncService;

// The account card of "我的": who is signed in, the avatar and the nickname, and signing out.
// The account operations are the sync service's; the card only prepares what they are given.
class AccountCardController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("sync/sync_service.h")
    Q_PROPERTY(veyra::SyncService* sync READ sync WRITE setSync NOTIFY changed)
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY changed)
    // What signing in brings, or that no sync server is there to sign in to.
    Q_PROPERTY(QString signedOutText READ signedOutText CONSTANT)
    Q_PROPERTY(QString name READ name NOTIFY changed)
    Q_PROPERTY(QString username READ username NOTIFY changed)
    // The picture in the avatar circle; empty when there is none to show.
    Q_PROPERTY(QString avatarPicture READ avatarPicture NOTIFY changed)
    // The letter in the circle while no avatar was ever chosen; empty otherwise.
    Q_PROPERTY(QString avatarLetter READ avatarLetter NOTIFY changed)
    Q_PROPERTY(int nicknameLimit READ nicknameLimit CONSTANT)

public:
    static constexpr int maxNickname = 20;
    static constexpr QSize avatarBounds{256, 256};

    explicit AccountCardController(QObject* parent = nullptr);

    [[nodiscard]] SyncService* sync() const { return _sync; }
    void setSync(SyncService* sync);
    [[nodiscard]] bool signedIn() const;
    [[nodiscard]] static QString signedOutText();
    [[nodiscard]] QString name() const;
    [[nodiscard]] QString username() const;
    [[nodiscard]] QString avatarPicture() const;
    [[nodiscard]] QString avatarLetter() const;
    [[nodiscard]] static int nicknameLimit() { return maxNickname; }

    // The nickname as typed, trimmed and cut to the limit; blank saves nothing.
    Q_INVOKABLE void saveNickname(const QString& typed);
    // Asks for one picture and makes it the avatar.
    Q_INVOKABLE void pickAvatar();
    // Makes the picture at the path the avatar: a JPEG of at most 256×256 in the documents
    // folder, shown at once and handed to the sync service. A failure keeps the previous avatar
    // and says so.
    QCoro::Task<bool> takeAvatar(QString picked);
    Q_INVOKABLE void signOut();

signals:
    void changed();

private:
    QPointer<SyncService> _sync;
    // The last copy this card made; the fallback picture while the service names none that exists.
    QString _localAvatar;
};

} // namespace veyra
