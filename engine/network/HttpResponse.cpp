/*
 * Pairs the constructor's retain of the request with one release when the response is destroyed.
 */
#include "network/HttpResponse.h"

#include "network/HttpRequest.h"

namespace engine {
namespace network {

HttpResponse::HttpResponse(HttpRequest* request) : _request(request)
{
    safeRetain(_request);
}

HttpResponse::~HttpResponse()
{
    safeRelease(_request);
}

} // namespace network
} // namespace engine
