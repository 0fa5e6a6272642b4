/*
 * Builds a planner document of a chosen size for benchmarks, starting from the seed data and
 * appending generated records to it. Texts, ids, dates and timestamps all derive from loop indices
 * and fixed constants, with no clock or random source, so runs stay comparable.
 */
#include "support/generated_document.h"

#include "util/dates.h"

namespace veyra::bench {

using namespace Qt::Literals::StringLiterals;

AppData generatedDocument(int entities)
{
    AppData data = seedData();
    const int tasks = entities / 2;
    const int items = entities / 4;
    const int journal = entities / 5;
    const int milestones = entities / 40;
    // Habits take what the integer divisions leave, so the five counts add up to entities: 100
    // gives 50, 25, 20, 2 and 3. Lists and habit records come on top.
    const int habits = entities - tasks - items - journal - milestones;
    const QDate first(2020, 1, 1);

    // Dates wrap after 2000 days, so larger documents put more tasks on each day: 50000 tasks make
    // 25 a day.
    for (int i = 0; i < tasks; ++i) {
        data.tasks.append(PlanTask{.id = u"t%1"_s.arg(i),
                                   .updatedAt = 1'700'000'000'000 + i,
                                   .title = u"任务 %1 写周报和整理资料"_s.arg(i),
                                   .date = dateKey(first.addDays(i % 2000)),
                                   .start = u"09:00"_s,
                                   .end = u"10:30"_s,
                                   .done = i % 3 == 0,
                                   .note = u"备注"_s,
                                   .remindBefore = 15});
    }
    // At least one list, since the item loop takes its index modulo this count.
    const int listCount = qMax(1, items / 50);
    for (int l = 0; l < listCount; ++l)
        data.lists.append(TaskList{.id = u"l%1"_s.arg(l), .name = u"清单 %1"_s.arg(l), .color = u"3E6B4F"_s});
    for (int i = 0; i < items; ++i) {
        data.lists[i % listCount].items.append(
            ListItem{.id = u"i%1"_s.arg(i), .title = u"条目 %1"_s.arg(i), .done = i % 4 == 0, .note = u"两份"_s});
    }
    // Days don't wrap here: the journal is keyed by day, and a repeated one would replace the
    // earlier entry.
    for (int i = 0; i < journal; ++i) {
        const QString day = dateKey(first.addDays(i));
        data.journal.insert(day, JournalEntry{.date = day,
                                              .updatedAt = 1'700'000'000'000 + i,
                                              .title = u"今天"_s,
                                              .text = u"天气很好，去公园散步，读了两章书。"_s.repeated(8),
                                              .mood = Mood::calm,
                                              .weather = u"晴"_s});
    }
    for (int i = 0; i < milestones; ++i) {
        data.milestones.append(Milestone{.id = u"m%1"_s.arg(i),
                                         .title = u"纪念日 %1"_s.arg(i),
                                         .date = dateKey(first.addDays(i * 7)),
                                         .repeat = u"year"_s});
    }
    for (int h = 0; h < habits; ++h) {
        Habit habit{.id = u"h%1"_s.arg(h), .name = u"习惯 %1"_s.arg(h), .color = u"B0623C"_s};
        // Every fifth day from the first is a miss, giving 48 done and 12 missed.
        for (int d = 0; d < 60; ++d)
            habit.records.insert(dateKey(first.addDays(d)), d % 5 ? HabitStatus::done : HabitStatus::miss);
        data.habits.append(habit);
    }
    return data;
}

} // namespace veyra::bench
