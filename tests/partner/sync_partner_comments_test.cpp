// Reactions and comments sent through the engine: each call's own result says whether it failed,
// never an error left over from something else.

#include "partner/sync_partner_comments.h"
#include "sync/bound_couple_fixture.h"

#include <gtest/gtest.h>

using namespace veyra;
using namespace veyra::test;
using namespace Qt::Literals::StringLiterals;

namespace {

class SyncPartnerCommentsTest : public ::testing::Test, public BoundCoupleFixture {
protected:
    SyncPartnerComments comments{a.sync()};
};

} // namespace

TEST_F(SyncPartnerCommentsTest, AFailureIsTheCallsOwn)
{
    const struct Case {
        const char* name;
        std::function<void(ExposedSyncService&)> arrange;
        QString failure;
    } cases[] = {
        {"an old error, then a reaction that goes through", [](ExposedSyncService&) {}, {}},
        {"an old error, then a refusal the engine gives no reason for",
         [](ExposedSyncService& s) { s.status = CoupleStatus::unbound; }, u"请稍后再试"_s},
        {"an old error, then the server refuses", [](ExposedSyncService& s) { s.token = u"tk-expired"_s; },
         u"登录已失效，请重新登录"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString token = *a.sync().token;
        a.sync().lastError = u"绑定码生成失败"_s;
        c.arrange(a.sync());
        EXPECT_EQ(QCoro::waitFor(comments.addComment(u"跑步"_s, u"t1"_s, u"task"_s, u"👍"_s, {})), c.failure);
        a.sync().status = CoupleStatus::bound;
        a.sync().token = token;
    }
}

TEST_F(SyncPartnerCommentsTest, AnErrorOfACycleRunMeanwhileIsNotTheCommentsFailure)
{
    // While the stored comment is saved, a push cycle of a device without keyring and recovery
    // codes writes its reason for holding the snapshot back.
    QObject context;
    QObject::connect(&a.sync(), &SyncService::changed, &context, [&] {
        if (!a.sync().comments.isEmpty())
            a.sync().lastError = u"系统密钥环不可用，备份密钥无法保存：先生成恢复码，备份才会上传"_s;
    });
    EXPECT_EQ(QCoro::waitFor(comments.addComment(u"跑步"_s, u"t1"_s, u"task"_s, u"👍"_s, {})), QString());
    EXPECT_EQ(a.sync().comments.size(), 1);
}
