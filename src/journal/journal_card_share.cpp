/*
 * Turns the card item into a PNG and either writes it to the chosen folder or passes it to the
 * desktop's share. saveImage and shareImage both set the busy flag, wait for _render, check that
 * the object still exists, and report through notice. _render returns either the bytes or a reason
 * as text. Sharing goes through a temporary file and falls back to plain text.
 */
#include "journal/journal_card_share.h"

#include "platform/desktop_share.h"
#include "util/dates.h"
#include "util/whole_file.h"

#include <QBuffer>
#include <QDir>
#include <QQuickItemGrabResult>
#include <QtMath>

#include <qcoro/qcorosignal.h>

#include <chrono>

namespace veyra {

using namespace Qt::Literals::StringLiterals;

namespace {

// A card that is not on screen never renders; the page gives up after this long.
constexpr std::chrono::seconds renderLimit{10};

} // namespace

JournalCardShare::JournalCardShare(QObject* parent) : QObject(parent), _folder(journalCardFolder()) {}

JournalCardShare::~JournalCardShare() = default;

QString JournalCardShare::day() const { return _content.day.isValid() ? dateKey(_content.day) : QString(); }

// One signal covers the whole entry, because the date labels derive from the same content. An
// equal value returns early, so a binding that writes a value back sets off no further signals.
template <typename T>
void JournalCardShare::_setContent(T& field, T value)
{
    if (field == value)
        return;
    field = std::move(value);
    emit contentChanged();
}

void JournalCardShare::setDay(const QString& day) { _setContent(_content.day, dateFromKey(day)); }

void JournalCardShare::setTitle(const QString& title) { _setContent(_content.title, title); }

void JournalCardShare::setText(const QString& text) { _setContent(_content.text, text); }

QString JournalCardShare::mood() const { return _content.mood ? moodToString(*_content.mood) : QString(); }

void JournalCardShare::setMood(const QString& mood) { _setContent(_content.mood, moodFromString(mood)); }

void JournalCardShare::setWeather(const QString& weather) { _setContent(_content.weather, weather); }

QString JournalCardShare::dateLabel() const
{
    return _content.day.isValid() ? journalCardDate(_content.day) : QString();
}

QString JournalCardShare::weekdayLabel() const { return _content.day.isValid() ? weekdayCn(_content.day) : QString(); }

void JournalCardShare::setCard(QQuickItem* card)
{
    if (_card == card)
        return;
    _card = card;
    emit cardChanged();
}

void JournalCardShare::setFolder(const QString& folder)
{
    if (_folder == folder)
        return;
    _folder = folder;
    emit folderChanged();
}

void JournalCardShare::_setBusy(bool busy)
{
    if (_busy == busy)
        return;
    _busy = busy;
    emit busyChanged();
}

QCoro::Task<JournalCardShare::Picture> JournalCardShare::_render()
{
    // _card turns null when the item is destroyed, so a vanished card takes the same branch as one
    // without a size.
    QQuickItem* card = _card;
    if (!card || card->width() <= 0 || card->height() <= 0)
        co_return Picture{{}, u"卡片还没有显示"_s};
    // Fractional sizes round up so that no edge is cut: 300.2 by 400 is grabbed at 301 by 400. The
    // shared pointer keeps the result alive through the wait.
    const QSharedPointer<QQuickItemGrabResult> grab
        = card->grabToImage(QSize(qCeil(card->width()), qCeil(card->height())));
    if (!grab)
        co_return Picture{{}, u"卡片还没有显示"_s};
    // From this wait on the code uses locals and no members, since the object may be destroyed
    // meanwhile.
    if (!co_await qCoro(grab.data(), &QQuickItemGrabResult::ready, renderLimit))
        co_return Picture{{}, u"卡片渲染超时"_s};
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (grab->image().isNull() || !grab->image().save(&buffer, "PNG") || png.isEmpty())
        co_return Picture{{}, u"图片编码失败"_s};
    co_return Picture{png, {}};
}

QString JournalCardShare::_writeTemporary(const QByteArray& png)
{
    // The folder is made at the first share and reused by later ones. An invalid one is dropped,
    // so the next share tries again.
    if (!_temporary) {
        _temporary = std::make_unique<QTemporaryDir>(QDir::tempPath() + u"/veyra-card-XXXXXX"_s);
        if (!_temporary->isValid()) {
            _temporary.reset();
            return {};
        }
    }
    const QString path = _temporary->filePath(journalCardFileName(_content.day));
    return replaceWholeFile(path, png).isEmpty() ? path : QString();
}

QCoro::Task<void> JournalCardShare::saveImage()
{
    if (_busy)
        co_return;
    _setBusy(true);
    // The coroutine can outlive the page. self turns null with it, and must be checked after a
    // wait before any member is touched.
    QPointer<JournalCardShare> self(this);
    const Picture picture = co_await _render();
    if (!self)
        co_return;
    const QString folder = _folder;
    QString error = picture.error;
    QString path;
    // The first error is kept: later steps run while error is empty, so a failed render creates no
    // folder.
    if (error.isEmpty() && folder.isEmpty())
        error = u"找不到图片文件夹"_s;
    if (error.isEmpty() && !QDir().mkpath(folder))
        error = u"无法创建文件夹 "_s + folder;
    if (error.isEmpty()) {
        path = QDir(folder).filePath(journalCardFileName(_content.day));
        error = replaceWholeFile(path, picture.png);
    }
    // Cleared before the signals, so a handler may start another save at once.
    _setBusy(false);
    if (!error.isEmpty()) {
        emit notice(u"保存失败："_s + error);
        co_return;
    }
    emit notice(u"已保存到："_s + path);
    emit saved(path);
}

QCoro::Task<void> JournalCardShare::shareImage()
{
    if (_busy)
        co_return;
    _setBusy(true);
    QPointer<JournalCardShare> self(this);
    const Picture picture = co_await _render();
    if (!self)
        co_return;
    // An empty path stands for a failed render as well as a failed write; both go on to sharing
    // text.
    const QString path = picture.error.isEmpty() ? _writeTemporary(picture.png) : QString();
    if (!path.isEmpty()) {
        const ShareOutcome outcome = co_await DesktopShare::current().shareFile(path, u"image/png"_s);
        if (!self)
            co_return;
        if (outcome.ok()) {
            _setBusy(false);
            if (outcome.route == ShareRoute::clipboard)
                emit notice(u"图片已复制到剪贴板，可粘贴到聊天或文档中"_s);
            co_return;
        }
    }
    // busy is still set here, so it spans the picture attempt and this one.
    const ShareOutcome text = co_await DesktopShare::current().shareText(plainText(), journalCardSubject(_content));
    if (!self)
        co_return;
    _setBusy(false);
    if (!text.ok())
        emit notice(u"分享失败："_s + text.error);
    else if (text.route == ShareRoute::clipboard)
        emit notice(u"日记文字已复制到剪贴板"_s);
}

} // namespace veyra
