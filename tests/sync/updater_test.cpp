/*
 * Runs the updater against a scripted local server and checks what it asks for, what it reports
 * and what it leaves in the updates folder. Requests go through a proxy that leads the pinned
 * server name to the test server; queued replies are used up first, and the handler answers after
 * that. A download grows in a ".part" file with its version noted beside it, and becomes the
 * package only once its digest matches. Most tests therefore compare three things: the Range
 * header sent, the outcome, and the files on disk. The network clients are shared by the whole
 * process, so the fixture sets them up and puts them back.
 */
#include "sync/updater.h"

#include "sync/sync_api.h"

#include "support/connect_proxy.h"
#include "support/qt_printers.h"
#include "support/update_packages.h"
#include "support/test_sync_server.h"

#include <QCoroTask>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace veyra;
using namespace veyra::test;
using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {

using Progress = std::pair<qint64, qint64>; // (received, total)

// Exactly one of the two is set, depending on how the download ended.
struct Downloaded {
    std::optional<QString> path;
    std::optional<SyncException> failure;
};

// Turns a thrown failure into a value, so a test can look at its kind and message. The package and
// the callback are moved into the coroutine, but the updater is only pointed to and must outlive
// the task.
QCoro::Task<Downloaded> attemptDownload(Updater* updater, UpdatePackage package, Updater::ProgressCallback onProgress)
{
    try {
        QString path = co_await updater->download(std::move(package), std::move(onProgress));
        co_return Downloaded{path, std::nullopt};
    } catch (const SyncException& failure) {
        co_return Downloaded{std::nullopt, failure};
    }
}

// Returns the failure, or nothing when the check went through. In that case the answer may still
// be empty, when the server has no update to announce. The pointer is written after the reply
// arrives, so its target must outlive the task.
QCoro::Task<std::optional<SyncException>> attemptCheck(QString version, std::optional<QVariantMap>* answer)
{
    try {
        *answer = co_await Updater::check(std::move(version));
    } catch (const SyncException& failure) {
        co_return failure;
    }
    co_return std::nullopt;
}

// Gives a text for either outcome, so an assertion can print why a download failed without first
// asking whether it did.
std::string text(const Downloaded& outcome)
{
    return outcome.failure ? outcome.failure->message().toStdString() : "downloaded";
}

// The ranges and sizes in the cases follow from this length of 200'000 bytes: half of it is
// 100'000, so resuming from the half asks for "bytes=100000-".
const QByteArray content = packageBytes(200'000);
const QString version = u"5.17.0"_s;

// An updater over a fresh support folder, with the test server as the sync server, reached
// through the proxy under its test name.
class UpdaterTest : public ::testing::Test {
protected:
    UpdaterTest()
    {
        SyncApi::setInstallation({.host = server.hostName(), .port = 8443, .pin = server.pin(), .appKey = u"k"_s});
        Updater::client().setProxy(proxy.proxy());
        SyncApi::client().setProxy(proxy.proxy());
    }
    ~UpdaterTest() override
    {
        // Both clients outlive the test. A cached connection would lead the next test to a server
        // that is gone, and the proxy they point to is destroyed with this fixture.
        for (QNetworkAccessManager* client : {&Updater::client(), &SyncApi::client()}) {
            client->clearConnectionCache();
            client->setProxy(QNetworkProxy::NoProxy);
        }
        SyncApi::setInstallation(SyncInstallation::fromBuildAndEnvironment());
    }

    // Digest and size match the shared content, so the package is valid as it stands; a test
    // changes the one member it is about.
    [[nodiscard]] UpdatePackage package(const QString& name = u"veyra-5.17.0.zip"_s) const
    {
        return {.name = name, .sha256 = digestOf(content), .size = content.size(), .version = version};
    }
    [[nodiscard]] QString inUpdates(const QString& file) const { return QDir(updater.updatesDir()).filePath(file); }
    // QFile creates no folders, so after a test has removed the updates folder this relies on
    // updatesDir() to bring it back.
    void writeFile(const QString& file, const QByteArray& bytes) const
    {
        QFile out(inUpdates(file));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
    }
    // Nothing means the file cannot be opened, which the tests take as absent; an empty file gives
    // an empty array instead.
    [[nodiscard]] std::optional<QByteArray> readFile(const QString& file) const
    {
        QFile in(inUpdates(file));
        if (!in.open(QIODevice::ReadOnly))
            return std::nullopt;
        return in.readAll();
    }
    // A partial download left by an earlier attempt at this version.
    void leavePartial(const QByteArray& bytes, const QString& ofVersion = version) const
    {
        writeFile(u"veyra-5.17.0.zip.part"_s, bytes);
        writeFile(u"veyra-5.17.0.zip.part.version"_s, ofVersion.toUtf8());
    }
    // Sets the standing answer, which honours a Range header. The handler keeps its own copy of
    // the bytes, so it does not depend on the caller's array.
    void serve(const QByteArray& bytes)
    {
        server.setHandler([bytes](const RecordedRequest& request) { return ScriptedReply::ranged(request, bytes); });
    }
    Downloaded download(const UpdatePackage& wanted, Updater::ProgressCallback onProgress = {})
    {
        return QCoro::waitFor(attemptDownload(&updater, wanted, std::move(onProgress)));
    }

    // The order of these members matters: the proxy needs the port of a server that already
    // exists, and the updater needs the path of the support folder.
    TestSyncServer server;
    ConnectProxy proxy{server.port()};
    QTemporaryDir support;
    // Limits that a loaded machine never reaches; a case about a limit sets its own.
    Updater updater{support.path(), {.open = 60s, .headers = 60s, .stall = 60s}};
};

} // namespace

TEST_F(UpdaterTest, ReportedNamesAreReducedToTheirLastSegmentOrRefused)
{
    struct Case {
        QString reported;
        QString file; // empty when refused
    };
    // Both kinds of slash separate segments, so "a/b\\c/veyra_5.apk" is reduced to "veyra_5.apk",
    // while "veyra.zip/" has an empty last segment and is refused. Two dots in a row, a space and
    // an extension in capitals are refused as well.
    const Case cases[] = {
        {u"veyra-5.17.0.zip"_s, u"veyra-5.17.0.zip"_s},
        {u"..\\veyra-5.17.0.zip"_s, u"veyra-5.17.0.zip"_s},
        {u"a/b\\c/veyra_5.apk"_s, u"veyra_5.apk"_s},
        {u"setup.exe"_s, {}},
        {u"veyra..zip"_s, {}},
        {u"veyra 5.zip"_s, {}},
        {u"veyra.zip/"_s, {}},
        {u"veyra.ZIP"_s, {}},
        {u""_s, {}},
    };
    serve(content);
    for (const Case& c : cases) {
        // A refused name must not reach the server at all, so the number of requests has to stay
        // the same.
        const qsizetype before = server.requests().size();
        const Downloaded outcome = download(package(c.reported));
        if (c.file.isEmpty()) {
            ASSERT_TRUE(outcome.failure) << c.reported.toStdString();
            EXPECT_EQ(outcome.failure->message(), u"更新包名称异常"_s);
            EXPECT_EQ(outcome.failure->kind(), SyncErrorKind::other);
            EXPECT_EQ(server.requests().size(), before) << c.reported.toStdString();
            continue;
        }
        ASSERT_TRUE(outcome.path) << c.reported.toStdString() << ": " << text(outcome);
        EXPECT_EQ(*outcome.path, inUpdates(c.file));
        // The server is asked for the reduced name, so no part of the reported path gets into the
        // request.
        EXPECT_EQ(server.requests().last().target, "/apk/" + c.file.toLatin1());
    }
}

// Each case starts from what an earlier attempt left in the folder and the way the server
// answers, and ends with the package or a failure and what stays on disk.
TEST_F(UpdaterTest, DownloadsResumeVerifyAndKeepOnlyWhatCanBeContinued)
{
    const QByteArray half = content.left(content.size() / 2);
    // As long as the package but with its first byte overwritten, so a check of the length finds
    // nothing wrong and only the digest can reject it.
    const QByteArray garbage = packageBytes(content.size()).replace(0, 1, "x");
    const QByteArray oldPackage = "an older package";
    auto wholeFile = [](const RecordedRequest&) { return ScriptedReply::text(200, content); };
    // Answers with a range that starts at byte 1000 whatever was asked. Appending it to a partial
    // file of 100'000 bytes would leave the wrong bytes in the middle, so the updater has to
    // compare the start with what it holds.
    auto misplacedRange = [](const RecordedRequest&) {
        ScriptedReply reply = ScriptedReply::text(206, content.mid(1000));
        reply.headers = {{"Content-Range", "bytes 1000-" + QByteArray::number(content.size() - 1) + '/'
                                               + QByteArray::number(content.size())}};
        return reply;
    };
    // Declares and sends 200'014 bytes for an announced 200'000. That is within the slack the size
    // check allows, so the digest has to catch it.
    auto longerThanItsDigest
        = [](const RecordedRequest&) { return ScriptedReply::text(200, content + "trailing bytes"); };
    auto missing = [](const RecordedRequest&) { return ScriptedReply::text(404, "not here"); };

    struct Case {
        const char* label;
        std::optional<QByteArray> partial; // left before the call
        // Left null, no version file is written beside the partial one, which is a different case
        // from a version that does not match.
        QString partialVersion;
        TestSyncServer::Handler server; // empty: honours ranges
        QString sha256;                 // "-" for the right digest
        QByteArray range;               // the Range header sent
        QString failure;                // empty on success
        // The size the partial file must have after the call, or nothing when it must be gone.
        std::optional<qsizetype> partialAfter;
        // Whether the package from an earlier download must survive a failure. It does when the
        // new bytes never came to be judged, and is gone once a digest has failed.
        bool oldPackageStays = false;
    };
    const QString right = u"-"_s;
    // A partial file is continued only when its version matches; otherwise no Range header is sent
    // and the download starts over. A 200 reply to a range request also starts over, since it
    // carries the whole file. After a digest failure nothing is kept, because resuming could not
    // repair it, while a refused range leaves the partial file at 100'000 bytes for another
    // attempt. Without a digest the full 200'000 bytes stay as a partial file and never become the
    // package.
    const Case cases[] = {
        {"fresh download", {}, {}, {}, right, "", {}, {}},
        {"digest announced in capitals", {}, {}, {}, digestOf(content).toUpper(), "", {}, {}},
        {"half left, server continues", half, version, {}, right, "bytes=100000-", {}, {}},
        {"half left, server sends all", half, version, wholeFile, right, "bytes=100000-", {}, {}},
        {"whole file left, nothing past its end", content, version, {}, right, "bytes=200000-", {}, {}},
        {"whole but wrong file left",
         garbage,
         version,
         {},
         right,
         "bytes=200000-",
         u"更新包校验失败，已放弃安装"_s,
         {}},
        {"range from the wrong place", half, version, misplacedRange, right, "bytes=100000-", u"下载失败（206）"_s,
         half.size(), true},
        {"half of an older version left", half, u"5.16.0"_s, wholeFile, right, "", {}, {}},
        {"half left without its version", half, {}, wholeFile, right, "", {}, {}},
        // The declared length is the total; the announced size only bounds it.
        {"more bytes than the digest covers",
         {},
         {},
         longerThanItsDigest,
         right,
         "",
         u"更新包校验失败，已放弃安装"_s,
         {}},
        {"digest differs", {}, {}, {}, digestOf(garbage), "", u"更新包校验失败，已放弃安装"_s, {}},
        {"no digest announced", {}, {}, {}, u""_s, "", u"更新包缺少校验信息，已放弃安装"_s, content.size(), true},
        {"package missing", {}, {}, missing, right, "", u"下载失败（404）"_s, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case needs an empty folder, or the partial file of the case before would be
        // resumed.
        QDir(updater.updatesDir()).removeRecursively();
        writeFile(u"veyra-5.17.0.zip"_s, oldPackage);
        if (c.partial) {
            writeFile(u"veyra-5.17.0.zip.part"_s, *c.partial);
            if (!c.partialVersion.isNull())
                writeFile(u"veyra-5.17.0.zip.part.version"_s, c.partialVersion.toUtf8());
        }
        // An empty handler in the case means the ordinary server that honours ranges.
        if (c.server)
            server.setHandler(c.server);
        else
            serve(content);
        UpdatePackage wanted = package();
        if (c.sha256 != right)
            wanted.sha256 = c.sha256;

        const Downloaded outcome = download(wanted);
        // An empty expectation means that no Range header was sent, so the download began at the
        // first byte.
        EXPECT_EQ(server.requests().last().header("range"), c.range);
        if (c.failure.isEmpty()) {
            EXPECT_TRUE(outcome.path) << text(outcome);
            EXPECT_EQ(readFile(u"veyra-5.17.0.zip"_s), content);
        } else {
            EXPECT_EQ(text(outcome), c.failure.toStdString());
        }
        if (outcome.failure) {
            EXPECT_EQ(outcome.failure->kind(), SyncErrorKind::other);
            // These failures come from the package or the server's answer and not from the
            // connection, so they are not marked as passing trouble.
            EXPECT_FALSE(outcome.failure->transient());
            EXPECT_EQ(readFile(u"veyra-5.17.0.zip"_s).has_value(), c.oldPackageStays);
        }
        const std::optional<QByteArray> partial = readFile(u"veyra-5.17.0.zip.part"_s);
        EXPECT_EQ(partial ? std::optional(partial->size()) : std::nullopt, c.partialAfter);
    }
}

TEST_F(UpdaterTest, ADownloadCutInTheMiddleResumesWhereItStopped)
{
    // The reply declares 200'000 bytes but the connection is cut after 70'000, so the client can
    // tell that the body is incomplete.
    ScriptedReply cut = ScriptedReply::text(200, content);
    cut.step = ScriptedReply::Step::cutInBody;
    cut.bodyBytesSent = 70'000;
    server.enqueue(cut);
    serve(content);
    QList<Progress> progress;
    auto record = [&progress](qint64 received, qint64 total) { progress.append({received, total}); };

    const Downloaded first = download(package(), record);
    ASSERT_TRUE(first.failure);
    EXPECT_TRUE(first.failure->message().startsWith(u"下载中断："_s)) << text(first);
    EXPECT_EQ(first.failure->kind(), SyncErrorKind::other);
    // How much of the 70'000 bytes reached the disk depends on how the client's reads fell, so the
    // checks that follow use the size found here and not a fixed number.
    const qsizetype kept = readFile(u"veyra-5.17.0.zip.part"_s).value_or(QByteArray()).size();
    EXPECT_GT(kept, 0);
    EXPECT_LE(kept, 70'000);
    ASSERT_FALSE(progress.isEmpty());
    // The last report equals the size of the partial file, so what the user was shown is what a
    // later attempt can build on.
    EXPECT_EQ(progress.last(), Progress(kept, content.size()));

    progress.clear();
    const Downloaded second = download(package(), record);
    ASSERT_TRUE(second.path) << text(second);
    EXPECT_EQ(server.requests().last().header("range"), "bytes=" + QByteArray::number(kept) + '-');
    EXPECT_EQ(readFile(u"veyra-5.17.0.zip"_s), content);
    EXPECT_FALSE(readFile(u"veyra-5.17.0.zip.part"_s));
    ASSERT_FALSE(progress.isEmpty());
    // Progress counts the whole package and not just this request, so the first report of the
    // resumed download already lies above the bytes kept earlier.
    EXPECT_GT(progress.first().first, kept);
    EXPECT_EQ(progress.last(), Progress(content.size(), content.size()));
}

TEST_F(UpdaterTest, ADownloadThatEndsShortOrStallsKeepsItsProgressForLater)
{
    using Step = ScriptedReply::Step;
    struct Case {
        const char* label;
        Step step;
        std::chrono::milliseconds stallLimit;
        QString failure;
    };
    const Case cases[] = {
        // The connection ends 10 bytes before the declared end.
        {"ends 10 bytes short", Step::cutInBody, 60s, u"下载中断："_s},
        // The last 10 bytes never come.
        {"stalls in the body", Step::stallInBody, 300ms, u"下载超时，网络停滞（进度已保存，可继续续传）"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        QDir(updater.updatesDir()).removeRecursively();
        ScriptedReply reply = ScriptedReply::text(200, content);
        reply.step = c.step;
        // The body stops at 199'990 of 200'000 bytes, which checks that even a nearly complete
        // file is kept as partial and not taken as finished.
        reply.bodyBytesSent = content.size() - 10;
        server.enqueue(reply);
        // Works on the same support folder as the fixture's updater, so the fixture's one can
        // later resume what this one left. Only the stall case gets a short limit, so the other
        // cannot time out by accident.
        Updater limited(support.path(), {.open = 60s, .headers = 60s, .stall = c.stallLimit});
        const Downloaded first = QCoro::waitFor(attemptDownload(&limited, package(), {}));
        ASSERT_TRUE(first.failure);
        EXPECT_TRUE(first.failure->message().startsWith(c.failure)) << text(first);
        EXPECT_EQ(first.failure->kind(), SyncErrorKind::other);
        const qsizetype kept = readFile(u"veyra-5.17.0.zip.part"_s).value_or(QByteArray()).size();
        EXPECT_GT(kept, 0);

        // Drops the connections of the first attempt, so the second one opens its own and does not
        // depend on a cut or stalled one.
        Updater::client().clearConnectionCache();
        serve(content);
        const Downloaded second = download(package());
        ASSERT_TRUE(second.path) << text(second);
        EXPECT_EQ(server.requests().last().header("range"), "bytes=" + QByteArray::number(kept) + '-');
        EXPECT_EQ(readFile(u"veyra-5.17.0.zip"_s), content);
    }
}

TEST_F(UpdaterTest, TheDeclaredLengthIsTheTotalAndTheAnnouncedSizeOnlyABound)
{
    // One byte more than 2 MiB, against an announced size of 1 in the case that uses it.
    const QByteArray large = packageBytes(2 * 1024 * 1024 + 1);
    struct Case {
        const char* name;
        QByteArray served;
        // An announced 1 is accepted for 200'000 bytes but not for 2'097'153, so a small number is
        // read as megabytes with some room. An announced 199'000 also lets 200'000 bytes through,
        // and 0 sets no bound.
        qint64 announced;
        std::optional<QString> failure;
    } const cases[] = {
        {"the exact byte count", content, content.size(), std::nullopt},
        {"a rounded byte count", content, 199'000, std::nullopt},
        {"megabytes, as the screens show them", content, 1, std::nullopt},
        {"nothing announced", content, 0, std::nullopt},
        {"far more than the megabytes announced", large, 1, u"更新包大小与公告不符，已放弃下载"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(updater.updatesDir()).removeRecursively();
        serve(c.served);
        UpdatePackage announced = package();
        // The digest always fits what is served, so a refusal here can only come from the size.
        announced.sha256 = digestOf(c.served);
        announced.size = c.announced;
        QList<Progress> progress;
        const Downloaded outcome = download(announced, [&progress](qint64 received, qint64 total) {
            progress.append({received, total});
        });
        if (c.failure) {
            ASSERT_TRUE(outcome.failure);
            EXPECT_EQ(outcome.failure->message(), *c.failure);
            // The size is judged from the declared length before any of the body is reported, so a
            // refused download shows no progress.
            EXPECT_TRUE(progress.isEmpty());
            continue;
        }
        ASSERT_TRUE(outcome.path) << text(outcome);
        EXPECT_EQ(readFile(u"veyra-5.17.0.zip"_s), c.served);
        ASSERT_FALSE(progress.isEmpty());
        // The total comes from the reply: it is 200'000 even where 199'000, 1 or 0 was announced.
        EXPECT_EQ(progress.last(), Progress(c.served.size(), c.served.size()));
    }
}

TEST_F(UpdaterTest, AReplyWithoutLengthIsJudgedByItsDigestAlone)
{
    ScriptedReply unframed = ScriptedReply::text(200, content);
    // The body ends when the connection closes, so the reply declares no length and the client
    // cannot know the total beforehand.
    unframed.framing = ScriptedReply::Framing::untilClose;
    server.enqueue(unframed);
    UpdatePackage unsized = package();
    unsized.size = 0;
    QList<Progress> progress;
    const Downloaded outcome = download(unsized, [&progress](qint64 received, qint64 total) {
        progress.append({received, total});
    });
    ASSERT_TRUE(outcome.path) << text(outcome);
    ASSERT_FALSE(progress.isEmpty());
    // With no total to show, each report gives the bytes received so far as the total too, so the
    // callback never sees a total of zero or one smaller than what has arrived.
    for (const auto& [received, total] : progress)
        EXPECT_EQ(total, received);
    EXPECT_EQ(progress.last().first, content.size());
}

TEST_F(UpdaterTest, ACancelledDownloadStopsAfterTheChunkAndKeepsItsProgress)
{
    // Only half the package comes before the server stalls, so the cancelled download cannot hold
    // all of it however the client's reads fall.
    ScriptedReply half = ScriptedReply::text(200, content);
    half.step = ScriptedReply::Step::stallInBody;
    // Sends 100'000 bytes and then goes silent, while the fixture's stall limit is 60 s, so it is
    // the cancel request that ends the download.
    half.bodyBytesSent = content.size() / 2;
    server.enqueue(half);
    serve(content);
    // The first progress report asks for the cancel. By then its chunk has arrived, which is why
    // the partial file below cannot be empty.
    const Downloaded outcome
        = download(package(), [this](qint64, qint64) { updater.setDownloadCancelRequested(true); });
    ASSERT_TRUE(outcome.failure);
    EXPECT_EQ(outcome.failure->message(), u"下载已取消（进度已保存）"_s);
    EXPECT_TRUE(outcome.failure->message().contains(u"已取消"_s));
    const qsizetype kept = readFile(u"veyra-5.17.0.zip.part"_s).value_or(QByteArray()).size();
    EXPECT_GT(kept, 0);
    EXPECT_LT(kept, content.size());
    EXPECT_FALSE(readFile(u"veyra-5.17.0.zip"_s));

    // The request is a flag on the updater and stays up until someone lowers it, so it is taken
    // back before the next download.
    updater.setDownloadCancelRequested(false);
    ASSERT_TRUE(download(package()).path);
    EXPECT_EQ(readFile(u"veyra-5.17.0.zip"_s), content);
}

TEST_F(UpdaterTest, FailingToReachTheServerIsANetworkFailure)
{
    // Listening and closing again yields a port on which nothing answers, so the proxy aimed at it
    // cannot open its tunnel.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 deadPort = closed.serverPort();
    closed.close();
    ConnectProxy refusing(deadPort);
    ConnectProxy holding(server.port());
    holding.setHoldTunnels(true);

    // Only the held tunnel may run out of time: a handshake on a loaded machine can take seconds.
    struct Case {
        const char* label;
        ConnectProxy* proxy;
        QString pin;
        std::chrono::milliseconds openLimit;
        QString message;
    };
    // Each case fails at a later stage of opening a connection: reaching the server, waiting for
    // the tunnel, and checking the certificate.
    const Case cases[] = {
        {"the tunnel cannot open", &refusing, server.pin(), 60s, u"网络不可用"_s},
        {"opening takes too long", &holding, server.pin(), 300ms, u"连接超时"_s},
        {"the certificate is not the pinned one", &proxy, QString(64, u'0'), 60s, u"安全连接失败"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A connection left open by an earlier case would skip the very step this case wants to
        // see fail.
        Updater::client().clearConnectionCache();
        Updater::client().setProxy(c.proxy->proxy());
        SyncApi::setInstallation({.host = server.hostName(), .port = 8443, .pin = c.pin, .appKey = u"k"_s});
        Updater limited(support.path(), {.open = c.openLimit, .headers = 60s, .stall = 60s});
        const Downloaded outcome = QCoro::waitFor(attemptDownload(&limited, package(), {}));
        ASSERT_TRUE(outcome.failure);
        EXPECT_EQ(outcome.failure->message(), c.message);
        // Trouble before the request is sent counts as a network failure and as transient, unlike
        // the broken or refused downloads in the other tests, which are of kind other.
        EXPECT_EQ(outcome.failure->kind(), SyncErrorKind::network);
        EXPECT_TRUE(outcome.failure->transient());
    }
    // No case got as far as a request. With the wrong pin the server was reached, but the client
    // gave up before telling it what it wanted.
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(UpdaterTest, OnlyAPackageWithTheExpectedDigestIsFoundAndHandedOn)
{
    writeFile(u"veyra-5.17.0.zip"_s, content);
    struct Case {
        QString name;
        QString sha256;
        bool found;
    };
    // The name is reduced to its last segment and the digest compared without regard to case, as
    // for a download. An empty digest finds nothing, even though the file is there, because
    // nothing vouches for it.
    const Case cases[] = {
        {u"veyra-5.17.0.zip"_s, digestOf(content), true},
        {u"..\\veyra-5.17.0.zip"_s, digestOf(content).toUpper(), true},
        {u"veyra-5.17.0.zip"_s, u""_s, false},
        {u"veyra-5.17.0.zip"_s, digestOf("other"), false},
        {u"veyra-5.16.0.zip"_s, digestOf(content), false},
        {u"../veyra-5.17.0.exe"_s, digestOf(content), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString() + " " + c.sha256.toStdString());
        const std::optional<QString> found = updater.findVerifiedPackage(c.name, c.sha256);
        EXPECT_EQ(found.has_value(), c.found);
        // Collects the paths passed to the callback, so the check covers both that it ran once for
        // a good package and that it did not run for the others.
        QStringList handedOn;
        const bool handed = updater.handOff({.name = c.name, .sha256 = c.sha256},
                                            [&handedOn](const QString& path) { handedOn.append(path); });
        EXPECT_EQ(handed, c.found);
        EXPECT_EQ(handedOn, c.found ? QStringList{inUpdates(u"veyra-5.17.0.zip"_s)} : QStringList{});
    }

    // A package changed on disk after its download is not handed on.
    serve(content);
    ASSERT_TRUE(download(package()).path);
    // The length stays at 200'000 bytes, so only reading the file again and computing its digest
    // can show the change. The earlier successful download of the same package must not count.
    writeFile(u"veyra-5.17.0.zip"_s, content.chopped(1) + 'x');
    EXPECT_FALSE(updater.handOff(package(), [](const QString&) { ADD_FAILURE() << "handed on"; }));
}

TEST_F(UpdaterTest, CleanupKeepsThePackageAndEveryPartialDownload)
{
    const QStringList files{u"veyra-5.17.0.zip"_s,
                            u"veyra-5.16.0.zip"_s,
                            u"veyra-5.15.0.apk"_s,
                            u"veyra-5.18.0.zip.part"_s,
                            u"veyra-5.18.0.zip.part.version"_s,
                            u"notes.txt"_s};
    // One byte in each file is enough: cleanup goes by names and never needs the files to be real
    // packages.
    for (const QString& file : files)
        writeFile(file, "x");
    QDir(updater.updatesDir()).mkdir(u"unpacked"_s);

    // The name passed in is the one package to keep. Other packages and the unrelated notes.txt
    // go, while folders and partial downloads of any version stay.
    updater.cleanup(u"veyra-5.17.0.zip"_s);
    EXPECT_EQ(QDir(updater.updatesDir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name),
              (QStringList{u"unpacked"_s, u"veyra-5.17.0.zip"_s, u"veyra-5.18.0.zip.part"_s,
                           u"veyra-5.18.0.zip.part.version"_s}));
}

TEST_F(UpdaterTest, TheUpdateCheckAsksForThisVersionAndGivesTheAnnouncement)
{
    const QJsonObject announcement{{u"update"_s, true},
                                   {u"latest"_s, version},
                                   {u"size"_s, 73'400'320},
                                   {u"notes"_s, u"修复若干问题"_s},
                                   {u"file"_s, u"veyra-5.17.0.zip"_s},
                                   {u"sha256"_s, digestOf(content)}};
    // The queue is answered in order, one reply for each of the three checks below: an
    // announcement, a result that is not an object, and an error.
    server.enqueue(ScriptedReply::result(announcement));
    server.enqueue(ScriptedReply::result(u"no update"_s));
    server.enqueue(ScriptedReply::json(503, {{u"error"_s, u"维护中"_s}}));

    // Shared by all three checks, so it has to be emptied before the second one for its emptiness
    // to prove anything.
    std::optional<QVariantMap> answer;
    EXPECT_FALSE(QCoro::waitFor(attemptCheck(u"5.16.28"_s, &answer)));
    ASSERT_TRUE(answer);
    const UpdatePackage offered = UpdatePackage::fromCheck(*answer);
    EXPECT_EQ(offered.name, u"veyra-5.17.0.zip"_s);
    EXPECT_EQ(offered.size, 73'400'320); // bytes: 70 MB on the screens
    EXPECT_EQ(offered.version, version);
    EXPECT_EQ(offered.sha256, digestOf(content));
    EXPECT_EQ(answer->value(u"notes"_s).toString(), u"修复若干问题"_s);
    const QJsonObject sent = server.requests().first().json();
    EXPECT_EQ(sent.value(u"action"_s).toString(), u"checkUpdate"_s);
    EXPECT_EQ(sent.value(u"version"_s).toString(), u"5.16.28"_s);
    // The platform is part of the request, so this expectation holds for a Linux build only.
    EXPECT_EQ(sent.value(u"platform"_s).toString(), u"linux"_s) << "this build's own packages";

    answer.reset();
    EXPECT_FALSE(QCoro::waitFor(attemptCheck(u"5.16.28"_s, &answer)));
    // A result that is not an object counts as no update: there is neither an answer nor a
    // failure.
    EXPECT_FALSE(answer);

    const std::optional<SyncException> failure = QCoro::waitFor(attemptCheck(u"5.16.28"_s, &answer));
    ASSERT_TRUE(failure);
    // The server's own error text is passed on unchanged, and the kind tells it apart from a
    // connection that failed.
    EXPECT_EQ(failure->message(), u"维护中"_s);
    EXPECT_EQ(failure->kind(), SyncErrorKind::server);
}
