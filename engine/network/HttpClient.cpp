#include "network/HttpClient.h"

#include "base/Macros.h"
#include "base/Scheduler.h"
#include "director/Director.h"
#include "network/HttpRequest.h"
#include "network/HttpResponse.h"

#include <curl/curl.h>

#include <atomic>
#include <cctype>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace engine {
namespace network {

namespace {

constexpr int kDefaultConnectTimeoutSeconds = 30;
constexpr int kDefaultReadTimeoutSeconds = 60;

HttpClient* gInstance = nullptr;

std::once_flag gCurlReady;

void setUpCurl()
{
    std::call_once(gCurlReady, [] { curl_global_init(CURL_GLOBAL_ALL); });
}

// The set-up's thread, waited for by the first client or at exit.
struct Preparation
{
    std::thread thread;
    std::mutex mutex;
    void join()
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (thread.joinable())
            thread.join();
    }
    ~Preparation() { join(); }
};

Preparation& preparation()
{
    static Preparation instance;
    return instance;
}

// What the worker needs of a request, copied on the main thread.
struct Job
{
    std::uint64_t id = 0;
    HttpRequest::Type type = HttpRequest::Type::UNSET;
    std::string url;
    std::vector<char> body;
    std::vector<std::string> headers;
    std::size_t maxResponseSize = HttpRequest::kDefaultMaxResponseSize;
};

struct Result
{
    std::uint64_t id = 0;
    bool succeeded = false;
    std::int64_t code = -1;
    std::vector<char> data;
    std::vector<char> header;
    std::string errorText;
};

// Header lines of every hop together: far above any real answer's, and libcurl of this age
// sets no total of its own.
constexpr std::size_t kMaxHeaderBytes = 256 * 1024;
constexpr long kMaxRedirects = 10;

// Where received bytes go, and how many may go there. Past the limit the transfer is aborted:
// a hostile answer must not grow the process.
struct Sink
{
    std::vector<char>* bytes = nullptr;
    std::size_t limit = 0;
    bool exceeded = false;
};

std::size_t appendChunk(char* chunk, std::size_t size, std::size_t count, void* data)
{
    auto* sink = static_cast<Sink*>(data);
    const std::size_t length = size * count;
    if (length > sink->limit - sink->bytes->size())
    {
        sink->exceeded = true;
        return 0; // anything short of `length` makes libcurl stop
    }
    sink->bytes->insert(sink->bytes->end(), chunk, chunk + length);
    return length;
}

bool startsWithNoCase(const std::string& text, const char* prefix)
{
    for (std::size_t i = 0; prefix[i] != '\0'; ++i)
        if (i >= text.size() || std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    return true;
}

struct TransferSettings
{
    long connectTimeoutSeconds;
    long readTimeoutSeconds;
    std::string caFile;
    const std::atomic<bool>* cancelled = nullptr; // set by the client's destructor
};

// libcurl asks this between its steps; a non-zero answer aborts the transfer, so a client
// being destroyed never leaves a worker inside the TLS library while the process ends.
int abortWhenCancelled(void* data, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto* cancelled = static_cast<const std::atomic<bool>*>(data);
    return cancelled != nullptr && cancelled->load() ? 1 : 0;
}

// One libcurl easy handle with its header list, freed together.
class Transfer
{
public:
    Transfer() : _handle(curl_easy_init()) {}
    ~Transfer()
    {
        if (_headers != nullptr)
            curl_slist_free_all(_headers);
        if (_handle != nullptr)
            curl_easy_cleanup(_handle);
    }
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    template <typename T>
    bool set(CURLoption option, T value)
    {
        return curl_easy_setopt(_handle, option, value) == CURLE_OK;
    }

    bool configure(const Job& job, const TransferSettings& settings, Result* result)
    {
        if (_handle == nullptr)
            return false;
        _body.bytes = &result->data;
        _body.limit = job.maxResponseSize;
        _header.bytes = &result->header;
        _header.limit = kMaxHeaderBytes;
        if (!set(CURLOPT_ERRORBUFFER, _errorBuffer))
            return false;
        if (!set(CURLOPT_TIMEOUT, settings.readTimeoutSeconds) ||
            !set(CURLOPT_CONNECTTIMEOUT, settings.connectTimeoutSeconds))
            return false;
        if (!set(CURLOPT_SSL_VERIFYPEER, 1L) || !set(CURLOPT_SSL_VERIFYHOST, 2L))
            return false;
        if (!settings.caFile.empty() && !set(CURLOPT_CAINFO, settings.caFile.c_str()))
            return false;
        set(CURLOPT_NOSIGNAL, 1L); // off the main thread: no signals for DNS time-outs
        if (!set(CURLOPT_XFERINFOFUNCTION, abortWhenCancelled) ||
            !set(CURLOPT_XFERINFODATA, static_cast<const void*>(settings.cancelled)) || !set(CURLOPT_NOPROGRESS, 0L))
            return false;
        // Refused at once when the answer announces its length; the sink catches the others.
        if (!set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(job.maxResponseSize)))
            return false;
        // A redirect never lowers the protection of the address asked: what an https address
        // answers must not come from plain http, where anyone on the way can write it.
        const char* redirectProtocols = startsWithNoCase(job.url, "http://") ? "http,https" : "https";
        if (!set(CURLOPT_PROTOCOLS_STR, "http,https") || !set(CURLOPT_REDIR_PROTOCOLS_STR, redirectProtocols) ||
            !set(CURLOPT_MAXREDIRS, kMaxRedirects))
            return false;
        if (!job.headers.empty())
        {
            for (const std::string& line : job.headers)
            {
                curl_slist* list = curl_slist_append(_headers, line.c_str());
                if (list == nullptr)
                    return false;
                _headers = list;
            }
            if (!set(CURLOPT_HTTPHEADER, _headers))
                return false;
        }
        return set(CURLOPT_URL, job.url.c_str()) &&
               set(CURLOPT_WRITEFUNCTION, appendChunk) &&
               set(CURLOPT_WRITEDATA, &_body) &&
               set(CURLOPT_HEADERFUNCTION, appendChunk) &&
               set(CURLOPT_HEADERDATA, &_header);
    }

    // True only when libcurl succeeded and the status, read back, is from 200 to 299.
    bool perform(Result* result)
    {
        _code = curl_easy_perform(_handle);
        if (_code != CURLE_OK)
            return false;
        long code = -1;
        if (curl_easy_getinfo(_handle, CURLINFO_RESPONSE_CODE, &code) != CURLE_OK)
            return false;
        result->code = code;
        return code >= 200 && code <= 299;
    }

    // A transfer that failed before any answer still reports the status read so far.
    void readCodeAfterFailure(Result* result)
    {
        long code = 0;
        if (_handle != nullptr &&
            curl_easy_getinfo(_handle, CURLINFO_RESPONSE_CODE, &code) == CURLE_OK && code != 0)
            result->code = code;
    }

    // libcurl's own words for a failed transfer, which tell a refused certificate from a
    // time-out; empty when the transfer itself went through.
    std::string errorText() const
    {
        if (_body.exceeded || _code == CURLE_FILESIZE_EXCEEDED)
            return "the answer is larger than the " + std::to_string(_body.limit) + " bytes allowed";
        if (_header.exceeded)
            return "the answer's header lines are longer than the " + std::to_string(_header.limit) +
                   " bytes allowed";
        if (_errorBuffer[0] != '\0')
            return _errorBuffer;
        return _code == CURLE_OK ? std::string() : std::string(curl_easy_strerror(_code));
    }

    bool exceeded() const { return _body.exceeded || _header.exceeded || _code == CURLE_FILESIZE_EXCEEDED; }

private:
    CURL* _handle;
    curl_slist* _headers = nullptr;
    char _errorBuffer[CURL_ERROR_SIZE] = {};
    CURLcode _code = CURLE_OK;
    Sink _body;
    Sink _header;
};

bool setBody(Transfer& transfer, const Job& job)
{
    // An empty body is sent as "" so that libcurl never falls back to reading standard input.
    static const char kEmpty[] = "";
    const char* data = job.body.empty() ? kEmpty : job.body.data();
    return transfer.set(CURLOPT_POSTFIELDS, data) &&
           transfer.set(CURLOPT_POSTFIELDSIZE, static_cast<long>(job.body.size()));
}

Result performJob(const Job& job, const TransferSettings& settings)
{
    Result result;
    result.id = job.id;
    if (job.type == HttpRequest::Type::UNSET)
    {
        result.succeeded = true;
        return result;
    }

    Transfer transfer;
    bool ready = transfer.configure(job, settings, &result);
    switch (job.type)
    {
    case HttpRequest::Type::GET:
        ready = ready && transfer.set(CURLOPT_FOLLOWLOCATION, 1L);
        break;
    case HttpRequest::Type::POST:
        ready = ready && transfer.set(CURLOPT_POST, 1L) && setBody(transfer, job);
        break;
    case HttpRequest::Type::PUT:
        ready = ready && transfer.set(CURLOPT_CUSTOMREQUEST, "PUT") && setBody(transfer, job);
        break;
    case HttpRequest::Type::DELETE:
        ready = ready && transfer.set(CURLOPT_CUSTOMREQUEST, "DELETE") &&
                transfer.set(CURLOPT_FOLLOWLOCATION, 1L);
        break;
    case HttpRequest::Type::UNSET:
        break;
    }

    result.succeeded = ready && transfer.perform(&result);
    if (!result.succeeded)
    {
        transfer.readCodeAfterFailure(&result);
        result.errorText = ready ? transfer.errorText() : "libcurl refused the transfer's settings";
        // A cut-off answer is no answer: nothing of it is handed on.
        if (transfer.exceeded())
            std::vector<char>().swap(result.data);
    }
    return result;
}

} // namespace

// The state one worker thread shares with its client. A new client gets a new one, so a worker
// still finishing for a destroyed client never sees the new client's queues.
struct HttpClient::Worker
{
    std::mutex requestMutex;
    std::condition_variable wake;
    std::deque<Job> requests;
    bool quit = false;
    std::atomic<bool> cancelled{false}; // aborts the transfer under way
    std::string caFile;
    Scheduler* scheduler = nullptr; // used by the worker only under requestMutex while !quit

    std::mutex responseMutex;
    std::deque<Result> responses;

    std::atomic<int> connectTimeoutSeconds{kDefaultConnectTimeoutSeconds};
    std::atomic<int> readTimeoutSeconds{kDefaultReadTimeoutSeconds};

    bool clientAlive = true; // main thread only

    void run(HttpClient* client, const std::shared_ptr<Worker>& self);
};

void HttpClient::Worker::run(HttpClient* client, const std::shared_ptr<Worker>& self)
{
    for (;;)
    {
        Job job;
        TransferSettings settings;
        {
            std::unique_lock<std::mutex> lock(requestMutex);
            wake.wait(lock, [this] { return quit || !requests.empty(); });
            if (quit)
                return;
            job = std::move(requests.front());
            requests.pop_front();
            settings.caFile = caFile;
        }
        settings.cancelled = &cancelled;
        settings.connectTimeoutSeconds = connectTimeoutSeconds.load();
        settings.readTimeoutSeconds = readTimeoutSeconds.load();

        Result result = performJob(job, settings);
        {
            std::lock_guard<std::mutex> lock(responseMutex);
            responses.push_back(std::move(result));
        }

        std::lock_guard<std::mutex> lock(requestMutex);
        if (quit)
            return;
        scheduler->performInMainThread([self, client] {
            if (self->clientAlive)
                client->dispatchResponseCallbacks();
        });
    }
}

HttpClient* HttpClient::getInstance()
{
    if (gInstance == nullptr)
        gInstance = new HttpClient();
    return gInstance;
}

void HttpClient::destroyInstance()
{
    delete gInstance;
    gInstance = nullptr;
}

void HttpClient::prepareInBackground()
{
    // Only where the library says its set-up may run beside other threads; else the first
    // client does it, as before.
    const curl_version_info_data* version = curl_version_info(CURLVERSION_NOW);
    if (version == nullptr || (version->features & CURL_VERSION_THREADSAFE) == 0)
        return;
    Preparation& started = preparation();
    std::lock_guard<std::mutex> lock(started.mutex);
    if (!started.thread.joinable())
        started.thread = std::thread(setUpCurl);
}

HttpClient::HttpClient() : _worker(std::make_shared<Worker>())
{
    preparation().join();
    setUpCurl();
}

HttpClient::~HttpClient()
{
    {
        std::lock_guard<std::mutex> lock(_worker->requestMutex);
        _worker->quit = true;
        _worker->requests.clear();
    }
    _worker->cancelled = true;
    _worker->wake.notify_all();
    _worker->clientAlive = false;
    // A transfer under way is aborted at libcurl's next step: the worker never outlives the
    // process's teardown of the TLS library.
    if (_thread.joinable())
        _thread.join();

    for (Sent& sent : _sent)
        sent.request->release();
    _sent.clear();
    safeRelease(_scheduler);
    if (gInstance == this)
        gInstance = nullptr;
}

void HttpClient::setScheduler(Scheduler* scheduler)
{
    safeRetain(scheduler);
    {
        std::lock_guard<std::mutex> lock(_worker->requestMutex);
        _worker->scheduler = scheduler;
    }
    safeRelease(_scheduler);
    _scheduler = scheduler;
}

void HttpClient::startWorker()
{
    if (_scheduler == nullptr && Director::getInstance() != nullptr)
        setScheduler(Director::getInstance()->getScheduler());
    ENGINE_ASSERT(_scheduler != nullptr &&
                  "HttpClient needs a scheduler: create the director or call setScheduler first");
    _workerStarted = true;
    _thread = std::thread([worker = _worker, client = this] { worker->run(client, worker); });
}

void HttpClient::send(HttpRequest* request)
{
    if (!_workerStarted)
        startWorker();
    if (request == nullptr)
        return;

    request->retain();
    Job job;
    job.id = _nextRequestId++;
    job.type = request->getRequestType();
    job.url = request->getUrl();
    job.body = request->getRequestData();
    job.headers = request->getHeaders();
    job.maxResponseSize = request->getMaxResponseSize();
    _sent.push_back(Sent{job.id, request});
    {
        std::lock_guard<std::mutex> lock(_worker->requestMutex);
        _worker->requests.push_back(std::move(job));
    }
    _worker->wake.notify_one();
}

void HttpClient::setTimeoutForConnect(int seconds)
{
    _worker->connectTimeoutSeconds = seconds;
}

int HttpClient::getTimeoutForConnect() const
{
    return _worker->connectTimeoutSeconds;
}

void HttpClient::setTimeoutForRead(int seconds)
{
    _worker->readTimeoutSeconds = seconds;
}

int HttpClient::getTimeoutForRead() const
{
    return _worker->readTimeoutSeconds;
}

void HttpClient::setSSLVerification(const std::string& caFile)
{
    std::lock_guard<std::mutex> lock(_worker->requestMutex);
    _worker->caFile = caFile;
}

void HttpClient::dispatchResponseCallbacks()
{
    Result result;
    {
        std::lock_guard<std::mutex> lock(_worker->responseMutex);
        if (_worker->responses.empty())
            return;
        result = std::move(_worker->responses.front());
        _worker->responses.pop_front();
    }
    if (_sent.empty() || _sent.front().id != result.id)
        return; // cannot happen: transfers finish in send order

    HttpRequest* request = _sent.front().request;
    _sent.pop_front();
    auto* response = new HttpResponse(request);
    request->release(); // the response holds it now
    response->setSucceed(result.succeeded);
    response->setResponseCode(result.code);
    response->setResponseData(std::move(result.data));
    response->setResponseHeader(std::move(result.header));
    response->setErrorBuffer(result.errorText);

    // The callback may destroy this client: nothing below touches it.
    if (request->getCallback())
        request->getCallback()(this, response);
    else if (request->getTarget() != nullptr && request->getSelector() != nullptr)
        (request->getTarget()->*request->getSelector())(this, response);
    response->release();
}

} // namespace network
} // namespace engine
