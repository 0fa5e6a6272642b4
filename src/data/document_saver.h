#pragma once

#include "data/app_data.h"

#include <QFutureWatcher>
#include <QObject>

#include <optional>

namespace veyra {

class PrefsStore;

// Saves the document without holding up the caller: the document is encoded on a worker thread
// and written to the preferences store there after. At most one encode runs at a time; a save
// that arrives meanwhile replaces any older waiting one, so the newest document always ends up
// stored and a later save never loses to an earlier one.
class DocumentSaver : public QObject {
    Q_OBJECT
public:
    // The preferences store must outlive the saver.
    DocumentSaver(PrefsStore* prefs, QString key, QObject* parent = nullptr);
    // Finishes the saves already started, so the last change is not lost at shutdown.
    ~DocumentSaver() override;

    void save(AppData document);
    // Blocks until every save started so far is written to the preferences store.
    void waitForIdle();

private:
    void start(AppData document);
    void finishRunning();

    PrefsStore* _prefs;
    QString _key;
    QFutureWatcher<QString> _watcher;
    bool _running = false;
    std::optional<AppData> _waiting;
};

} // namespace veyra
