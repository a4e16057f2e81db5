#pragma once

#include "Foundation/MRWEventListener.h"

#include "scene/Layer.h"

#include <vector>

namespace SamAnim {
class SamAnimNode;
struct SamAnimTransformation;
}
class RibbonLabel;

// The banner with the kingdom's name that the land layer slides in at the bottom of the map;
// the name bends with the animated banner, and a tap on it opens the popup that renames the
// kingdom.
class KingdomLabel : public engine::Layer, public MRWEventListener
{
public:
    static constexpr int kTapSound = 1;
    static constexpr int kFontStyle = 10;

    static KingdomLabel* create();

    bool init() override;
    void update(float dt) override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    bool HandleEvent(const MRWEvent& event) override;
    void RegisterEvents() override;

    // Lays the ribbon along the banner's two halves; hides it when the banner was not drawn.
    void OnBannerDrawn(const std::vector<SamAnim::SamAnimTransformation>* drawn);
    // The same for any ribbon over a "kingdom_name.sam" banner (the shared screenshots use it).
    static void FitRibbonToBanner(RibbonLabel* ribbon, const std::vector<SamAnim::SamAnimTransformation>* drawn);

    // The banner with the name over a scene for its shared picture: {banner, ribbon} added to
    // `scene` at the top, the name laid on the unrolled banner and `frozen` set; empty (and
    // logged with `owner`) when the banner does not load. `RemoveScreenshotBanner` takes them away.
    static std::vector<engine::Node*> AddScreenshotBanner(engine::Node* scene, bool& frozen, const char* owner);
    static void RemoveScreenshotBanner(const std::vector<engine::Node*>& added);

    RibbonLabel* GetRibbon() const { return mpNameRibbon; }
    SamAnim::SamAnimNode* GetBanner() const { return mpBanner; }

protected:
    KingdomLabel() = default;

    RibbonLabel* mpNameRibbon = nullptr;    // children
    SamAnim::SamAnimNode* mpBanner = nullptr;
};
