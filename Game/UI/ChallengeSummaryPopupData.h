/*
 * Carries a challenge record and a flag to the summary popup, borrowing the record without ever
 * freeing it.
 */
#pragma once

#include "UI/PopupData.h"

class ChallengeDefinition;

// The challenge summary (type 36).
class ChallengeSummaryPopupData : public PopupData
{
public:
    ChallengeSummaryPopupData(ChallengeDefinition* challenge, bool flag)
        : mpChallenge(challenge), mbFlag(flag)
    {
    }

    ChallengeDefinition* mpChallenge;
    bool mbFlag;
};
