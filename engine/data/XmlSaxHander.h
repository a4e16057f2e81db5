#pragma once

#include <tinyxml2.h>

namespace engine {

class SAXParser;

// Turns a tinyxml2 visit into the parser's delegator events.
class XmlSaxHander : public tinyxml2::XMLVisitor
{
public:
    explicit XmlSaxHander(SAXParser* parser) : _parser(parser) {}

    bool VisitEnter(const tinyxml2::XMLDocument& doc) override;
    bool VisitExit(const tinyxml2::XMLDocument& doc) override;
    bool VisitEnter(const tinyxml2::XMLElement& element, const tinyxml2::XMLAttribute* firstAttribute) override;
    bool VisitExit(const tinyxml2::XMLElement& element) override;
    bool Visit(const tinyxml2::XMLDeclaration& declaration) override;
    bool Visit(const tinyxml2::XMLText& text) override;
    bool Visit(const tinyxml2::XMLComment& comment) override;
    bool Visit(const tinyxml2::XMLUnknown& unknown) override;

private:
    SAXParser* _parser;  // borrowed for the visit
};

} // namespace engine
