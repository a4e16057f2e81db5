#pragma once

#include "UI/PopupData.h"

#include <cstdint>

class ChallengeDefinition;

// A challenge banner: mode 1 announces a reward collected automatically, 2 a plain announcement.
class ChallengeNotificationData : public PopupData
{
public:
    ChallengeNotificationData(std::int32_t mode, ChallengeDefinition* challenge)
        : miMode(mode), mpChallenge(challenge)
    {
    }

    std::int32_t miMode;
    ChallengeDefinition* mpChallenge;
};
