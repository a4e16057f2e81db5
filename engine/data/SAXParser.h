#pragma once

#include <cstddef>
#include <string>

namespace engine {

class SAXDelegator;

// Walks an XML document and hands its elements and text to a delegator, in document order.
class SAXParser
{
public:
    SAXParser() = default;

    // Any encoding is accepted; tinyxml2 reads UTF-8.
    bool init(const char* encoding);
    // Borrowed: the delegator must outlive the parse calls.
    void setDelegator(SAXDelegator* delegator);
    SAXDelegator* getDelegator() const { return _delegator; }

    // False, with no events, when the data is not well-formed XML.
    bool parse(const char* xmlData, std::size_t dataLength);
    // Reads the file through FileUtils; false when it is missing or empty.
    bool parse(const std::string& filename);

private:
    SAXDelegator* _delegator = nullptr;
};

} // namespace engine
