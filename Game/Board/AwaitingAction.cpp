/*
 * Turns a tool's effect record into the matching piece-picking action and gives those actions
 * their shared helpers. Create chooses the subclass by the record's kind, IsTargetAllowed joins
 * the subclass's two checks, and ShowToolIcon reaches the scene through the board's parent.
 */
#include "Board/AwaitingAction.h"

#include "Board/Board.h"
#include "Board/BoardSceneInterface.h"
#include "Board/CollectPuzzlesFromGroupAwaitingAction.h"
#include "Board/CollectPuzzlesFromGroupIn3x3AwaitingAction.h"
#include "Board/CollectPuzzlesInTriangleAwaitingAction.h"
#include "Board/SwitchPuzzlesAwaitingAction.h"
#include "Config/EntityDefinition.h"
#include "Foundation/AudioManager.h"

#include "scene/Sprite.h"

namespace {

constexpr int kToolPickSound = 145;

} // namespace

AwaitingAction* AwaitingAction::Create(const EntityEffect* toolAction)
{
    if (toolAction == nullptr)
        return nullptr;
    // The result is a plain heap object that the receiver must delete. A kind outside these four,
    // 45 for example, gives null, so the result has to be tested.
    switch (toolAction->miKind)
    {
    case 44:
        return new CollectPuzzlesFromGroupAwaitingAction(toolAction);
    case 60:
        return new SwitchPuzzlesAwaitingAction(toolAction);
    case 61:
        return new CollectPuzzlesFromGroupIn3x3AwaitingAction(toolAction);
    case 62:
        return new CollectPuzzlesInTriangleAwaitingAction(toolAction);
    default:
        return nullptr;
    }
}

bool AwaitingAction::IsTargetAllowed(const AwaitingAction* action, Board* board, Puzzle* piece,
                                     const std::vector<Puzzle*>& selectedPuzzles)
{
    return action->IsSelectableWith(piece, selectedPuzzles) && action->IsValidTarget(board, piece);
}

float AwaitingAction::GetParameter() const
{
    return mpToolAction != nullptr ? mpToolAction->mfParameter1 : 0.0f;
}

void AwaitingAction::ShowToolIcon(Board* board, Puzzle* piece)
{
    // Works only while the board is a direct child of the scene; otherwise neither icon nor sound
    // comes.
    auto* scene = board != nullptr ? dynamic_cast<BoardSceneInterface*>(board->getParent()) : nullptr;
    if (scene == nullptr)
        return;
    if (engine::Sprite* icon = engine::Sprite::createWithSpriteFrameName(scene->GetCurrentToolIconName() + ".png"))
    {
        icon->setScale(0.5f);
        board->ShowToolIconAtPuzzle(piece, icon);
    }
    // Outside the icon's block, so a missing picture still gives the sound.
    if (AudioManager* audio = AudioManager::GetInstance())
        audio->PlaySound(kToolPickSound, false, 0.0f, 1.0f);
}
