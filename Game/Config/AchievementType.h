#pragma once

#include <cstdint>

// The counters that achievements and badges listen to, numbered as the definitions' table, the
// saves and the game service's ids number them. In brackets: what an update's sub-type names.
using AchievementType = std::int32_t;
enum : AchievementType
{
    kAchievementVillageFinished = 1000,  // (village)
    kAchievementReturnsToGame = 1001,  // nothing sends the event that counts it
    kAchievementVillagesFinished = 1002,
    kAchievementGenericChallengesCompleted = 1003,
    kAchievementStoryChallengesCompleted = 1004,
    kAchievementToolsUsed = 1005,
    kAchievementToolsUsedInVillage = 1006,  // restarts at 0 once a village is finished
    kAchievementSameToolUsed = 1007,  // (tool)
    kAchievementToolsUnlocked = 1008,  // (board kind)
    kAchievementPiecesOfKindCollected = 1009,  // (piece)
    kAchievementPiecesOfKindCollectedOnBoard = 1010,  // (piece), restarts at 0 on each board
    kAchievementPiecesOfGroupCollected = 1011,  // (piece group)
    kAchievementPiecesCollectedOnBoard = 1012,  // restarts at 0 on each board
    kAchievementPiecesOfClassCollectedOnBoard = 1013,  // (piece class), restarts at 0 on each board
    kAchievementPiecesCollected = 1014,
    kAchievementPieceOfKindDiscovered = 1015,  // (piece)
    kAchievementPiecesOfGroupDiscovered = 1016,  // (piece group)
    kAchievementResourceStored = 1017,  // (resource)
    kAchievementPiecesOfKindInChain = 1018,  // (piece), restarts at 0 after each chain
    kAchievementGoldEarned = 1019,
    kAchievementRunesEarned = 1020,
    kAchievementRunesFromTaxes = 1021,
    kAchievementObstaclesCleared = 1022,  // (the obstacle's piece)
    kAchievementBuildingsBuilt = 1023,
    kAchievementBuildingsOfKindBuilt = 1024,  // (building)
    kAchievementBuildingsBuiltInVillage = 1025,  // restarts at 0 on each visit of a village
    kAchievementWorkersBought = 1026,
    kAchievementDaysPlayed = 1027,  // nothing counts it
    kAchievementResearchFinished = 1028,
    kAchievementToolsUsedOnBoardKind = 1029,  // (board mode)
    kAchievementMineTierReached = 1030,  // (tier)
    kAchievementMineEnteredWithAllFood = 1031,
    kAchievementMineStartMoves = 1032,
    kAchievementFarmYearLength = 1033,
    kAchievementSeaShipMoves = 1034,
    kAchievementSeaIslandMoves = 1035,
    kAchievementChainDistance = 1036,  // in hundreds
    kAchievementSameCollectionCompleted = 1037,  // (collection)
    kAchievementCollectionsCompleted = 1038,
    kAchievementCollectionsOfGroupCompleted = 1039,  // (collection group)
    kAchievementPresentsSent = 1040,  // nothing counts it
    kAchievementExperienceOnBoard = 1041,  // restarts at 0 on each board
    kAchievementExperience = 1042,
    kAchievementExperienceOnBoardOfKind = 1043,  // (board mode), restarts at 0 on each board
    kAchievementLevel = 1044,
    kAchievementBoardsPlayed = 1045,  // (board mode)
    kAchievementBoardsPlayedInVillage = 1046,  // (board mode), restarts at 0 on each visit of a village
    kAchievementMoves = 1047,  // (board mode)
    kAchievementFreeToolsUnlocked = 1048,
    kAchievementPiecesOfFamilyCollected = 1049,  // (piece family)
    kAchievementPiecesDiscovered = 1050,
    kAchievementResourcesGathered = 1051,
    kAchievementExperienceBonus = 1052,  // in hundredths
    kAchievementInfluence = 1053,
    kAchievementRoyalQuestsFinished = 1054,  // the table's definitions of it are left out
    kAchievementCarryingPiecesCollected = 1055,
    kAchievementWavesRidden = 1056,
    kAchievementPiratesOfKindDefeated = 1057,  // (the pirate's piece)
    kAchievementPiecesOfKindCollectedWithIslands = 1058,  // (piece), the sea's island chains too
    kAchievementTradeOffersAccepted = 1059,
    kAchievementUniqueToolsGathered = 1060,
    kAchievementPiratesDefeated = 1061,
    kAchievementTradeOffersOfKindAccepted = 1062,  // (the offer's first value)
    kAchievementAchievementsCompleted = 1063,  // (category)
    kAchievementCastlePartsBuilt = 1064,
};
