/*
 * Creates autoreleased requests, copies the body bytes given to them and keeps the count on the
 * callback target balanced.
 */
#include "network/HttpRequest.h"

namespace engine {
namespace network {

HttpRequest* HttpRequest::create()
{
    auto* request = new HttpRequest();
    request->autorelease();
    return request;
}

HttpRequest::~HttpRequest()
{
    safeRelease(_target);
}

void HttpRequest::setRequestData(const char* data, std::size_t length)
{
    if (data == nullptr)
        length = 0;
    _requestData.assign(data, data + length);
}

void HttpRequest::setResponseCallback(Ref* target, HttpResponseSelector selector)
{
    // Retained before the old one is released, so that setting the same target again cannot
    // destroy it in between.
    safeRetain(target);
    safeRelease(_target);
    _target = target;
    _selector = selector;
}

} // namespace network
} // namespace engine
