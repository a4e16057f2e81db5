#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <thread>

namespace engine {

class Scheduler;

namespace network {

class HttpRequest;

// Performs requests one at a time, in the order sent, on one worker thread; each request's
// callback runs on the main thread, through the scheduler's main-thread queue, in send order.
// Everything here is for the main thread. Reference counts are only ever changed there: the
// worker sees copies of what it sends and receives.
class HttpClient
{
public:
    static HttpClient* getInstance();
    // Drops the requests not yet answered, without callbacks. A transfer under way is aborted
    // and its worker waited for; nothing of it reaches the main thread.
    static void destroyInstance();
    // Starts the transfer library's one-time set-up (its TLS library's) on a thread of its own,
    // so that the first client, made in a frame, finds it done.
    static void prepareInBackground();

    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;
    virtual ~HttpClient();

    // Retains the request until its callback has run. A null request is ignored.
    void send(HttpRequest* request);

    // Whole seconds, read at the start of each transfer. The read time-out limits the whole
    // transfer.
    void setTimeoutForConnect(int seconds);
    int getTimeoutForConnect() const;
    void setTimeoutForRead(int seconds);
    int getTimeoutForRead() const;

    // A file of trusted certificates (PEM) used in place of the system's; empty for the system's.
    // Verification of the peer and its host name stays on either way.
    void setSSLVerification(const std::string& caFile);

    // Where responses are handed to the main thread; the director's when none is set.
    // Retained from the first send until the client is destroyed.
    void setScheduler(Scheduler* scheduler);

    // One response, the oldest; queued once per finished transfer.
    void dispatchResponseCallbacks();

private:
    struct Worker;

    HttpClient();
    void startWorker();

    std::shared_ptr<Worker> _worker; // shared with the worker thread
    std::thread _thread;
    Scheduler* _scheduler = nullptr; // retained once the worker runs
    bool _workerStarted = false;
    std::uint64_t _nextRequestId = 1;
    struct Sent
    {
        std::uint64_t id;
        HttpRequest* request; // retained
    };
    std::deque<Sent> _sent; // sent and not yet answered, in send order
};

} // namespace network
} // namespace engine
