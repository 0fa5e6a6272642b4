#pragma once

#include <QObject>
#include <QSizeF>
#include <QVariant>

#include <limits>

namespace veyra {

// How a dialog or a sheet sits on a window: as a centred dialog or as a bottom sheet, its size
// limits and its motion. Every dialog and sheet of the application takes its presentation from
// here, so that they share one look.
struct DialogPresentation {
    Q_GADGET
    Q_PROPERTY(bool bottomSheet MEMBER bottomSheet)
    Q_PROPERTY(qreal minWidth MEMBER minWidth)
    Q_PROPERTY(qreal maxWidth MEMBER maxWidth)
    Q_PROPERTY(qreal maxHeight MEMBER maxHeight)
    Q_PROPERTY(bool dragEnabled MEMBER dragEnabled)
    Q_PROPERTY(bool scrollControlled MEMBER scrollControlled)
    Q_PROPERTY(int enterMs MEMBER enterMs)
    Q_PROPERTY(int exitMs MEMBER exitMs)
    Q_PROPERTY(qreal scaleFrom MEMBER scaleFrom)

public:
    static constexpr qreal unlimited = std::numeric_limits<qreal>::infinity();

    bool bottomSheet = false;
    qreal minWidth = 0;         // never narrower, whatever the content reports
    qreal maxWidth = unlimited; // the content's own width up to this
    qreal maxHeight = unlimited;
    bool dragEnabled = false;      // a bottom sheet can be dragged down to close it
    bool scrollControlled = false; // a bottom sheet may grow to the full window height
    int enterMs = 350;
    int exitMs = 350;
    qreal scaleFrom = 1; // a dialog grows from this scale while it fades in

    // The width of a centred dialog or sheet: what its content needs, at least minWidth and at
    // most maxWidth, and never wider than the window.
    Q_INVOKABLE [[nodiscard]] qreal widthFor(qreal contentWidth, qreal windowWidth) const;

    bool operator==(const DialogPresentation&) const = default;
};

class Dialogs : public QObject {
    Q_OBJECT
    // The barrier behind every dialog: the scrim colour at this opacity.
    Q_PROPERTY(qreal barrierOpacity MEMBER barrierOpacity CONSTANT)

public:
    static constexpr qreal barrierOpacity = 0.5;

    using QObject::QObject;

    [[nodiscard]] static DialogPresentation dialog(QSizeF window);
    [[nodiscard]] static DialogPresentation sheet(QSizeF window, bool scrollControlled, bool enableDrag);
    // A confirmation counts only when its dialog closed with the value true; a dismissal has none.
    [[nodiscard]] static bool isConsent(const QVariant& result);

    Q_INVOKABLE [[nodiscard]] veyra::DialogPresentation dialogFor(qreal windowWidth, qreal windowHeight) const
    {
        return dialog({windowWidth, windowHeight});
    }
    Q_INVOKABLE [[nodiscard]] veyra::DialogPresentation sheetFor(qreal windowWidth, qreal windowHeight,
                                                                 bool scrollControlled, bool enableDrag) const
    {
        return sheet({windowWidth, windowHeight}, scrollControlled, enableDrag);
    }
    Q_INVOKABLE [[nodiscard]] bool consents(const QVariant& result) const { return isConsent(result); }
};

} // namespace veyra
