#pragma once

// The view helpers of this folder as the QML module `Veyra.Components` offers them.

#include "components/breakpoints.h"
#include "components/celebration.h"
#include "components/circle_image.h"
#include "components/confetti_item.h"
#include "components/dialog_presentation.h"
#include "components/in_app_banner_model.h"
#include "components/top_toast.h"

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

struct CircleImageType {
    Q_GADGET
    QML_FOREIGN(veyra::CircleImage)
    QML_NAMED_ELEMENT(CircleImage)
};

} // namespace veyra::qml
