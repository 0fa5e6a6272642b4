#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>

#include <functional>

namespace veyra {

// The open-file dialogs as a service. A view asks for files and gets the chosen paths back later;
// the application's dialog host (over QtQuick.Dialogs) answers each request it is told of, and a
// test installs a picker that hands in files of its own.
class FilePicker : public QObject {
    Q_OBJECT

public:
    enum class Kind {
        images,    // pictures the desktop can show
        anyFile,   // one type group "文件" without restriction
        textFiles, // one type group "文本文件": txt, md, csv, log and json
    };
    Q_ENUM(Kind)

    // Runs once with the chosen paths; empty when the dialog was cancelled.
    using Answer = std::function<void(const QStringList& paths)>;
    // Runs instead of the answer when no dialog could be shown or none of the chosen files can be
    // read here. A view that gives no failure hears an empty answer, as for a cancel.
    using Failure = std::function<void()>;

    explicit FilePicker(QObject* parent = nullptr);

    // The picker views reach; a default one until another is installed.
    [[nodiscard]] static FilePicker& current();
    // Installs a picker for the whole process; nullptr restores the default one.
    static void setCurrent(FilePicker* picker);

    // Before the application object exists: on Linux desktops Qt's file dialogs become the
    // desktop's own where its portal offers a file chooser (GNOME, KDE, the sandboxes), and stay
    // Qt's own dialog where none answers. A platform theme the person chose is kept.
    static void preferDesktopDialogs();

    // Asks for files. The answer or the failure runs only while `context` lives.
    void pick(Kind kind, bool multiple, QObject* context, Answer answer, Failure failure = {});

    // The type groups the desktop's dialog offers for a kind, as name filters ("图片 (*.png ...)").
    [[nodiscard]] Q_INVOKABLE static QStringList nameFilters(veyra::FilePicker::Kind kind);

    // Where the dialog opens for a kind: pictures in the pictures folder, other files in the
    // documents folder; the home folder where the desktop names neither.
    [[nodiscard]] Q_INVOKABLE static QUrl startFolder(veyra::FilePicker::Kind kind);

    // The dialog host's reply to `requested`: the chosen local files, nothing when cancelled.
    Q_INVOKABLE void answer(int request, const QList<QUrl>& chosen);
    // The dialog host's reply when it could not show a dialog for `request`.
    Q_INVOKABLE void fail(int request);
    [[nodiscard]] bool hasPending() const { return !_pending.isEmpty(); }

signals:
    // The dialog host opens its dialog for this request.
    void requested(int request, veyra::FilePicker::Kind kind, bool multiple);

protected:
    // Shows the dialog; the default tells the dialog host, and fails when there is none.
    virtual void open(int request, Kind kind, bool multiple);
    void answerPaths(int request, const QStringList& paths);

private:
    struct Pending {
        QPointer<QObject> context;
        Answer answer;
        Failure failure;
    };
    QHash<int, Pending> _pending;
    int _lastRequest = 0;
};

} // namespace veyra
