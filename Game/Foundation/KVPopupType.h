#pragma once

// The popup types, one per popup a scene can open, numbered as saves, queues and logs number them.
using KVPopupType = int;
enum : KVPopupType
{
    KVPopupTypeShop = 1,
    KVPopupTypeReserved = 2,  // no popup carries it
    KVPopupTypeEnterField = 3,
    KVPopupTypeEnterCave = 4,
    KVPopupTypeEnterMine = 5,
    KVPopupTypeLevelUp = 6,
    KVPopupTypeBoardFinished = 7,
    KVPopupTypeEnterSea = 8,
    KVPopupTypeEnterSeaResourceLoad = 9,  // the cargo of one ship slot, over the sea entry
    KVPopupTypeInApps = 10,  // the in-app shop
    KVPopupTypeEndOfVillage = 11,
    KVPopupTypePaint = 12,
    KVPopupTypeEnterKingdomName = 13,
    KVPopupTypeEnterVillageName = 14,
    KVPopupTypeChoosePuzzle = 15,
    KVPopupTypePuzzleDiscovery = 16,
    KVPopupTypeAlmanac = 17,  // the player's book
    KVPopupTypeFriendAlmanac = 18,  // the book of another player's record
    KVPopupTypeChestOpened = 19,
    KVPopupTypeConfirmation = 20,
    KVPopupTypeInAppConfirmation = 21,
    KVPopupTypePassBarrierConfirmation = 22,
    KVPopupTypeCoatOfArms = 23,
    KVPopupTypeOptions = 24,
    KVPopupTypeCaravan = 25,
    KVPopupTypeTutorial1Message = 26,
    KVPopupTypeBarrierMessage = 27,
    KVPopupTypeTutorial2Message = 28,
    KVPopupTypePortal = 29,
    KVPopupTypeLoading = 30,
    KVPopupTypeLeaderboard = 31,
    KVPopupTypeChooseSex = 32,
    KVPopupTypeChooseNewRoyalQuest = 33,
    KVPopupTypeLoginToFacebook = 34,
    KVPopupTypeLoginToPlayGames = 35,
    KVPopupTypeChallengeSummary = 36,
    KVPopupTypeBoosterBought = 37,
    KVPopupTypeSpecialOffer = 38,
    KVPopupTypeRateGame = 39,
    KVPopupTypeTutorial4Message = 40,
    KVPopupTypeTutorial3Message = 41,
    KVPopupTypeShare = 42,
    KVPopupTypeUpdateMessage = 43,
    KVPopupTypeSharedContentConfirmation = 44,  // carried by the consent a share request opens first
    KVPopupTypeCloudOffMessage = 45,
    KVPopupTypeWhatsNew = 46,
    KVPopupTypeTradeOffers = 47,
    KVPopupTypeDailyReward = 48,
    KVPopupTypeInviteConfirmation = 49,
    KVPopupTypeStartEndGame = 50,
    KVPopupTypeGPGCloudWarning = 51,
    KVPopupTypeCloudLoginMessage = 52,
    KVPopupTypeTerms = 53,
    KVPopupTypeMessageFromDevs = 54,
};

constexpr KVPopupType kFirstPopupType = KVPopupTypeShop;
constexpr KVPopupType kLastPopupType = KVPopupTypeMessageFromDevs;
