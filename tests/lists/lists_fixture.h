#pragma once

#include "support/manual_timers.h"
#include "support/qt_printers.h"
#include "support/recording_haptics.h"
#include "support/store_fixture.h"
#include "components/top_toast.h"

#include <QCoreApplication>

using namespace Qt::Literals::StringLiterals;

namespace veyra::test {

// A store holding "买菜" (two undone items, one dated, one done) and "旅行" (one item), with a toast
// layer that tests read and tap.
class ListsFixture : public StoreFixture {
protected:
    ListsFixture()
    {
        toast.setHosted(true);
        TopToast::setCurrent(&toast);
        store->mutableData().lists = {
            TaskList{.id = u"shop"_s,
                     .name = u"买菜"_s,
                     .color = u"C9A227"_s,
                     .items = {ListItem{.id = u"milk"_s, .title = u"牛奶"_s},
                               ListItem{.id = u"eggs"_s, .title = u"鸡蛋"_s, .date = u"2024-03-07"_s},
                               ListItem{.id = u"salt"_s, .title = u"盐"_s, .done = true}}},
            TaskList{.id = u"trip"_s,
                     .name = u"旅行"_s,
                     .color = u"4F6E78"_s,
                     .items = {ListItem{.id = u"tent"_s, .title = u"帐篷"_s}}},
        };
        store->_changed();
    }
    ~ListsFixture() override { TopToast::setCurrent(nullptr); }

    [[nodiscard]] std::optional<ListItem> item(const QString& listId, const QString& itemId) const
    {
        const std::optional<TaskList> list = store->listById(listId);
        if (!list)
            return std::nullopt;
        for (const ListItem& candidate : list->items) {
            if (candidate.id == itemId)
                return candidate;
        }
        return std::nullopt;
    }
    [[nodiscard]] QStringList titlesOf(const QString& listId) const
    {
        QStringList titles;
        for (const ListItem& candidate : store->listById(listId).value_or(TaskList{}).items)
            titles.append(candidate.title);
        return titles;
    }
    // Runs what waits for the current event to end: deferred store calls and attachment clean-ups.
    static void settle() { QCoreApplication::processEvents(); }

    RecordingHaptics haptics;
    ManualTimers timers;
    TopToast toast{timers};
};

} // namespace veyra::test
