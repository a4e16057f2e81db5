#include "Popups/BoardEntrySequence.h"

#include "Config/VillageDefinition.h"
#include "Foundation/TransitionDefferedFade.h"
#include "UI/KVPopup.h"
#include "UI/KVScene.h"
#include "UI/SceneRoutes.h"

#include "base/Log.h"
#include "director/Director.h"
#include "scene/Scene.h"

#include <utility>

namespace {

BoardEntrySequence::BoardBuilder& builder()
{
    static BoardEntrySequence::BoardBuilder instance;
    return instance;
}

} // namespace

void BoardEntrySequence::SetBoardBuilder(BoardBuilder made)
{
    builder() = std::move(made);
}

engine::Scene* BoardEntrySequence::BuildBoard(int boardKind, int entryOrigin, VillageDefinition* village)
{
    engine::Scene* board = builder() ? builder()(boardKind, entryOrigin, village)
                                     : SceneRoutes::CreateBoardScene(boardKind, entryOrigin, village);
    if (board != nullptr)
        return board;
    engine::log("BoardEntrySequence::BuildBoard: the board of kind %d could not be built; back to the village",
                boardKind);
    if (village != nullptr)
        if (KVScene* back = SceneRoutes::CreateVillageScene(village, 0, -1, nullptr))
            return back;
    return engine::Scene::create();
}

TransitionDefferedFade* BoardEntrySequence::CreateTransition(int boardKind, int entryOrigin, VillageDefinition* village)
{
    return TransitionDefferedFade::create(
        engine::Color3B(0, 0, 0), [boardKind, entryOrigin, village] { return BuildBoard(boardKind, entryOrigin, village); },
        kFadeSeconds);
}

void BoardEntrySequence::Enter(KVPopup* popup, int boardKind, VillageDefinition* village,
                               const std::function<void()>& pay)
{
    KVScene* scene = popup != nullptr ? popup->GetScene() : nullptr;
    if (scene != nullptr)
        scene->SetNotificationsAllowed(false);
    if (pay)
        pay();

    if (SceneRoutes::IsVillageScene(scene))
    {
        scene->ClosePopupOfType(popup->GetPopupType());
        SceneRoutes::LeaveVillage(scene, [boardKind, village]() -> engine::Scene* {
            return CreateTransition(boardKind, kOriginVillage, village);
        });
        return;
    }
    if (TransitionDefferedFade* fade = CreateTransition(boardKind, kOriginElsewhere, village))
        engine::Director::getInstance()->replaceScene(fade);
}
