#pragma once

#include <cstdint>

// The tutorials by number, as saves and logs number them. Kept below the tutorial manager, so that
// the bars, the board and the popups that request tutorials can name them.
using TutorialType = std::int32_t;
enum : TutorialType
{
    kTutorialNoneRunning = -1, // the current tutorial when none runs
    kTutorialNone = 0,         // inactive
    kTutorialFirstBonusDrops = 1,
    kTutorialFirstPurchase = 2,
    kTutorialEnteringFields = 3,
    kTutorialNothingToBuild = 4, // to the fields as well, when nothing can be built
    kTutorialFirstField = 5,
    kTutorialChallengesCompleted = 6,
    kTutorialLastMoves = 7,
    kTutorialUnscripted = 8, // has no script
    kTutorialNamingVillage = 9,
    kTutorialRunesForField = 10,
    kTutorialFirstTool = 11,
    kTutorialNextPuzzles = 12,
    kTutorialLongerChains = 13,
    kTutorialLastMoveTool = 14,
    kTutorialNextSpot = 15,
    kTutorialFirstCastle = 16,
    kTutorialCaravanBoard = 17,
    kTutorialNewBoard = 18,
    kTutorialBadgeReward = 19,
    kTutorialAchievementReward = 20,
    kTutorialResearch = 21,
    kTutorialActivePuzzle = 22,
    kTutorialSeaBoard = 23,
    kTutorialCalmSeaBoard = 24,
    kTutorialChallengesClaimed = 25,
    kTutorialPlayedAtOnce = 26, // nothing requests it
    kTutorialPiecesToResources = 27,
    kTutorialVillageTwoBoard = 28,
    kTutorialSellingAtMarket = 29,
    kTutorialToolsDescription = 30,
    kTutorialFirstVoyage = 31,
    kTutorialMineEntrance = 32,
    kTutorialToolsBooster = 33,
    kTutorialMineSupplies = 34,
    kTutorialRenamingKingdom = 35,
    kTutorialMineRunes = 36,
    kTutorialLeaderboardsButton = 37,
    kTutorialFriendsAlmanac = 38,
    kTutorialRoyalQuest = 39,
    kTutorialPainting = 40,
    kTutorialSwipe = 41,
    kTutorialChallengesTab = 42,
    kTutorialWhenNoPopup = 43,
    kTutorialAfterLevelUp = 44,
    kTutorialCoatOfArms = 45,
    kTutorialInfluenceTooltip = 46,
    kTutorialFifthVillagePirates = 47,
    kTutorialPirateBossDefeated = 48,
    kTutorialTradeOffers = 49,
    kTutorialReturnToField = 50,
    kTutorialClosedVillage = 51,
    kTutorialPirate = 52,
    kTutorialGalleon = 53,
    kTutorialPirateBoss = 54,
    kTutorialAfterFirstVillage = 55,
    kTutorialLeaderboardsReminder = 56,
    kTutorialFifthVillage = 57,
    kTutorialEndOfGame = 58,
    kTutorialSpecialOffer = 59,
    kTutorialAfterSpecialOffer = 60,
    kTutorialLevelUpPopup = 61,
    kTutorialKingdomShopCastle = 62,
    kTutorialShopCastle = 63,
    kTutorialScriptedPiece = 64,
    kTutorialKingdomSpot = 65,
    kTutorialRuneSpot = 66,

    // The numbers a script may have.
    kTutorialFirst = kTutorialFirstBonusDrops,
    kTutorialLast = kTutorialRuneSpot,
};
