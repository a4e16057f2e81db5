#pragma once

#include <cstdint>
#include <optional>
#include <string>

// One local notification as the local platform keeps it.
struct LocalNotification
{
    // Seconds since 1970-01-01 UTC.
    std::int64_t fireTime = 0;
    std::string timeZone;
    std::string title;
    std::string body;
    bool hasAction = false;
    std::string action;
    // Empty: silent.
    std::string soundName;
    int badge = 0;
    // The user information's "tag"; absent when the notification carries no user information.
    std::optional<std::uint64_t> tag;
};
