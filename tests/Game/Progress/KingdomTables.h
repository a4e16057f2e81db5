#pragma once

// Rows of the land, spot, castle and village tables for tests that build a small kingdom.

#include "support/TempDir.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace kingdom {

inline std::string csv(const std::string& header, const std::vector<std::string>& rows)
{
    std::string text = header;
    for (const std::string& row : rows)
        text += "\r\n" + row;
    return text;
}

inline std::string joined(const std::vector<std::string>& fields)
{
    std::string row;
    for (std::size_t i = 0; i < fields.size(); ++i)
        row += (i == 0 ? "" : ",") + fields[i];
    return row;
}

// Columns used here: 4 level, 5 order, 6 currency, 7 price, 8 predecessors, 9 required entities
// ("cN" a collection), 10 follow-ups, 13 spot type, 14 completed villages, 17 kingdom building,
// 18 actions, 19 castle part, 20 resources, 21 experience bonus, 22 village actions.
inline std::string castleRow(int id, int land, const std::map<int, std::string>& columns = {})
{
    std::vector<std::string> fields = {std::to_string(id), std::to_string(land), "castle_name", "castle_gfx", "1", "1",
                                       "1", "100", "-1", "-1", "-1", "0", "60", "2", "-1", "1", "1", "-1", "-1", "0",
                                       "-1", "0", "-1"};
    for (const auto& column : columns)
        fields[static_cast<std::size_t>(column.first)] = column.second;
    return joined(fields);
}

inline std::string castles(const std::vector<std::string>& rows)
{
    return csv("id,land,name", rows);
}

// Columns used here: 1 land, 22 type, 35 unlock actions, 36 completion actions, 38 level.
inline std::string villageRow(int id, const std::map<int, std::string>& columns = {})
{
    std::vector<std::string> fields(39, "0");
    fields[0] = std::to_string(id);
    fields[1] = "1";
    fields[2] = "village_" + std::to_string(id);
    fields[3] = "x";
    fields[4] = "Village.xml";
    for (int column : {5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 17, 18, 19, 20, 21, 23, 35, 36, 37})
        fields[static_cast<std::size_t>(column)] = "-1";
    fields[15] = fields[16] = "-1";
    fields[22] = "1";
    fields[34] = "6;6";
    for (const auto& column : columns)
        fields[static_cast<std::size_t>(column.first)] = column.second;
    return joined(fields);
}

inline std::string villages(const std::vector<std::string>& rows)
{
    return csv("id,land,name", rows);
}

// A land spot of the kingdom map with its id and village.
inline std::string spotRow(int id, int village)
{
    return joined({std::to_string(id), std::to_string(village), std::to_string(id * 10), "0", "-1", "icon", "-1", "-1",
                   "-1", "0", "0", "0", "name", "second", "0"});
}

// A land map with decoration spots given as (spot id, spot type).
inline std::string landMap(const std::vector<std::pair<int, int>>& decors)
{
    std::string text = "{\"decors\": [";
    for (std::size_t i = 0; i < decors.size(); ++i)
        text += (i == 0 ? "" : ", ") + std::string("{\"decorSpotId\": ") + std::to_string(decors[i].first) +
                ", \"decorSpotType\": " + std::to_string(decors[i].second) + "}";
    return text + "]}";
}

// What jq prints for `filter` over `json`, without the final new line.
inline std::string jq(const std::string& filter, const std::string& json)
{
    testsupport::TempDir directory;
    const std::string input = directory.write("entry.json", json);
    const std::string command = "jq -c '" + filter + "' " + input;
    std::FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    char buffer[256];
    while (pipe != nullptr && std::fgets(buffer, sizeof buffer, pipe) != nullptr)
        output += buffer;
    if (pipe != nullptr)
        pclose(pipe);
    if (!output.empty() && output.back() == '\n')
        output.pop_back();
    return output;
}

} // namespace kingdom
