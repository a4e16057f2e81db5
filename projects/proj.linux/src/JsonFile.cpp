#include "JsonFile.h"

#include "Online/ServerJson.h"

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <cstdio>
#include <fstream>
#include <sstream>

JsonFile::State JsonFile::read(const std::string& path, rapidjson::Document* document)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return State::Missing;
    std::ostringstream bytes;
    bytes << file.rdbuf();
    if (file.bad())
        return State::Malformed;
    const std::string text = bytes.str();
    // A damaged file nested deep must not overflow the stack, neither in the parse nor when
    // the document is written back.
    if (ServerJson::ParseAnswer(*document, text, text.size()) != nullptr)
    {
        document->SetObject();
        return State::Malformed;
    }
    return State::Read;
}

bool JsonFile::write(const std::string& path, const rapidjson::Document& document)
{
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    document.Accept(writer);
    const std::string temporary = path + ".tmp";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        if (!file)
            return false;
        file.write(buffer.GetString(), static_cast<std::streamsize>(buffer.GetSize()));
        file.flush();
        if (!file)
        {
            std::remove(temporary.c_str());
            return false;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0)
    {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}
