#include "app/graphics_driver_warm_up.h"

#include <QOpenGLContext>
#include <QQuickWindow>
#include <QThread>

namespace veyra {

GraphicsDriverWarmUp::GraphicsDriverWarmUp()
{
    if (QQuickWindow::graphicsApi() != QSGRendererInterface::OpenGL)
        return;
    _thread.reset(QThread::create([] {
        // Made and dropped at once: what stays is the loaded, initialised driver. A platform
        // without OpenGL fails here quietly, and the window finds that out as it would anyway.
        QOpenGLContext context;
        (void)context.create();
        // The scene graph asks this before its first window, and an X server's platform answers
        // it once a process by making a context of its own: asked here, the answer waits.
        (void)QOpenGLContext::supportsThreadedOpenGL();
    }));
    _thread->setObjectName(QStringLiteral("graphics driver warm-up"));
    _thread->start();
}

GraphicsDriverWarmUp::~GraphicsDriverWarmUp()
{
    if (_thread)
        _thread->wait();
}

} // namespace veyra
