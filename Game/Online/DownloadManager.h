#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
namespace network {
class HttpClient;
class HttpResponse;
}
}

namespace marrowick {
namespace korvalle {

// Fetches a text document with a plain GET: no common headers, no envelope, no log-in. The
// caller gets an id back and later the body, or an empty text when the transfer failed; a
// cancelled request ends without calling back. Main thread only.
class DownloadManager
{
public:
    using Callback = std::function<void(std::string response)>;

    // A pending request, kept by the manager until its answer has been handled.
    class Request
    {
    public:
        Request(std::int64_t id, DownloadManager* manager) : miId(id), mpManager(manager) {}
        virtual ~Request() = default;
        Request(const Request&) = delete;
        Request& operator=(const Request&) = delete;

        // Hands the result to the caller.
        virtual void complete() = 0;
        virtual void setResponseData(const std::vector<char>& body) = 0;

        // The engine's answer: keeps the body of a success, logs a failure, then tells the manager.
        void onHttpResponse(engine::network::HttpClient* client, engine::network::HttpResponse* response);

        std::int64_t GetId() const { return miId; }

    private:
        std::int64_t miId;
        DownloadManager* mpManager; // the owner
    };

    class RequestData : public Request
    {
    public:
        RequestData(std::int64_t id, DownloadManager* manager, Callback callback)
            : Request(id, manager), mCallback(std::move(callback))
        {
        }

        void complete() override;
        void setResponseData(const std::vector<char>& body) override;

    private:
        std::string msResponse;
        Callback mCallback;
    };

    // Made on first use; making it sets the shared HTTP client's connect and read time-outs to
    // 10 seconds, for every later request of the game.
    static DownloadManager* getInstance();
    // Drops the pending requests without calling them back; their answers, when they come,
    // find no manager and are dropped too.
    static void destroyInstance();

    ~DownloadManager();
    DownloadManager(const DownloadManager&) = delete;
    DownloadManager& operator=(const DownloadManager&) = delete;

    // A text document; the game fetches nothing larger.
    static constexpr std::size_t kDefaultMaxBytes = 1024 * 1024;

    // The callback must be set. Ids count from 0 over the whole run and are never reused. An
    // answer longer than `maxBytes` fails as a failed transfer does, and is never kept whole.
    std::int64_t sendRequest(const std::string& url, Callback callback, std::size_t maxBytes = kDefaultMaxBytes);
    // The transfer goes on; when it ends, its callback is not called.
    void cancelRequest(std::int64_t id);

    void onRequestFinished(std::int64_t id);

    std::size_t GetPendingCount() const { return mvPendingRequests.size(); }

private:
    DownloadManager();

    std::vector<std::int64_t> mvCancelledIds;
    std::vector<std::unique_ptr<Request>> mvPendingRequests;
    // The engine's callbacks hold it weakly: an answer after the manager has gone is dropped.
    std::shared_ptr<char> mpAlive;
};

} // namespace korvalle
} // namespace marrowick
