#include "data/SAXParser.h"

#include "data/FileUtils.h"
#include "data/XmlSaxHander.h"

#include <tinyxml2.h>

namespace engine {

bool SAXParser::init(const char*)
{
    return true;
}

void SAXParser::setDelegator(SAXDelegator* delegator)
{
    _delegator = delegator;
}

bool SAXParser::parse(const char* xmlData, std::size_t dataLength)
{
    if (xmlData == nullptr || dataLength == 0)
        return false;

    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    // A broken document would otherwise read as an empty one and pass for success.
    if (document.Parse(xmlData, dataLength) != tinyxml2::XML_SUCCESS)
        return false;
    XmlSaxHander handler(this);
    return document.Accept(&handler);
}

bool SAXParser::parse(const std::string& filename)
{
    const Data data = FileUtils::getInstance()->getDataFromFile(filename);
    if (data.isNull())
        return false;
    return parse(reinterpret_cast<const char*>(data.getBytes()), static_cast<std::size_t>(data.getSize()));
}

} // namespace engine
