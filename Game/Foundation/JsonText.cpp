/*
 * Turns RapidJSON values into text and text back into documents, with one writer and one parser
 * setting for all callers.
 */
#include "Foundation/JsonText.h"

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

std::string JsonToString(const rapidjson::Value& value, std::size_t* outLength, bool pretty)
{
    rapidjson::StringBuffer buffer;
    if (pretty)
    {
        rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
        writer.SetIndent(' ', 4);
        value.Accept(writer);
    }
    else
    {
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        value.Accept(writer);
    }
    // Built from the buffer's own size, so the length reported below is that of the returned text.
    std::string text(buffer.GetString(), buffer.GetSize());
    if (outLength != nullptr)
        *outLength = text.size();
    return text;
}

// A syntax error is not reported here; it stays in the document, where the caller reads it with
// HasParseError.
void ParseJsonText(rapidjson::Document& document, const std::string& text)
{
    document.Parse<rapidjson::kParseIterativeFlag>(text.c_str());
}

void ParseJsonText(rapidjson::Document& document, const char* text, std::size_t length)
{
    document.Parse<rapidjson::kParseIterativeFlag>(text, length);
}
