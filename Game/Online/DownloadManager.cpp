/*
 * Sends GET requests and returns each answer to its caller through an id. sendRequest files a
 * pending entry and gives the engine a callback that knows only the id; when the answer comes, the
 * entry is found, takes the body and reports to onRequestFinished, which removes it and calls the
 * caller back unless the id was cancelled. A failed transfer takes the same path with its body
 * left empty.
 */
#include "Online/DownloadManager.h"

#include "base/Log.h"
#include "network/HttpClient.h"
#include "network/HttpRequest.h"
#include "network/HttpResponse.h"

#include <algorithm>
#include <string>

namespace marrowick {
namespace korvalle {

namespace {

constexpr int kTimeoutSeconds = 10;

// Kept outside the manager, so one made after destroyInstance goes on counting instead of starting
// at 0 again.
std::int64_t sNextRequestId = 0;
std::unique_ptr<DownloadManager> sInstance;

} // namespace

void DownloadManager::Request::onHttpResponse(engine::network::HttpClient*, engine::network::HttpResponse* response)
{
    // A null response still finishes the request, with an empty body.
    if (response != nullptr)
    {
        if (response->isSucceed())
            setResponseData(response->getResponseData());
        else
        {
            // The transport's words when it failed, else the status the server answered.
            std::string reason = response->getErrorBuffer();
            if (reason.empty())
                reason = "HTTP status " + std::to_string(response->getResponseCode());
            engine::log("Response for URL: %s has failed: %s",
                        response->getHttpRequest() != nullptr ? response->getHttpRequest()->getUrl().c_str() : "",
                        reason.c_str());
        }
    }
    // May delete this request.
    mpManager->onRequestFinished(miId);
}

void DownloadManager::RequestData::complete()
{
    // The body is moved out, so this is meant to run once per request.
    if (mCallback)
        mCallback(std::move(msResponse));
}

void DownloadManager::RequestData::setResponseData(const std::vector<char>& body)
{
    msResponse.assign(body.begin(), body.end());
}

DownloadManager* DownloadManager::getInstance()
{
    if (!sInstance)
        sInstance.reset(new DownloadManager());
    return sInstance.get();
}

void DownloadManager::destroyInstance()
{
    sInstance.reset();
}

DownloadManager::DownloadManager() : mpAlive(std::make_shared<char>(0))
{
    engine::network::HttpClient* client = engine::network::HttpClient::getInstance();
    client->setTimeoutForConnect(kTimeoutSeconds);
    client->setTimeoutForRead(kTimeoutSeconds);
}

DownloadManager::~DownloadManager()
{
    // Ends the token before the pending entries go, so an engine callback sees the manager as
    // gone.
    mpAlive.reset();
}

std::int64_t DownloadManager::sendRequest(const std::string& url, Callback callback, std::size_t maxBytes)
{
    const std::int64_t id = sNextRequestId++;
    auto pending = std::make_unique<RequestData>(id, this, std::move(callback));

    auto* request = new engine::network::HttpRequest();
    request->setRequestType(engine::network::HttpRequest::Type::GET);
    request->setUrl(url);
    request->setMaxResponseSize(maxBytes);
    std::weak_ptr<char> alive = mpAlive;
    // Captures the id, not the entry, because the entry may be gone when the answer comes.
    request->setResponseCallback([this, alive, id](engine::network::HttpClient* client,
                                                   engine::network::HttpResponse* response) {
        // Must come before any member is touched: `this` may no longer exist.
        if (alive.expired())
            return;
        const auto found = std::find_if(mvPendingRequests.begin(), mvPendingRequests.end(),
                                        [id](const std::unique_ptr<Request>& r) { return r->GetId() == id; });
        if (found != mvPendingRequests.end())
            (*found)->onHttpResponse(client, response);
    });
    engine::network::HttpClient::getInstance()->send(request);
    request->release();

    // The engine's callback searches this list, so the entry must be in it before the answer
    // arrives; an answer given inside send would find nothing.
    mvPendingRequests.push_back(std::move(pending));
    return id;
}

void DownloadManager::cancelRequest(std::int64_t id)
{
    // Only noted here: the entry stays pending, and counted by GetPendingCount, until its transfer
    // ends.
    mvCancelledIds.push_back(id);
}

void DownloadManager::onRequestFinished(std::int64_t id)
{
    const auto found = std::find_if(mvPendingRequests.begin(), mvPendingRequests.end(),
                                    [id](const std::unique_ptr<Request>& r) { return r->GetId() == id; });
    if (found == mvPendingRequests.end())
        return;
    // Out of the list before the callback runs: the callback may send or cancel requests.
    std::unique_ptr<Request> request = std::move(*found);
    // Removes the emptied slot. The local pointer keeps the request alive until this function
    // returns, as its onHttpResponse is still running further up the stack.
    mvPendingRequests.erase(found);
    if (std::find(mvCancelledIds.begin(), mvCancelledIds.end(), id) == mvCancelledIds.end())
        request->complete();
}

} // namespace korvalle
} // namespace marrowick
