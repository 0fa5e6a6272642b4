#pragma once

#include "journal/journal_card.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace veyra {

// The journal card page: renders the card item into a PNG, saves it into the pictures folder or
// hands it to the desktop's share. The page lays that card out at the picture's size
// (pictureScale times the card on screen) rather than having it scaled up: the colour font draws
// its emoji as bitmaps at the size the text is laid out in. A picture made for sharing lives
// in a private temporary folder until the page closes, so the receiving application can still
// read it after the share returns. One save or share at a time.
class JournalCardShare : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The entry: its day as a date key, title, text, stored mood name ("" for none), weather.
    Q_PROPERTY(QString day READ day WRITE setDay NOTIFY contentChanged)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY contentChanged)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY contentChanged)
    Q_PROPERTY(QString mood READ mood WRITE setMood NOTIFY contentChanged)
    Q_PROPERTY(QString weather READ weather WRITE setWeather NOTIFY contentChanged)
    // "2026年9月4日" and "星期五" of the day.
    Q_PROPERTY(QString dateLabel READ dateLabel NOTIFY contentChanged)
    Q_PROPERTY(QString weekdayLabel READ weekdayLabel NOTIFY contentChanged)
    // The item drawn into the picture, at its own size.
    Q_PROPERTY(QQuickItem* card READ card WRITE setCard NOTIFY cardChanged)
    // How many times the card on screen the picture is.
    Q_PROPERTY(qreal pictureScale READ pictureScale CONSTANT)
    // Where saved pictures go; the pictures folder and "Veyra" unless set.
    Q_PROPERTY(QString folder READ folder WRITE setFolder NOTIFY folderChanged)
    // A picture is being made, saved or shared; the buttons wait.
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)

public:
    explicit JournalCardShare(QObject* parent = nullptr);
    ~JournalCardShare() override;

    [[nodiscard]] QString day() const;
    void setDay(const QString& day);
    [[nodiscard]] QString title() const { return _content.title; }
    void setTitle(const QString& title);
    [[nodiscard]] QString text() const { return _content.text; }
    void setText(const QString& text);
    [[nodiscard]] QString mood() const;
    void setMood(const QString& mood);
    [[nodiscard]] QString weather() const { return _content.weather; }
    void setWeather(const QString& weather);
    [[nodiscard]] QString dateLabel() const;
    [[nodiscard]] QString weekdayLabel() const;
    [[nodiscard]] QQuickItem* card() const { return _card; }
    [[nodiscard]] static qreal pictureScale() { return 3; }
    void setCard(QQuickItem* card);
    [[nodiscard]] QString folder() const { return _folder; }
    void setFolder(const QString& folder);
    [[nodiscard]] bool busy() const { return _busy; }

    [[nodiscard]] Q_INVOKABLE QString plainText() const { return journalCardPlainText(_content); }
    Q_INVOKABLE void save() { (void)saveImage(); }
    Q_INVOKABLE void share() { (void)shareImage(); }

    // Renders and writes the picture into the folder; the toast says where, or why not.
    QCoro::Task<void> saveImage();
    // Renders the picture and shares it; when that fails, shares the entry as text.
    QCoro::Task<void> shareImage();

signals:
    void contentChanged();
    void cardChanged();
    void folderChanged();
    void busyChanged();
    // What the page's toast says about a save or a share.
    void notice(const QString& text);
    // A save finished with the picture at this path.
    void saved(const QString& path);

private:
    // The card as PNG bytes, or the reason it could not be made.
    struct Picture {
        QByteArray png;
        QString error;
    };
    QCoro::Task<Picture> _render();
    // Writes the picture into the private temporary folder; its path, or empty.
    [[nodiscard]] QString _writeTemporary(const QByteArray& png);
    void _setBusy(bool busy);
    template <typename T>
    void _setContent(T& field, T value);

    JournalCardContent _content;
    QPointer<QQuickItem> _card;
    QString _folder;
    bool _busy = false;
    std::unique_ptr<QTemporaryDir> _temporary;
};

} // namespace veyra
