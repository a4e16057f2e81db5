#pragma once

namespace engine {

// Receives the events of a SAX walk. `ctx` is the SAXParser doing the walk; `atts` is a
// null-terminated list of zero-terminated strings, name and value alternating, valid only
// during the call. Text comes with its length in bytes and is not zero-terminated for you.
class SAXDelegator
{
public:
    virtual ~SAXDelegator() = default;
    virtual void startElement(void* ctx, const char* name, const char** atts) = 0;
    virtual void endElement(void* ctx, const char* name) = 0;
    virtual void textHandler(void* ctx, const char* s, int len) = 0;
};

} // namespace engine
