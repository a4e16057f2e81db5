/*
 * Supplies the herald's text for four notification types, plays a sound when the herald is shown
 * and turns a tap on it into leaving the village. CreateContent() picks one line or two by meType;
 * miValue matters there just for the two-line types, which pass it to the village name hook.
 * Leaving goes through hooks shared with the base class.
 */
#include "UI/TaxesNotification.h"

#include "Foundation/LocalisationManager.h"
#include "Foundation/SoundPlayHook.h"
#include "UI/KVScene.h"

#include "director/Director.h"
#include "text/Label.h"

#include <algorithm>

TaxesNotification* TaxesNotification::create(NotificationType type)
{
    // Types 1012 and 1006 don't read the value in CreateContent(), so -1 does for them.
    return create(type, -1);
}

TaxesNotification* TaxesNotification::create(NotificationType type, std::int32_t value)
{
    auto* banner = new TaxesNotification(type, value);
    if (!banner->initHerald())
    {
        delete banner;
        return nullptr;
    }
    banner->autorelease();
    return banner;
}

engine::Node* TaxesNotification::CreateContent()
{
    engine::Node* node = engine::Node::create();
    node->setCascadeOpacityEnabled(true);
    if (meType == 1012 || meType == 1006)
    {
        engine::Label* label = CreateMessageLabel(Localised(meType == 1012 ? "herold_taxes_all" : "herold_runes"), 235);
        if (label == nullptr)
            return node;
        const engine::Size size = label->getContentSize();
        label->setPosition(size.width * 0.5f, size.height * 0.5f);
        node->addChild(label);
        node->setContentSize(size);
    }
    else if (meType == 1005 || meType == 1008)
    {
        const HeroldNotificationHooks& hooks = GetHooks();
        engine::Label* upper = CreateMessageLabel(hooks.getVillageName ? hooks.getVillageName(miValue) : std::string(), 235);
        engine::Label* lower = CreateMessageLabel(Localised(meType == 1005 ? "herold_taxes" : "herold_help"), 235);
        if (upper == nullptr || lower == nullptr)
            return node;
        const engine::Size a = upper->getContentSize();
        const engine::Size b = lower->getContentSize();
        const float width = std::max(a.width, b.width);
        // The lines stack upwards from 0, each centred on the wider one. With heights of 20 above
        // and 30 below, the centres are at 40 and 15 and the node is 50 high.
        lower->setPosition(width * 0.5f, b.height * 0.5f);
        upper->setPosition(width * 0.5f, b.height + a.height * 0.5f);
        node->addChild(upper);
        node->addChild(lower);
        node->setContentSize(engine::Size(width, a.height + b.height));
    }
    return node;
}

void TaxesNotification::Show(KVScene* scene)
{
    HeroldNotification::Show(scene);
    SoundPlayHook::PlaySound(kShowSound, false, 0.0f, 1.0f);
}

void TaxesNotification::onTouchEnded(engine::Touch* touch, engine::Event* event)
{
    // Touches outside keep the base behaviour; those inside are handled here alone.
    if (!IsTouchInside(touch))
    {
        HeroldNotification::onTouchEnded(touch, event);
        return;
    }
    auto* scene = dynamic_cast<KVScene*>(engine::Director::getInstance()->getRunningScene());
    if (scene == nullptr || scene->GetSceneType() != 2)
        return;
    const HeroldNotificationHooks& hooks = GetHooks();
    if (!hooks.leaveVillage)
        return;
    std::function<engine::Scene*()> creator;
    // Type 1005 passes an empty creator on, as do the other types when the hook is unset.
    if (meType != 1005 && hooks.kingdomZoomOutCreator)
        creator = hooks.kingdomZoomOutCreator();
    hooks.leaveVillage(scene, creator);
}
