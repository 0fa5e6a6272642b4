#pragma once

// The view helpers of src/ui as the QML module `Veyra` offers them.

#include "desktop/windows_title_bar.h"
#include "ui/breakpoints.h"
#include "ui/celebration.h"
#include "ui/circle_image.h"
#include "ui/confetti_item.h"
#include "ui/dialog_presentation.h"
#include "ui/in_app_banner_model.h"
#include "ui/top_toast.h"

#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace veyra::qml {

// One toast controller per engine; the newest is the one that showTopToast() reaches.
struct TopToastType {
    Q_GADGET
    QML_FOREIGN(veyra::TopToast)
    QML_NAMED_ELEMENT(TopToast)
    QML_SINGLETON

public:
    static veyra::TopToast* create(QQmlEngine* engine, QJSEngine*);
};

// The partner banners of the engine's window; showInAppBanner() reaches the newest.
struct InAppBannerType {
    Q_GADGET
    QML_FOREIGN(veyra::InAppBannerModel)
    QML_NAMED_ELEMENT(InAppBanner)
    QML_SINGLETON

public:
    static veyra::InAppBannerModel* create(QQmlEngine* engine, QJSEngine*);
};

// Completions call Celebration.complete(item); its sounds start loading when it is first used,
// which is when the root view's transient layer comes up.
struct CelebrationType {
    Q_GADGET
    QML_FOREIGN(veyra::Celebration)
    QML_NAMED_ELEMENT(Celebration)
    QML_SINGLETON

public:
    static veyra::Celebration* create(QQmlEngine* engine, QJSEngine*);
};

struct BreakpointsType {
    Q_GADGET
    QML_FOREIGN(veyra::Breakpoints)
    QML_NAMED_ELEMENT(Breakpoints)
    QML_SINGLETON
};

struct DialogsType {
    Q_GADGET
    QML_FOREIGN(veyra::Dialogs)
    QML_NAMED_ELEMENT(Dialogs)
    QML_SINGLETON
};

struct DialogPresentationType {
    Q_GADGET
    QML_FOREIGN(veyra::DialogPresentation)
    QML_VALUE_TYPE(dialogPresentation)
};

struct ConfettiItemType {
    Q_GADGET
    QML_FOREIGN(veyra::ConfettiItem)
    QML_NAMED_ELEMENT(ConfettiItem)
};

// The title bar's measures and buttons; every bar makes its own.
struct TitleBarControllerType {
    Q_GADGET
    QML_FOREIGN(veyra::WindowsTitleBar)
    QML_NAMED_ELEMENT(TitleBarController)
};

struct CircleImageType {
    Q_GADGET
    QML_FOREIGN(veyra::CircleImage)
    QML_NAMED_ELEMENT(CircleImage)
};

} // namespace veyra::qml
