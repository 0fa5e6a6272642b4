/*
 * Draws bounded random numbers from the installed source, or from Qt's global generator when none
 * is installed.
 */
#include "util/random_source.h"

#include <QRandomGenerator>

namespace veyra {

namespace {

class SystemRandomSource final : public RandomSource {
public:
    quint32 bounded(quint32 bound) override { return QRandomGenerator::global()->bounded(bound); }
};

RandomSource* installedSource = nullptr;

} // namespace

RandomSource& RandomSource::current()
{
    static SystemRandomSource systemSource;
    return installedSource ? *installedSource : systemSource;
}

// The source is not owned and must outlive its installation.
void RandomSource::setCurrent(RandomSource* source) { installedSource = source; }

} // namespace veyra
