/*
 * Drives the HTTP client end to end against servers run by the tests themselves. A request passes
 * from send to the client's worker thread, and its response waits until the test updates the
 * scheduler, which runs the callback on the test's own thread. Tests therefore pump the scheduler
 * in a loop until the answer has come or a deadline has passed. The client is one shared instance,
 * so a scheduler must be set before its answers can be pumped, and it is destroyed after every
 * test to keep settings and pending requests from leaking into the next.
 */
#include "base/Scheduler.h"
#include "director/Director.h"
#include "network/HttpClient.h"
#include "network/HttpRequest.h"
#include "network/HttpResponse.h"

#include "TestHttpServer.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace engine;
using namespace engine::network;

namespace {

// What a callback saw, copied out of the response.
struct Answer
{
    std::string tag;
    bool succeeded = false;
    // Is -1 when there is no HTTP status, both for a failed transfer and for an unset request, so
    // this field alone does not tell failure from success.
    std::int64_t code = 0;
    std::string body;
    std::string header;
    std::string error;
    bool onMainThread = false;
};

// Gives a test a plain HTTP server, a scheduler it pumps by hand and a list of the answers
// received. The callbacks point back into the fixture, so the client has to be gone before the
// members are destroyed.
class HttpClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure during set-up makes the framework skip the test body, so no test runs
        // without its server.
        ASSERT_TRUE(_server.isRunning());
        // Without this the client delivers through the Director's scheduler, and updating
        // _scheduler would bring no answers.
        HttpClient::getInstance()->setScheduler(&_scheduler);
    }
    // Runs before the fixture's members are destroyed, so no callback can reach a dead _answers.
    // It also discards the timeouts a test has set.
    void TearDown() override { HttpClient::destroyInstance(); }

    // Sends a request whose callback records its answer in `_answers`.
    HttpRequest* send(HttpRequest::Type type, const std::string& url, const std::string& tag = "",
                      const std::string& body = "", const std::vector<std::string>& headers = {},
                      std::size_t maxResponseSize = 0)
    {
        // The reference made by create belongs to the autorelease pool, so the returned pointer is
        // not the caller's to release. A test that looks at the request after the client has let
        // it go retains it first.
        HttpRequest* request = HttpRequest::create();
        request->setRequestType(type);
        request->setUrl(url);
        request->setTag(tag);
        request->setHeaders(headers);
        // Zero selects the default limit, so callers that pass no cap exercise that default.
        request->setMaxResponseSize(maxResponseSize);
        // With an empty body the data is not set at all, which is the state the empty POST test
        // relies on.
        if (!body.empty())
            request->setRequestData(body.data(), body.size());
        // The list needs no lock: the callback runs inside _scheduler.update, on the same thread
        // that reads the list afterwards.
        request->setResponseCallback([this](HttpClient*, HttpResponse* response) {
            Answer answer;
            answer.tag = response->getHttpRequest()->getTag();
            answer.succeeded = response->isSucceed();
            answer.code = response->getResponseCode();
            answer.body.assign(response->getResponseData().begin(), response->getResponseData().end());
            answer.header.assign(response->getResponseHeader().begin(),
                                 response->getResponseHeader().end());
            answer.error = response->getErrorBuffer();
            answer.onMainThread = std::this_thread::get_id() == _mainThread;
            _answers.push_back(answer);
        });
        HttpClient::getInstance()->send(request);
        return request;
    }

    // Runs frames until `count` answers came or `seconds` passed.
    bool waitForAnswers(std::size_t count, double seconds = 10.0)
    {
        // The steady clock does not jump when the system time is changed, so the deadline holds.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (_answers.size() < count && std::chrono::steady_clock::now() < deadline)
        {
            _scheduler.update(1.0f / 60.0f);
            // The pause leaves the worker time to make progress instead of spinning through
            // frames.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // Looks at the count again rather than at the clock, so an answer that arrives in the very
        // last frame still counts.
        return _answers.size() >= count;
    }

    // Sends one request and blocks until it is answered. Earlier answers are cleared first, so the
    // front one belongs to this call as long as no other request is still under way. After a
    // time-out it records a failure and returns a default Answer, whose code is 0 rather than -1.
    Answer sendAndWait(HttpRequest::Type type, const std::string& url, const std::string& body = "",
                       const std::vector<std::string>& headers = {})
    {
        _answers.clear();
        send(type, url, "", body, headers);
        EXPECT_TRUE(waitForAnswers(1));
        return _answers.empty() ? Answer{} : _answers.front();
    }

    TestHttpServer _server;
    Scheduler _scheduler;
    std::vector<Answer> _answers;
    // Taken while the fixture is constructed, on the thread that later runs the test body and
    // pumps the scheduler.
    std::thread::id _mainThread = std::this_thread::get_id();
};

// A GET to the same address fails, as UnreachableHostFailsWithMinusOneAndTheTransportsMessage
// shows, so success here means that no connection was tried.
TEST_F(HttpClientTest, UnsetRequestSucceedsWithCodeMinusOneAndSendsNothing)
{
    // Nothing listens on port 1: any transfer would fail.
    const Answer answer = sendAndWait(HttpRequest::Type::UNSET, "http://127.0.0.1:1/");
    EXPECT_TRUE(answer.succeeded);
    EXPECT_EQ(answer.code, -1);
    EXPECT_TRUE(answer.body.empty());
}

TEST_F(HttpClientTest, EachMethodReachesTheServerWithItsHeadersAndBody)
{
    struct Case
    {
        HttpRequest::Type type;
        const char* method;
        const char* body;
        const char* expectedLength;
    };
    // The expected lengths are the byte counts of the bodies: a=1&b=two has 9 and {"k":3} has 7.
    const Case cases[] = {
        {HttpRequest::Type::GET, "GET /echo", "", "length=0"},
        {HttpRequest::Type::POST, "POST /echo", "a=1&b=two", "length=9"},
        {HttpRequest::Type::PUT, "PUT /echo", "{\"k\":3}", "length=7"},
        {HttpRequest::Type::DELETE, "DELETE /echo", "", "length=0"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.method);
        // The value of the first header holds a space and a second colon, so it must reach the
        // server whole and not be split or trimmed there.
        const Answer answer = sendAndWait(c.type, _server.url("/echo"), c.body,
                                          {"X-Game-Token: a b:c", "Accept: text/plain"});
        EXPECT_TRUE(answer.succeeded) << answer.error;
        EXPECT_EQ(answer.code, 200);
        EXPECT_TRUE(answer.onMainThread);
        // A reverse search limited to position 0 is a test for a prefix: it yields 0 on a match
        // and npos otherwise, without scanning the rest of the text.
        EXPECT_EQ(answer.body.rfind(std::string(c.method) + "\n", 0), 0u) << answer.body;
        EXPECT_NE(answer.body.find("\nX-Game-Token: a b:c\n"), std::string::npos);
        EXPECT_NE(answer.body.find("\nAccept: text/plain\n"), std::string::npos);
        // The body has to come directly after its length line. For an empty body this checks just
        // the length line.
        EXPECT_NE(answer.body.find(std::string("\n") + c.expectedLength + "\n" + c.body),
                  std::string::npos);
        EXPECT_EQ(answer.header.rfind("HTTP/1.1 200", 0), 0u);
    }
}

// The set-up started in the background, even twice, leaves the next client as able as before.
TEST_F(HttpClientTest, AClientMadeAfterTheBackgroundSetUpSends)
{
    // Drops the client that SetUp created, so that getInstance below has to build a new one after
    // the preparation was started.
    HttpClient::destroyInstance();
    HttpClient::prepareInBackground();
    HttpClient::prepareInBackground();
    // The scheduler was set on the destroyed client, so the new one has to be given it again.
    HttpClient::getInstance()->setScheduler(&_scheduler);
    const Answer answer = sendAndWait(HttpRequest::Type::GET, _server.url("/echo"));
    EXPECT_TRUE(answer.succeeded) << answer.error;
    EXPECT_EQ(answer.code, 200);
}

// No data was ever set on this request, yet a POST must still announce its length; otherwise a
// server could not tell an empty body from a missing one.
TEST_F(HttpClientTest, EmptyPostSendsLengthZero)
{
    const Answer answer = sendAndWait(HttpRequest::Type::POST, _server.url("/echo"));
    EXPECT_TRUE(answer.succeeded);
    EXPECT_NE(answer.body.find("\nContent-Length: 0\n"), std::string::npos) << answer.body;
    EXPECT_NE(answer.body.find("\nlength=0\n"), std::string::npos);
}

// An HTTP error is not a transport error: the transfer worked, so the real status and the server's
// page are passed on even though the request counts as failed.
TEST_F(HttpClientTest, NotFoundFailsWithTheCodeAndTheBody)
{
    const Answer answer = sendAndWait(HttpRequest::Type::GET, _server.url("/missing"));
    EXPECT_FALSE(answer.succeeded);
    EXPECT_EQ(answer.code, 404);
    EXPECT_EQ(answer.body, "no such page");
}

TEST_F(HttpClientTest, UnreachableHostFailsWithMinusOneAndTheTransportsMessage)
{
    const Answer answer = sendAndWait(HttpRequest::Type::GET, "http://127.0.0.1:1/");
    EXPECT_FALSE(answer.succeeded);
    EXPECT_EQ(answer.code, -1);
    // The first letter is left out so that the check holds whether or not the message capitalizes
    // the word.
    EXPECT_NE(answer.error.find("onnect"), std::string::npos) << answer.error;
}

TEST_F(HttpClientTest, GetAndDeleteFollowRedirectsPostDoesNot)
{
    Answer get = sendAndWait(HttpRequest::Type::GET, _server.url("/redirect"));
    EXPECT_TRUE(get.succeeded);
    EXPECT_EQ(get.body.rfind("GET /echo\n", 0), 0u);

    // The method must survive the redirect: the echo has to name DELETE, not GET.
    Answer remove = sendAndWait(HttpRequest::Type::DELETE, _server.url("/redirect"));
    EXPECT_TRUE(remove.succeeded);
    EXPECT_EQ(remove.body.rfind("DELETE /echo\n", 0), 0u);

    Answer post = sendAndWait(HttpRequest::Type::POST, _server.url("/redirect"), "x");
    EXPECT_FALSE(post.succeeded);
    // The redirect itself is delivered as the final answer, and since 302 is not a success status
    // the request counts as failed.
    EXPECT_EQ(post.code, 302);
}

TEST_F(HttpClientTest, AnswersPastTheRequestsCapAreCutOffAndNothingOfThemIsKept)
{
    struct Case
    {
        const char* path;
        std::size_t cap; // 0: the default
        bool succeeded;
        const char* error;
    };
    const std::string overDefault = std::to_string(HttpRequest::kDefaultMaxResponseSize + 1);
    // The limit is inclusive: 1000 bytes pass a cap of 1000 and 1001 do not. The endless path is
    // used once far above its cap and once below the default, so streaming without an announced
    // length is shown not to be an error in itself.
    const Case cases[] = {
        {"/big?1000", 1000, true, ""},
        {"/big?1001", 1000, false, "larger than the 1000 bytes allowed"},
        // No length announced: stopped while it streams, not after 64 MiB have been kept.
        {"/endless?67108864", 65536, false, "larger than the 65536 bytes allowed"},
        {"/endless?100000", 0, true, ""},
        {"/headers?300", 0, false, "header lines are longer"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        _answers.clear();
        const auto start = std::chrono::steady_clock::now();
        send(HttpRequest::Type::GET, _server.url(c.path), "", "", {}, c.cap);
        // Has to be the asserting form, because front() on an empty list would be undefined.
        ASSERT_TRUE(waitForAnswers(1));
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const Answer& answer = _answers.front();
        EXPECT_EQ(answer.succeeded, c.succeeded) << answer.error;
        if (c.succeeded)
        {
            EXPECT_EQ(answer.code, 200);
            continue;
        }
        EXPECT_NE(answer.error.find(c.error), std::string::npos) << answer.error;
        // The bytes received before the limit was hit must be dropped as well, so a callback never
        // takes a cut-off body for a whole one.
        EXPECT_TRUE(answer.body.empty()) << answer.body.size() << " bytes kept";
        // A generous bound that shows the transfer was broken off rather than read to its end.
        EXPECT_LT(seconds, 5.0);
    }

    // The default holds for a request that sets none; one announced too long is never read.
    _answers.clear();
    // One byte more than the default limit, sent without a cap of its own.
    send(HttpRequest::Type::GET, _server.url("/big?" + overDefault));
    ASSERT_TRUE(waitForAnswers(1));
    EXPECT_FALSE(_answers.front().succeeded);
    // The status line had arrived before the transfer was refused, so a code of 200 can come with
    // a failure. Callers must check isSucceed and not the code alone.
    EXPECT_EQ(_answers.front().code, 200);
    EXPECT_TRUE(_answers.front().body.empty());
}

TEST_F(HttpClientTest, ReadTimeOutEndsATransferThatNeverGetsAnAnswer)
{
    // One second is well below both the 5 second bound checked at the end and the 10 seconds that
    // waitForAnswers allows, so it is this setting that ends the transfer.
    HttpClient::getInstance()->setTimeoutForRead(1);
    const auto start = std::chrono::steady_clock::now();
    const Answer answer = sendAndWait(HttpRequest::Type::GET, _server.url("/hang"));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    EXPECT_FALSE(answer.succeeded);
    EXPECT_EQ(answer.code, -1);
    EXPECT_NE(answer.error.find("imed out"), std::string::npos) << answer.error;
    EXPECT_LT(seconds, 5.0);
}

TEST_F(HttpClientTest, ConnectTimeOutEndsAConnectionThatIsNeverAccepted)
{
    // A listener with a full backlog that never accepts: the next handshake never completes.
    int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port stays zero, which lets the system choose a free one; getsockname below reads back
    // which it was.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    // Even with a backlog of 0 Linux queues a completed connection, so the listener alone would
    // not block anyone. The fillers below use up that room.
    ASSERT_EQ(::listen(listener, 0), 0);
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    std::vector<int> fillers;
    for (int i = 0; i < 4; ++i)
    {
        // Non-blocking, so that connect returns at once. An ordinary socket would hang the test
        // itself as soon as the queue is full.
        int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        ::connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        fillers.push_back(filler);
    }
    HttpClient::getInstance()->setTimeoutForConnect(1);

    // The client now meets a port that is open but does not finish the handshake, so the connect
    // limit has to end the attempt; a closed port would be refused immediately.
    const Answer answer = sendAndWait(HttpRequest::Type::GET,
                                      "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/");

    EXPECT_FALSE(answer.succeeded);
    EXPECT_EQ(answer.code, -1);
    EXPECT_NE(answer.error.find("Timeout was reached"), std::string::npos) << answer.error;
    for (int filler : fillers)
        ::close(filler);
    ::close(listener);
}

// Successes and 404s alternate, so an answer that took a different path through the client would
// still have to keep its place. The tag is the sending index, which makes any reordering visible.
TEST_F(HttpClientTest, CallbacksRunOnTheMainThreadInSendOrder)
{
    for (int i = 0; i < 5; ++i)
        send(HttpRequest::Type::GET, _server.url(i % 2 ? "/missing" : "/echo"), std::to_string(i));

    ASSERT_TRUE(waitForAnswers(5));
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(_answers[i].tag, std::to_string(i));
        EXPECT_TRUE(_answers[i].onMainThread);
    }
}

TEST_F(HttpClientTest, ResponsesWaitForTheNextSchedulerUpdate)
{
    send(HttpRequest::Type::UNSET, "");
    // Long enough for the worker to finish the unset request, so the list is empty because nothing
    // was delivered, not because nothing was done.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(_answers.empty());
    // A time step of zero is enough: delivery depends on the call to update, not on elapsed time.
    _scheduler.update(0.0f);
    EXPECT_EQ(_answers.size(), 1u);
}

// Counts its selector calls and its own deletion.
class Receiver : public Ref
{
public:
    // The flag belongs to the test and is written by the destructor, so it must outlive this
    // object.
    explicit Receiver(bool* deleted) : _deleted(deleted) {}
    ~Receiver() override { *_deleted = true; }
    void onResponse(HttpClient*, HttpResponse* response) { codes.push_back(response->getResponseCode()); }
    std::vector<std::int64_t> codes;

private:
    bool* _deleted;
};

TEST_F(HttpClientTest, SelectorCallbackReachesTheRetainedTargetAndRequestsAreReleasedAfterwards)
{
    bool receiverDeleted = false;
    // Made with new, so the test owns one reference to the receiver and one to each request and
    // must release them itself.
    auto* receiver = new Receiver(&receiverDeleted);
    auto* request = new HttpRequest();
    request->setRequestType(HttpRequest::Type::GET);
    request->setUrl(_server.url("/missing"));
    request->setResponseCallback(receiver, static_cast<HttpResponseSelector>(&Receiver::onResponse));
    HttpClient::getInstance()->send(request);
    auto* silent = new HttpRequest(); // no callback at all: performed and released
    silent->setRequestType(HttpRequest::Type::GET);
    silent->setUrl(_server.url("/echo"));
    HttpClient::getInstance()->send(silent);
    // One reference is the test's and the other the client's. The client's stays until the
    // response is handled by a scheduler update, and none has run yet.
    EXPECT_EQ(request->getReferenceCount(), 2u);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The silent request has no callback that could signal its end, so its reference count is
    // watched instead. It was sent last and responses are handled in send order, so the first
    // request is finished by then too.
    while (silent->getReferenceCount() > 1 && std::chrono::steady_clock::now() < deadline)
    {
        _scheduler.update(0.016f);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }

    // Exactly one call, made with the status of the request that named this receiver.
    EXPECT_EQ(receiver->codes, (std::vector<std::int64_t>{404}));
    EXPECT_EQ(request->getReferenceCount(), 1u);
    EXPECT_EQ(silent->getReferenceCount(), 1u);
    // The request holds a reference to its callback target. Once it is gone, the test's own
    // release below must be the last one, and the flag proves that no reference leaked.
    request->release(); // releases the receiver too
    silent->release();
    receiver->release();
    EXPECT_TRUE(receiverDeleted);
}

// The process ends right after the client: a worker left in a transfer would still be inside
// the TLS library when that is torn down.
TEST_F(HttpClientTest, DestroyingTheClientAbortsTheTransferUnderWayAndWaitsForItsWorker)
{
    // Linux lists the threads of the process as entries of this directory, so the distance between
    // the iterators is the number of running threads.
    const auto threads = [] {
        return std::distance(std::filesystem::directory_iterator("/proc/self/task"), std::filesystem::directory_iterator());
    };
    HttpClient::destroyInstance();
    HttpClient::getInstance()->setScheduler(&_scheduler);
    // Far longer than the test should take, so the hanging transfer cannot end by its own
    // time-out: destroyInstance has to abort it.
    HttpClient::getInstance()->setTimeoutForRead(60);
    // Counted before the request is sent, so a worker that is still running after the client was
    // destroyed makes the second count larger.
    const auto before = threads();
    send(HttpRequest::Type::GET, _server.url("/hang"), "in flight");
    std::this_thread::sleep_for(std::chrono::milliseconds(100)); // let the worker take it
    HttpClient::destroyInstance();
    EXPECT_EQ(threads(), before) << "the worker outlives its client";
}

TEST_F(HttpClientTest, DestroyingTheClientDropsPendingRequestsWithoutCallbacks)
{
    // Keeps the hanging transfer short, whatever else happens to it.
    HttpClient::getInstance()->setTimeoutForRead(1);
    HttpRequest* inFlight = send(HttpRequest::Type::GET, _server.url("/hang"), "in flight");
    // Keeps the request alive so that its count can still be read after the client has dropped its
    // own reference.
    inFlight->retain();
    HttpRequest* waiting = send(HttpRequest::Type::GET, _server.url("/echo"), "waiting");
    waiting->retain();
    std::this_thread::sleep_for(std::chrono::milliseconds(100)); // let the worker take the first

    HttpClient::destroyInstance();
    // What is left are this test's reference and the autorelease pool's.
    EXPECT_EQ(inFlight->getReferenceCount(), 2u) << "released on the main thread at once";
    // This one was still queued behind the hanging transfer; destroying the client has to give up
    // its reference too, although the request was never performed.
    EXPECT_EQ(waiting->getReferenceCount(), 2u);
    inFlight->release();
    waiting->release();

    // The old worker finishes its transfer after about a second and must reach nobody.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    // A late response would show itself during an update, so the scheduler has to keep running for
    // the list's emptiness to mean anything.
    while (std::chrono::steady_clock::now() < end)
    {
        _scheduler.update(0.016f);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(_answers.empty());

    // A new client starts its own worker.
    HttpClient::getInstance()->setScheduler(&_scheduler);
    send(HttpRequest::Type::GET, _server.url("/echo"), "after");
    ASSERT_TRUE(waitForAnswers(1));
    EXPECT_EQ(_answers[0].tag, "after");
    EXPECT_TRUE(_answers[0].succeeded);
}

TEST_F(HttpClientTest, ClientDestroyedInsideACallbackRunsNoFurtherCallback)
{
    // Replaces the recording callback after the request was sent. That still takes effect, because
    // callbacks run in a later update on this same thread.
    send(HttpRequest::Type::UNSET, "", "first")
        ->setResponseCallback([this](HttpClient*, HttpResponse*) {
            Answer answer;
            answer.tag = "first";
            _answers.push_back(answer);
            // The client is destroyed while it is delivering, so the delivery must not touch it or
            // go on to the second response once this callback returns.
            HttpClient::destroyInstance();
        });
    // Keeps the recording callback, so a delivery after the destruction would add a second answer.
    send(HttpRequest::Type::UNSET, "", "second");

    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    while (std::chrono::steady_clock::now() < end)
    {
        _scheduler.update(0.016f);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

    ASSERT_EQ(_answers.size(), 1u);
    EXPECT_EQ(_answers[0].tag, "first");
}

// Tests for encrypted connections. The certificates are made once for the whole suite and shared
// by its tests, while the servers are started inside the tests, each with the certificate it
// needs.
class HttpsClientTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        _directory = new testsupport::TempDir();
        _certificates = new TestCertificates(TestCertificates::make(_directory->path()));
    }
    static void TearDownTestSuite()
    {
        // Goes in the reverse order of creation: the certificates were made in the directory, so
        // the directory is deleted last.
        delete _certificates;
        delete _directory;
    }
    void TearDown() override { HttpClient::destroyInstance(); }

    // The answer to one GET of `url`, trusting `caFile` (the system's when empty).
    Answer get(const std::string& url, const std::string& caFile)
    {
        Answer answer;
        bool done = false;
        HttpClient* client = HttpClient::getInstance();
        client->setScheduler(&_scheduler);
        // The trust setting belongs to the shared client, not to the request, so it is set again
        // on every call before sending.
        client->setSSLVerification(caFile);
        HttpRequest* request = HttpRequest::create();
        request->setRequestType(HttpRequest::Type::GET);
        request->setUrl(url);
        request->setResponseCallback([&](HttpClient*, HttpResponse* response) {
            answer.succeeded = response->isSucceed();
            answer.code = response->getResponseCode();
            answer.body.assign(response->getResponseData().begin(), response->getResponseData().end());
            answer.error = response->getErrorBuffer();
            done = true;
        });
        client->send(request);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The flag is set by the callback inside update, on this thread, so a plain bool is
        // enough.
        while (!done && std::chrono::steady_clock::now() < deadline)
        {
            _scheduler.update(0.016f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_TRUE(done);
        return answer;
    }

    static testsupport::TempDir* _directory;
    static TestCertificates* _certificates;
    Scheduler _scheduler;
};

testsupport::TempDir* HttpsClientTest::_directory = nullptr;
TestCertificates* HttpsClientTest::_certificates = nullptr;

TEST_F(HttpsClientTest, ServerSignedByTheTrustedTestAuthorityIsAccepted)
{
    // The servers need the certificate files, so nothing below makes sense if generating them
    // failed.
    ASSERT_TRUE(_certificates->ok);
    TestHttpServer server(_certificates->path("server.crt"), _certificates->path("server.key"));
    ASSERT_TRUE(server.isRunning());

    const Answer byAddress = get(server.url("/echo"), _certificates->caFile());
    EXPECT_TRUE(byAddress.succeeded) << byAddress.error;
    EXPECT_EQ(byAddress.code, 200);
    // The client checks that the certificate names the host in the URL, so the same server is
    // reached once by its address and once by its name.
    const Answer byName = get(server.url("/echo", "localhost"), _certificates->caFile());
    EXPECT_TRUE(byName.succeeded) << byName.error;
}

TEST_F(HttpsClientTest, UntrustedOrMisnamedServersAreRefused)
{
    ASSERT_TRUE(_certificates->ok);
    TestHttpServer selfSigned(_certificates->path("self.crt"), _certificates->path("self.key"));
    TestHttpServer otherHost(_certificates->path("otherhost.crt"), _certificates->path("otherhost.key"));
    TestHttpServer trusted(_certificates->path("server.crt"), _certificates->path("server.key"));
    ASSERT_TRUE(selfSigned.isRunning() && otherHost.isRunning() && trusted.isRunning());

    struct Case
    {
        const char* name;
        std::string url;
        std::string caFile;
    };
    // The third server is the one the acceptance test connects to, so its refusal must come from
    // the missing trust and not from the certificate itself.
    const Case cases[] = {
        {"self-signed", selfSigned.url("/echo"), _certificates->caFile()},
        {"signed for another host", otherHost.url("/echo"), _certificates->caFile()},
        {"test authority not trusted", trusted.url("/echo"), ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Answer answer = get(c.url, c.caFile);
        EXPECT_FALSE(answer.succeeded);
        // The connection is refused during the handshake, before any HTTP status could arrive.
        EXPECT_EQ(answer.code, -1);
        EXPECT_FALSE(answer.error.empty());
    }
}

TEST_F(HttpsClientTest, RedirectsNeverLeaveHttpsForPlainHttp)
{
    ASSERT_TRUE(_certificates->ok);
    TestHttpServer secure(_certificates->path("server.crt"), _certificates->path("server.key"));
    // Uses the same certificate as the first but is a separate server, so a redirect between the
    // two really leaves the original one.
    TestHttpServer otherSecure(_certificates->path("server.crt"), _certificates->path("server.key"));
    TestHttpServer plain;
    ASSERT_TRUE(secure.isRunning() && otherSecure.isRunning() && plain.isRunning());
    // Builds a path that tells the test server where to redirect. Nesting it makes a chain: in the
    // last case below the first server sends the client to the second, which sends it on to plain
    // HTTP.
    const auto to = [](const std::string& url) { return "/redirect?to=" + url; };

    struct Case
    {
        const char* name;
        std::string url;
        bool succeeded;
    };
    // What counts is the step from https to http, not the scheme as such: plain HTTP may redirect
    // to either. The last case shows that the rule also holds after the first hop.
    const Case cases[] = {
        {"https to plain http", secure.url(to(plain.url("/echo"))), false},
        {"https to https elsewhere", secure.url(to(otherSecure.url("/echo"))), true},
        {"plain http to https", plain.url(to(secure.url("/echo"))), true},
        {"plain http to plain http", plain.url("/redirect"), true},
        {"https, a redirect, then plain http", secure.url(to(otherSecure.url(to(plain.url("/echo"))))), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Answer answer = get(c.url, _certificates->caFile());
        EXPECT_EQ(answer.succeeded, c.succeeded) << answer.error;
        // Refused before anything was asked of the plain server.
        EXPECT_EQ(answer.body.rfind("GET /echo", 0) == 0, c.succeeded) << answer.body;
        // A refused redirect must explain itself, as an HTTP status alone would not say why the
        // transfer stopped.
        if (!c.succeeded)
        {
            EXPECT_FALSE(answer.error.empty());
        }
    }

    // Endless redirects must end as a failure with a message instead of keeping the worker busy
    // for good.
    const Answer loop = get(secure.url("/loop"), _certificates->caFile());
    EXPECT_FALSE(loop.succeeded);
    EXPECT_NE(loop.error.find("edirect"), std::string::npos) << loop.error;
}

// Uses no fixture, so no scheduler is set on the client. This relies on the earlier tests having
// destroyed theirs, since a client left over would still deliver through its old scheduler.
TEST(HttpClientWithDirector, DeliversThroughTheDirectorsSchedulerWhenNoneIsSet)
{
    Director::createInstance();
    Director* director = Director::getInstance();
    bool called = false;
    HttpRequest* request = HttpRequest::create();
    // Neither a type nor a URL is set, so success here needs no server, as with the unset request
    // tested above.
    request->setResponseCallback([&](HttpClient*, HttpResponse* response) { called = response->isSucceed(); });
    HttpClient::getInstance()->send(request);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!called && std::chrono::steady_clock::now() < deadline)
    {
        director->getScheduler()->update(0.016f);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }

    EXPECT_TRUE(called);
    // The client goes first, because it delivers through a scheduler that belongs to the director.
    HttpClient::destroyInstance();
    director->purgeDirector();
}

} // namespace
