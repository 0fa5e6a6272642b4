/*
 * Creates the QML singletons that need a timer source and setup before use: the toast and the
 * banners become current, and the celebration begins loading its sounds.
 */
#include "components/components_qml_types.h"

#include "platform/sound_player.h"

#include <QQmlEngine>

namespace veyra::qml {

TopToast* TopToastType::create(QQmlEngine* engine, QJSEngine*)
{
    auto* toast = new TopToast(DelayTimers::current(), engine);
    TopToast::setCurrent(toast);
    return toast;
}

InAppBannerModel* InAppBannerType::create(QQmlEngine* engine, QJSEngine*)
{
    auto* banners = new InAppBannerModel(DelayTimers::current(), engine);
    InAppBannerModel::setCurrent(banners);
    return banners;
}

Celebration* CelebrationType::create(QQmlEngine* engine, QJSEngine*)
{
    // The engine is the parent, so the celebration is destroyed with it.
    auto* celebration = new Celebration(SoundPlayer::createSystem(), DelayTimers::current(), engine);
    celebration->preload();
    return celebration;
}

} // namespace veyra::qml
