#include "BoardScene/BoardInventoryNode.h"

#include "Board/GameRuleset.h"
#include "Config/VillageDefinition.h"

BoardInventoryNode* BoardInventoryNode::create(GameRuleset* ruleset, const engine::Size& size)
{
    auto* node = new BoardInventoryNode();
    if (!node->init(nullptr, ruleset, size))
    {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

BoardInventoryNode* BoardInventoryNode::createWithVillage(VillageDefinition* village, const engine::Size& size)
{
    auto* node = new BoardInventoryNode();
    if (!node->init(village, village != nullptr ? village->GetGameRuleset() : nullptr, size))
    {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

bool BoardInventoryNode::init(VillageDefinition* village, GameRuleset* ruleset, const engine::Size& size)
{
    if (!engine::Node::init())
        return false;
    mpVillage = village;
    mpRuleset = ruleset;
    setContentSize(size);
    return true;
}

engine::Vec2 BoardInventoryNode::GetResourceCounterWorldPosition(std::int32_t) const
{
    const engine::Size& size = getContentSize();
    return convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
}
