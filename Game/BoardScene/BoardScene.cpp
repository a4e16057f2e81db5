// Stands in until the board scene is built: a farm board of no village that remembers no piece.
#include "BoardScene/BoardScene.h"

BoardScene::BoardScene() : KVScene(3) {}
BoardScene::~BoardScene() = default;

VillageDefinition* BoardScene::GetVillageDefinition()
{
    return nullptr;
}

std::int32_t BoardScene::GetBoardKind()
{
    return 1;
}

std::int32_t BoardScene::GetRememberedPieceId()
{
    return -1;
}

void BoardScene::ToggleAutoplay() {}

Board* BoardScene::GetBoard()
{
    return nullptr;
}
