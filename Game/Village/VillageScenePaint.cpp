/*
 * Repaints the building on a spot. The new colours go into the spot at once and an animation in
 * the same colours plays over the building; 1.5 seconds later the building itself is tinted and
 * the scene saved. The delayed step also runs when the animation cannot be loaded.
 */
#include "Village/VillageScene.h"

#include "Foundation/SamAnimNode.h"
#include "Foundation/SoundPlayHook.h"
#include "UI/EntityGraphicalRepresentation.h"
#include "Village/MapSlotDefinition.h"

#include "actions/CallFunc.h"
#include "actions/DelayTime.h"
#include "actions/Sequence.h"
#include "base/Log.h"
#include "data/FileUtils.h"

#include <algorithm>

namespace {

constexpr int kSoundPaint = 74;
constexpr float kRecolourDelay = 1.5f;

// Red goes into the lowest byte: 255, 128, 0 becomes 0x0080FF.
std::uint32_t bgr(const engine::Color3B& colour)
{
    return static_cast<std::uint32_t>(colour.r) | (static_cast<std::uint32_t>(colour.g) << 8) |
           (static_cast<std::uint32_t>(colour.b) << 16);
}

} // namespace

void VillageScene::Paint(MapSlotDefinition* slot, engine::Color3B first, engine::Color3B second)
{
    if (slot == nullptr)
        return;
    slot->mFirstColor = first;
    slot->mSecondColor = second;
    SoundPlayHook::PlaySound(kSoundPaint, false, 0.0f, 1.0f);

    EntityGraphicalRepresentation* graphic = slot->mpBuildingGraphic;
    const std::string path = engine::FileUtils::getInstance()->fullPathForFilename("Animations/paint_animation.sam");
    SamAnim::SamAnimNode* animation = path.empty() || mpMapNode == nullptr ? nullptr : SamAnim::SamAnimNode::Create(path);
    if (animation == nullptr)
    {
        engine::log("VillageScene: the paint animation is missing");
    }
    else
    {
        const engine::Vec2 ground = graphic != nullptr ? graphic->GetGroundOffset() : engine::Vec2::ZERO;
        const float depthOffset = graphic != nullptr ? static_cast<float>(graphic->GetDepthOffset()) : 0.0f;
        animation->setPosition(slot->mPosition + ground);
        // LoadSlot orders a building by its depth offset minus y. With y 200, ground offset -20
        // and depth offset 30 the candidates are -180 and -170; the larger plus 1 gives -169, one
        // above the building's -170.
        const float depth = std::max(-slot->mPosition.y - ground.y, depthOffset - slot->mPosition.y);
        mpMapNode->addChild(animation, static_cast<int>(depth) + 1);
        const bool primary = graphic != nullptr && graphic->HasPrimaryColorParts();
        const bool secondary = graphic != nullptr && graphic->HasSecondaryColorParts();
        // A building with only one kind of coloured part gets that part's colour in both places of
        // the animation.
        animation->SetColor(bgr(primary ? first : second));
        animation->SetBlueKeyColor(bgr(secondary ? second : first));
        animation->PlaySectionOnceAndRemove("01");
    }
    // The spot is captured by pointer and must still exist when the delay ends.
    runAction(engine::Sequence::create(engine::DelayTime::create(kRecolourDelay), engine::CallFunc::create([this, slot] {
                                           ApplySlotColors(slot);
                                           SaveVillageScene();
                                       })));
}
