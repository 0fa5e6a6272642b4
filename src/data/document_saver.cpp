#include "data/document_saver.h"

#include "platform/prefs_store.h"

#include <QtConcurrent/QtConcurrentRun>

namespace veyra {

DocumentSaver::DocumentSaver(PrefsStore* prefs, QString key, QObject* parent)
    : QObject(parent), _prefs(prefs), _key(std::move(key))
{
    connect(&_watcher, &QFutureWatcherBase::finished, this, [this] {
        // A wait may already have taken this result.
        if (_running)
            finishRunning();
    });
}

DocumentSaver::~DocumentSaver() { waitForIdle(); }

void DocumentSaver::save(AppData document)
{
    if (_running) {
        _waiting = std::move(document);
        return;
    }
    start(std::move(document));
}

void DocumentSaver::start(AppData document)
{
    _running = true;
    _watcher.setFuture(QtConcurrent::run([document = std::move(document)] { return QString::fromUtf8(document.encode()); }));
}

void DocumentSaver::finishRunning()
{
    _running = false;
    _prefs->setText(_key, _watcher.result());
    if (_waiting) {
        AppData next = std::move(*_waiting);
        _waiting.reset();
        start(std::move(next));
    }
}

void DocumentSaver::waitForIdle()
{
    while (_running) {
        _watcher.waitForFinished();
        finishRunning();
    }
    _prefs->waitForWrites();
}

} // namespace veyra
