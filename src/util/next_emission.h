#pragma once

#include <QObject>
#include <QPointer>

#include <coroutine>

namespace veyra {

// Awaits the next emission of a signal without arguments, or the object's end, whichever comes
// first. QCoro's signal awaiter is resumed through a queued call that reaches back into the
// awaiter: a signal emitted twice before the first call is delivered makes the second call into
// an awaiter that the resumed coroutine has already destroyed. This one is resumed from the
// emission itself, and only once.
template <typename Object>
class NextEmission {
public:
    NextEmission(Object* object, void (Object::*signal)()) : _object(object), _signal(signal) {}

    [[nodiscard]] bool await_ready() const noexcept { return _object.isNull(); }
    void await_suspend(std::coroutine_handle<> waiting)
    {
        // Nothing may touch this awaiter after the resume: the coroutine may have ended.
        const auto resumeOnce = [this, waiting] {
            QObject::disconnect(_emitted);
            QObject::disconnect(_gone);
            waiting.resume();
        };
        _emitted = QObject::connect(_object.data(), _signal, _object.data(), resumeOnce, Qt::DirectConnection);
        _gone = QObject::connect(_object.data(), &QObject::destroyed, resumeOnce);
    }
    void await_resume() const noexcept {}

private:
    QPointer<Object> _object;
    void (Object::*_signal)();
    QMetaObject::Connection _emitted;
    QMetaObject::Connection _gone;
};

template <typename Object>
[[nodiscard]] NextEmission<Object> nextEmission(Object* object, void (Object::*signal)())
{
    return NextEmission<Object>(object, signal);
}

} // namespace veyra
