#include "UI/ChallengeNotification.h"

#include "Config/ChallengeDefinition.h"

ChallengeNotification::ChallengeNotification(std::int32_t kind, ChallengeDefinition* challenge, std::int32_t mode)
    : Notification(kind == 1 ? 1003 : kind == 2 ? 1004 : -1), miKind(kind), mpChallenge(challenge), miMode(mode)
{
}

ChallengeNotification* ChallengeNotification::create(std::int32_t kind, ChallengeDefinition* challenge, std::int32_t mode)
{
    if (challenge == nullptr)
        return nullptr;
    auto* banner = new ChallengeNotification(kind, challenge, mode);
    banner->autorelease();
    return banner;
}

std::int32_t ChallengeNotification::GetChallengeId() const
{
    return mpChallenge == nullptr ? -1 : mpChallenge->GetId();
}
