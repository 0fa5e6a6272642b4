/*
 * Takes each banner through three stages on its own timer: shown for visibleMs, marked as closing
 * for slideMs, then removed. show() closes the newest banner before it appends the next, so no
 * more than the last row is still open. Timers and taps carry an id, which rowOf() turns into a
 * row at the moment of use, because rows shift when earlier banners leave. showInAppBanner()
 * reaches whichever model setCurrent() named last.
 */
#include "components/in_app_banner_model.h"

#include <QFileInfo>

namespace veyra {

namespace {

InAppBannerModel* currentBanners = nullptr;

} // namespace

InAppBannerModel::InAppBannerModel(DelayTimers& timers, QObject* parent) : QAbstractListModel(parent), _timers(timers)
{
}

InAppBannerModel::~InAppBannerModel()
{
    // Another model may have become current in the meantime, and that one must stay registered.
    if (currentBanners == this)
        currentBanners = nullptr;
}

InAppBannerModel* InAppBannerModel::current() { return currentBanners; }

void InAppBannerModel::setCurrent(InAppBannerModel* banners) { currentBanners = banners; }

void InAppBannerModel::show(const QString& avatarPath, const QString& body, std::function<void()> onTap,
                            const QString& title)
{
    // Dropped rather than queued: a banner that arrives without a host does not appear later.
    if (!_hosted)
        return;
    // The old banner keeps its row while it slides out, so the list can hold several rows for a
    // short time.
    if (!_banners.empty())
        close(_banners.back().id);

    // Ids count up from 1 and are not reset when the list is cleared, so a late call for a removed
    // banner finds no row instead of hitting a newer one.
    const int id = ++_lastId;
    beginInsertRows({}, int(_banners.size()), int(_banners.size()));
    _banners.push_back(Banner{.id = id,
                              .title = title,
                              .body = body,
                              .avatarPath = avatarPath,
                              .avatar = avatarFor(avatarPath),
                              .onTap = std::move(onTap),
                              .timer = _timers.create()});
    endInsertRows();
    _banners.back().timer->start(std::chrono::milliseconds(visibleMs), [this, id] { close(id); });
}

void InAppBannerModel::show(const QString& avatarPath, const QString& body, const QJSValue& onTap, const QString& title)
{
    std::function<void()> action;
    // Anything that is not a function leaves the action empty, and a tap then only closes the
    // banner.
    if (onTap.isCallable())
        action = [onTap]() mutable { onTap.call(); };
    show(avatarPath, body, std::move(action), title);
}

void InAppBannerModel::tap(int bannerId)
{
    const int row = rowOf(bannerId);
    if (row < 0 || _banners[row].closing)
        return;
    // A copy, because the action may itself change the list, for instance by ending the hosting,
    // which destroys the stored function while it runs. Closing first also makes a repeated tap
    // find the banner closing, so the action runs once.
    const std::function<void()> onTap = _banners[row].onTap;
    close(bannerId);
    if (onTap)
        onTap();
}

void InAppBannerModel::setHosted(bool hosted)
{
    if (_hosted == hosted)
        return;
    _hosted = hosted;
    // With no layer left to animate them, the banners go at once, without the closing stage.
    if (!hosted && !_banners.empty()) {
        beginResetModel();
        _banners.clear();
        endResetModel();
    }
    emit hostedChanged();
}

InAppBannerModel::Avatar InAppBannerModel::avatarFor(const QString& avatarPath)
{
    if (avatarPath.isEmpty())
        return Avatar::Heart;
    // Checked once, when the banner is shown; a directory counts as no picture too.
    return QFileInfo(avatarPath).isFile() ? Avatar::Picture : Avatar::Plain;
}

void InAppBannerModel::close(int bannerId)
{
    const int row = rowOf(bannerId);
    if (row < 0 || _banners[row].closing)
        return;
    Banner& banner = _banners[row];
    banner.closing = true;
    // The banner's timer now serves the slide: left alone, a banner lasts 4000 + 350 = 4350 ms.
    // The row stays until then so that the view can animate it.
    banner.timer->start(std::chrono::milliseconds(slideMs), [this, bannerId] { remove(bannerId); });
    const QModelIndex at = index(row);
    emit dataChanged(at, at, {ClosingRole});
}

void InAppBannerModel::remove(int bannerId)
{
    const int row = rowOf(bannerId);
    // The list may have been cleared since the slide began.
    if (row < 0)
        return;
    beginRemoveRows({}, row, row);
    _banners.erase(_banners.begin() + row);
    endRemoveRows();
}

int InAppBannerModel::rowOf(int bannerId) const
{
    for (std::size_t row = 0; row < _banners.size(); ++row)
        if (_banners[row].id == bannerId)
            return int(row);
    return -1;
}

int InAppBannerModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(_banners.size()); }

QVariant InAppBannerModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Banner& banner = _banners[index.row()];
    switch (role) {
    case BannerIdRole: return banner.id;
    case TitleRole: return banner.title;
    case BodyRole: return banner.body;
    case AvatarRole: return int(banner.avatar);
    // The path is given out only when a file was found, so a view has nothing to load for the
    // other avatars.
    case AvatarPathRole: return banner.avatar == Avatar::Picture ? banner.avatarPath : QString();
    case ClosingRole: return banner.closing;
    default: return {};
    }
}

QHash<int, QByteArray> InAppBannerModel::roleNames() const
{
    return {{BannerIdRole, "bannerId"}, {TitleRole, "title"},           {BodyRole, "body"},
            {AvatarRole, "avatar"},     {AvatarPathRole, "avatarPath"}, {ClosingRole, "closing"}};
}

void showInAppBanner(const QString& avatarPath, const QString& body, std::function<void()> onTap, const QString& title)
{
    if (InAppBannerModel* banners = InAppBannerModel::current())
        banners->show(avatarPath, body, std::move(onTap), title);
}

} // namespace veyra
