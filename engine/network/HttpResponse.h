#pragma once

#include "base/Ref.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
namespace network {

class HttpRequest;

// The outcome of one request, made on the main thread just before its callback.
class HttpResponse : public Ref
{
public:
    // Retains `request` for the response's life.
    explicit HttpResponse(HttpRequest* request);
    ~HttpResponse() override;

    HttpRequest* getHttpRequest() const { return _request; }
    // True only for a performed transfer answered with a status from 200 to 299.
    bool isSucceed() const { return _succeeded; }
    const std::vector<char>& getResponseData() const { return _responseData; }
    // Every header line as received, the status line included.
    const std::vector<char>& getResponseHeader() const { return _responseHeader; }
    // The HTTP status, -1 when there is none.
    std::int64_t getResponseCode() const { return _responseCode; }
    // The transport's message on failure.
    const std::string& getErrorBuffer() const { return _errorText; }

    void setSucceed(bool succeeded) { _succeeded = succeeded; }
    void setResponseData(std::vector<char> data) { _responseData = std::move(data); }
    void setResponseHeader(std::vector<char> header) { _responseHeader = std::move(header); }
    void setResponseCode(std::int64_t code) { _responseCode = code; }
    void setErrorBuffer(const std::string& text) { _errorText = text; }

private:
    HttpRequest* _request; // retained
    bool _succeeded = false;
    std::vector<char> _responseData;
    std::vector<char> _responseHeader;
    std::int64_t _responseCode = -1;
    std::string _errorText;
};

} // namespace network
} // namespace engine
