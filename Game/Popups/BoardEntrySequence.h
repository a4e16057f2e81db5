#pragma once

#include <functional>

namespace engine {
class Scene;
}

class KVPopup;
class TransitionDefferedFade;
class VillageDefinition;

// How every entry popup takes the player onto a board: banners off, the popup's own payment and
// bookkeeping, then a 0.6 s black fade whose builder makes the board scene. From a village the
// popup closes and the village leaves through its one exit (entry origin 2); from any other
// scene the running scene is replaced at once (entry origin -1). Main thread only.
class BoardEntrySequence
{
public:
    static constexpr int kFarm = 1;
    static constexpr int kMine = 2;
    static constexpr int kSea = 3;
    static constexpr int kOriginVillage = 2;
    static constexpr int kOriginElsewhere = -1;
    static constexpr float kFadeSeconds = 0.6f;
    // How long the covered screen waits for the board's pictures before building it anyway.
    static constexpr float kBoardSheetsWaitBound = 10.0f;

    // The whole sequence for `popup` (which must belong to a scene). `pay` runs after the banners
    // are off and before the scene changes; it may be empty. The coins, runes and village
    // resources it takes are given back when the board cannot be built.
    static void Enter(KVPopup* popup, int boardKind, VillageDefinition* village, const std::function<void()>& pay);

    // The fade around the builder, for callers that change the scene themselves; `giveBack` runs
    // when the board cannot be built.
    static TransitionDefferedFade* CreateTransition(int boardKind, int entryOrigin, VillageDefinition* village,
                                                    std::function<void()> giveBack = nullptr);
    // What the fade's builder makes: the board scene of SceneRoutes. A board that cannot be built
    // runs `giveBack` and sends the player back to the village (or to an empty scene without one)
    // instead of stopping the game.
    static engine::Scene* BuildBoard(int boardKind, int entryOrigin, VillageDefinition* village,
                                     const std::function<void()>& giveBack = nullptr);
};
