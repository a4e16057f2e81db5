#pragma once

#include <cstdint>
#include <functional>

namespace engine {
class Scene;
}

class GameRuleset;
class VillageDefinition;

// Where the main menu meets the loading stages, the scenes it starts and the games service.
// Unset functions read as: no stage to run (a stage with `done` calls it at once), no social
// service, no games service, and the game's own scenes (board, village, kingdom map).
struct MainMenuSceneHooks
{
    std::function<void(std::function<void()> done)> initializeSave;
    std::function<void(std::function<void()> done)> initializeTerms;
    std::function<void()> initializeSocial;
    // While held, the games service's sign-in view waits instead of covering the menu.
    std::function<void(bool held)> holdSignInView;
    std::function<void()> initializeDynamicConfig;
    std::function<void()> initializeNotifications;
    // Once: later calls find the atlases loaded and do nothing.
    std::function<void()> loadAdditionalAtlases;
    // Starts decoding the game scenes' sheets while the clouds cover the menu; the transition
    // builds the next scene once the second answers true. `boardBackgrounds` is false when the
    // next scene is a village, which draws none of them.
    std::function<void(bool boardBackgrounds)> requestAdditionalAtlases;
    std::function<bool()> areAdditionalAtlasesReady;

    std::function<bool()> isAnySocialServiceAvailable;
    std::function<bool()> isPlayGamesAvailable;
    std::function<bool()> isLoggedInToPlayGames;
    std::function<void()> showLeaderboards;

    std::function<engine::Scene*(std::int32_t boardKind, std::int32_t origin, GameRuleset* ruleset, std::int32_t last)>
        createBoardWithRuleset;
    std::function<engine::Scene*(std::int32_t boardKind, std::int32_t origin, VillageDefinition* village,
                                 std::int32_t last)>
        createBoard;
    std::function<engine::Scene*(VillageDefinition* village, std::int32_t first, std::int32_t second,
                                 GameRuleset* ruleset)>
        createVillage;
    std::function<engine::Scene*()> createKingdom;
};
