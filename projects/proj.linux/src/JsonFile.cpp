/*
 * Reads a JSON file into a document and writes one back by replacing the file in a single move.
 * `read` sorts the outcome into three states, so that a caller can tell a file to create from one
 * to leave alone. `write` goes through a temporary file beside the target, and a failure before
 * the move leaves the old file in place.
 */
#include "JsonFile.h"

#include "Online/ServerJson.h"

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <unistd.h>

JsonFile::State JsonFile::read(const std::string& path, rapidjson::Document* document)
{
    std::ifstream file(path, std::ios::binary);
    // Missing stands for a file that could not be opened, and leaves the document as it was.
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
        // Leaves an empty object, so that looking up members in it still works.
        document->SetObject();
        return State::Malformed;
    }
    return State::Read;
}

bool JsonFile::write(const std::string& path, const rapidjson::Document& document, Durability durability)
{
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    document.Accept(writer);
    const std::string temporary = path + ".tmp";
    // Truncation clears what an interrupted write left behind. The name is fixed for a path, so
    // two writes to one path must not overlap.
    const int file = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (file < 0)
        return false;
    const char* bytes = buffer.GetString();
    std::size_t left = buffer.GetSize();
    bool ok = true;
    while (ok && left > 0)
    {
        // write may take fewer bytes than asked, so the loop moves on by what was taken; a signal
        // before the first byte just repeats the call.
        const ssize_t written = ::write(file, bytes, left);
        if (written < 0 && errno == EINTR)
            continue;
        ok = written > 0;
        if (ok)
        {
            bytes += written;
            left -= static_cast<std::size_t>(written);
        }
    }
    if (ok && durability == Durability::Synced)
        ok = ::fsync(file) == 0;
    // close comes first in the condition so that the descriptor is released even after a failed
    // write.
    ok = ::close(file) == 0 && ok;
    if (!ok || std::rename(temporary.c_str(), path.c_str()) != 0)
    {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}
