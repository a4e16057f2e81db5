#include "data/XmlSaxHander.h"

#include "data/SAXDelegator.h"
#include "data/SAXParser.h"

#include <cstring>
#include <vector>

namespace engine {

bool XmlSaxHander::VisitEnter(const tinyxml2::XMLDocument&)
{
    return true;
}

bool XmlSaxHander::VisitExit(const tinyxml2::XMLDocument&)
{
    return true;
}

bool XmlSaxHander::VisitEnter(const tinyxml2::XMLElement& element, const tinyxml2::XMLAttribute* firstAttribute)
{
    std::vector<const char*> attributes;
    for (const tinyxml2::XMLAttribute* attribute = firstAttribute; attribute != nullptr;
         attribute = attribute->Next())
    {
        attributes.push_back(attribute->Name());
        attributes.push_back(attribute->Value());
    }
    attributes.push_back(nullptr);

    if (SAXDelegator* delegator = _parser->getDelegator())
        delegator->startElement(_parser, element.Value(), attributes.data());
    return true;
}

bool XmlSaxHander::VisitExit(const tinyxml2::XMLElement& element)
{
    if (SAXDelegator* delegator = _parser->getDelegator())
        delegator->endElement(_parser, element.Value());
    return true;
}

bool XmlSaxHander::Visit(const tinyxml2::XMLDeclaration&)
{
    return true;
}

bool XmlSaxHander::Visit(const tinyxml2::XMLText& text)
{
    if (SAXDelegator* delegator = _parser->getDelegator())
        delegator->textHandler(_parser, text.Value(), static_cast<int>(std::strlen(text.Value())));
    return true;
}

bool XmlSaxHander::Visit(const tinyxml2::XMLComment&)
{
    return true;
}

bool XmlSaxHander::Visit(const tinyxml2::XMLUnknown&)
{
    return true;
}

} // namespace engine
