#pragma once

#include "base/Ref.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {
namespace network {

class HttpClient;
class HttpResponse;

using HttpRequestCallback = std::function<void(HttpClient* client, HttpResponse* response)>;
using HttpResponseSelector = void (Ref::*)(HttpClient* client, HttpResponse* response);

// What to send and whom to tell. Filled on the main thread and handed to HttpClient::send;
// the client reads it there and never touches it from its worker.
class HttpRequest : public Ref
{
public:
    enum class Type : std::int32_t
    {
        GET = 0,
        POST = 1,
        PUT = 2,
        DELETE = 3,
        UNSET = 4,
    };

    // What an answer may hold when the caller sets nothing: more than any picture or archive
    // of the game, still far from what a hostile server could make the client keep.
    static constexpr std::size_t kDefaultMaxResponseSize = 8 * 1024 * 1024;

    // Autoreleased.
    static HttpRequest* create();
    HttpRequest() = default;
    ~HttpRequest() override;

    void setRequestType(Type type) { _type = type; }
    Type getRequestType() const { return _type; }
    void setUrl(const std::string& url) { _url = url; }
    const std::string& getUrl() const { return _url; }
    // The body sent with POST and PUT.
    void setRequestData(const char* data, std::size_t length);
    const std::vector<char>& getRequestData() const { return _requestData; }
    void setTag(const std::string& tag) { _tag = tag; }
    const std::string& getTag() const { return _tag; }
    // Complete lines, "Name: value", sent as they stand.
    void setHeaders(const std::vector<std::string>& headers) { _headers = headers; }
    const std::vector<std::string>& getHeaders() const { return _headers; }
    // The most body bytes kept: a longer answer is cut off there and fails, with nothing of it
    // kept. 0 means the default.
    void setMaxResponseSize(std::size_t bytes) { _maxResponseSize = bytes == 0 ? kDefaultMaxResponseSize : bytes; }
    std::size_t getMaxResponseSize() const { return _maxResponseSize; }

    // The function wins over a target and selector when both are set.
    void setResponseCallback(const HttpRequestCallback& callback) { _callback = callback; }
    // Retains `target` until the request is destroyed or another target is set.
    void setResponseCallback(Ref* target, HttpResponseSelector selector);
    const HttpRequestCallback& getCallback() const { return _callback; }
    Ref* getTarget() const { return _target; }
    HttpResponseSelector getSelector() const { return _selector; }

    // Never read here.
    void setUserData(void* userData) { _userData = userData; }
    void* getUserData() const { return _userData; }

private:
    Type _type = Type::UNSET;
    std::string _url;
    std::vector<char> _requestData;
    std::string _tag;
    Ref* _target = nullptr; // retained
    HttpResponseSelector _selector = nullptr;
    HttpRequestCallback _callback;
    void* _userData = nullptr;
    std::vector<std::string> _headers;
    std::size_t _maxResponseSize = kDefaultMaxResponseSize;
};

} // namespace network
} // namespace engine
