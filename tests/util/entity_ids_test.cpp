/*
 * Checks the form and uniqueness of ids built from the clock's microseconds in base 36, with the
 * clock held still so that time alone cannot keep them apart.
 */
#include "support/scoped_clock.h"
#include "util/entity_ids.h"
#include "util/random_source.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

using namespace veyra;
using namespace Qt::Literals::StringLiterals;

namespace {

class ZeroRandom final : public RandomSource {
public:
    quint32 bounded(quint32) override { return 0; }
};

} // namespace

TEST(EntityIds, AreTimeThenOneThenThreeRandomDigits)
{
    test::ScopedClock clock(test::shanghaiTime(2024, 3, 5, 12));
    const QString id = newEntityId();
    EXPECT_TRUE(QRegularExpression(u"^[0-9a-z]+1[0-9a-z]{3}$"_s).match(id).hasMatch()) << id.toStdString();
    // Drops the "1" and the three random digits. The time part may run ahead of the clock, since
    // ids made within one microsecond must still differ.
    const qint64 micros = id.left(id.size() - 4).toLongLong(nullptr, 36);
    EXPECT_GE(micros, clock.clock().nowUs());
}

TEST(EntityIds, NeverRepeatWhileTheClockStandsStill)
{
    test::ScopedClock clock(test::shanghaiTime(2024, 3, 5, 12));
    ZeroRandom zero; // even with the same random digits every time
    RandomSource::setCurrent(&zero);
    // Both kinds go into one set, so an entity id may not equal a time id either.
    QSet<QString> seen;
    for (int i = 0; i < 1000; ++i) {
        seen.insert(newEntityId());
        seen.insert(newTimeId());
    }
    // Clears the global pointer before zero goes out of scope.
    RandomSource::setCurrent(nullptr);
    EXPECT_EQ(seen.size(), 2000);
}

TEST(EntityIds, TimeIdsFollowTheClockForward)
{
    test::ScopedClock clock(test::shanghaiTime(2030, 1, 1));
    const QString id = newTimeId();
    EXPECT_EQ(id.toLongLong(nullptr, 36), clock.clock().nowUs());
}
