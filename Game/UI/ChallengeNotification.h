#pragma once

#include "UI/Notification.h"

#include <cstdint>

class ChallengeDefinition;

// The banner of a challenge: kind 1 visible (type 1003), kind 2 invisible (type 1004).
class ChallengeNotification : public Notification
{
public:
    // Autoreleased; null without a challenge record.
    static ChallengeNotification* create(std::int32_t kind, ChallengeDefinition* challenge, std::int32_t mode);

    std::int32_t GetKind() const { return miKind; }
    // -1 without a record.
    std::int32_t GetChallengeId() const;

protected:
    ChallengeNotification(std::int32_t kind, ChallengeDefinition* challenge, std::int32_t mode);

    std::int32_t miKind;
    ChallengeDefinition* mpChallenge; // the configuration's
    std::int32_t miMode;
};
