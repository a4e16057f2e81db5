#pragma once

#include "UI/PopupData.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class ServerQuestData;

// A social banner: kind 0 presents received (the distinct sender ids), 1 to 3 a friend's royal
// quest needs the player (1 almost done, 2 the player is last, 3 a new quest).
class SocialNotificationData : public PopupData
{
public:
    SocialNotificationData(std::int32_t kind,
                           ServerQuestData* quest,
                           std::vector<std::string> names)
        : miKind(kind), mpQuest(quest), mvNames(std::move(names))
    {
    }

    std::int32_t miKind;
    ServerQuestData* mpQuest;
    std::vector<std::string> mvNames;
};
