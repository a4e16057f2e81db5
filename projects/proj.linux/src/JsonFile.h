#pragma once

#include <rapidjson/document.h>

#include <string>

// A JSON object kept in a file of the documents directory by the local platform services.
class JsonFile
{
public:
    enum class State
    {
        Missing,
        Malformed, // unreadable, not JSON, or not an object
        Read,
    };

    enum class Durability
    {
        Renamed, // whole or not at all while the system runs
        Synced,  // also over a power cut: the bytes reach the disk before the move (slow)
    };

    static State read(const std::string& path, rapidjson::Document* document);
    // Whole or not at all: written beside the file, then moved over it. False on failure.
    static bool write(const std::string& path, const rapidjson::Document& document,
                      Durability durability = Durability::Renamed);
};
