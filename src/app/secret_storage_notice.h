#pragma once

#include <QObject>
#include <QString>

#include <functional>

namespace veyra {

class SyncService;

// Tells a person signed in, once per run, that the keyring cannot keep their sign-in. Two answers
// decide when, and they come in either order: the window's first frame (before it no toast layer
// draws the notice) and the keyring's answer to the engine, which takes as long as the keyring
// does. Whichever comes last shows the notice; a keyring that fails only later in the run, or a
// sign-in that the keyring cannot keep, shows it then.
class SecretStorageNotice : public QObject {
    Q_OBJECT

public:
    using Show = std::function<void(const QString& text)>;

    SecretStorageNotice(SyncService& sync, Show show, QObject* parent = nullptr);

    // The window has drawn its first frame.
    void windowShown();

private:
    void showWhenDue();

    SyncService& _sync;
    Show _show;
    bool _windowShown = false;
    bool _said = false;
};

} // namespace veyra
