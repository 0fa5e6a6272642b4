#pragma once

#include "data/app_store.h"

#include <QList>
#include <QObject>
#include <QString>

namespace veyra {

// What the banner above every screen says about the person's data: while saving fails or cannot
// happen at all, it says so and stays; what the start found (a damaged file moved aside, a
// document that could not be read, changes of the last session brought back) it says once, until
// the person closes it. Nothing shows while every change is saved.
class SaveBannerController : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(QString text READ text NOTIFY changed)
    // A notice of the start, which the person may close; a save problem stays while it lasts.
    Q_PROPERTY(bool dismissable READ dismissable NOTIFY changed)
    // What it says is a warning (data lost or not saved), not just information.
    Q_PROPERTY(bool warning READ warning NOTIFY changed)

public:
    // What the start found about the stored data.
    struct StartFindings {
        QString storeSetAsidePath;    // where an unreadable preferences file was moved; empty if none
        bool changesRestored = false; // a recovery copy of the last session was merged back
    };

    SaveBannerController(AppStore& store, StartFindings findings, QObject* parent = nullptr);

    [[nodiscard]] bool shown() const { return !text().isEmpty(); }
    [[nodiscard]] QString text() const;
    [[nodiscard]] bool dismissable() const;
    [[nodiscard]] bool warning() const;

    // Closes the notice shown; a save problem cannot be closed.
    Q_INVOKABLE void dismiss();

signals:
    void changed();

private:
    [[nodiscard]] bool saveProblem() const;

    struct Notice {
        QString text;
        bool warning = false;
    };

    AppStore& _store;
    QList<Notice> _notices; // of the start, first shown first
};

} // namespace veyra
