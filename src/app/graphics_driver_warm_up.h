#pragma once

#include <memory>

class QThread;

namespace veyra {

// Loading the OpenGL driver and making its first context is one of the largest pieces of a start
// before the window can be made: a software rasteriser compiles its own code then. None of it needs
// the document, so a thread does it while the document loads, and the window's contexts, made
// afterwards, find the driver ready. Start it after the driver's settings are in the environment.
class GraphicsDriverWarmUp {
public:
    // Starts the thread when the scene graph will draw through OpenGL; otherwise there is nothing
    // to load.
    GraphicsDriverWarmUp();
    // Returns once the thread is done, whether or not it found a driver. Destroy it before the
    // first window is made, so that the driver is not set up from two threads at once.
    ~GraphicsDriverWarmUp();
    GraphicsDriverWarmUp(const GraphicsDriverWarmUp&) = delete;
    GraphicsDriverWarmUp& operator=(const GraphicsDriverWarmUp&) = delete;

private:
    std::unique_ptr<QThread> _thread;
};

} // namespace veyra
