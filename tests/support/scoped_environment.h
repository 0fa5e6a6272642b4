#pragma once

#include <QByteArray>

#include <optional>

namespace veyra::test {

// Sets (or, with no value, removes) an environment variable for the life of the object and puts
// back what was there before.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, std::optional<QByteArray> value) : _name(name)
    {
        if (qEnvironmentVariableIsSet(name))
            _before = qgetenv(name);
        value ? qputenv(name, *value) : qunsetenv(name);
    }
    ~ScopedEnvironment() { _before ? qputenv(_name, *_before) : qunsetenv(_name); }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* _name;
    std::optional<QByteArray> _before;
};

} // namespace veyra::test
