#include "plan/day_view_task_model.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace veyra;
using namespace Qt::Literals::StringLiterals;

namespace {

const QDate shownDay(2024, 3, 5);

// One task for each letter of `ids`; a capital letter is done on the shown day.
QList<PlanTask> tasks(const QString& ids)
{
    QList<PlanTask> list;
    for (const QChar id : ids)
        list.append(PlanTask{.id = id.toLower(), .title = id, .date = u"2024-03-05"_s, .done = id.isUpper()});
    return list;
}

} // namespace

// A new list reaches the rows by the fewest moves, insertions and removals, so that a row that
// stays keeps its delegate; the rows then hold what a model filled afresh would.
TEST(DayViewTaskModel, NewTasksAreAppliedByTheFewestRowSteps)
{
    const struct Case {
        const char* name;
        QString before;
        QString after;
        qsizetype moved;
        qsizetype made;
        qsizetype dropped;
    } cases[] = {
        {"a task ticked goes down past the undone ones", u"abcdeF"_s, u"bcdeAF"_s, 1, 0, 0},
        {"a task ticked back comes up past them", u"bcdeAF"_s, u"abcdeF"_s, 1, 0, 0},
        {"a starred task goes first", u"abcde"_s, u"eabcd"_s, 1, 0, 0},
        {"a task one place down", u"abc"_s, u"bac"_s, 1, 0, 0},
        {"two tasks swapped", u"abcd"_s, u"adcb"_s, 2, 0, 0},
        {"the order turned round", u"abcd"_s, u"dcba"_s, 3, 0, 0},
        {"a move beside an insertion and a removal", u"abcd"_s, u"xcda"_s, 1, 1, 1},
        {"the same tasks, one of them ticked in place", u"abc"_s, u"abC"_s, 0, 0, 0},
        {"a first fill", QString(), u"abC"_s, 0, 3, 0},
        {"all gone", u"abC"_s, QString(), 0, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DayViewTaskModel model;
        QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
        model.setTasks(tasks(c.before), shownDay);
        QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
        QSignalSpy made(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy dropped(&model, &QAbstractItemModel::rowsRemoved);

        model.setTasks(tasks(c.after), shownDay);

        DayViewTaskModel afresh;
        afresh.setTasks(tasks(c.after), shownDay);
        ASSERT_EQ(model.ids(), afresh.ids());
        for (int row = 0; row < model.count(); ++row) {
            for (const int role : {DayViewTaskModel::TitleRole, DayViewTaskModel::DoneRole})
                EXPECT_EQ(model.index(row).data(role), afresh.index(row).data(role)) << row;
        }
        EXPECT_EQ(moved.size(), c.moved);
        EXPECT_EQ(made.size(), c.made);
        EXPECT_EQ(dropped.size(), c.dropped);
    }
}
