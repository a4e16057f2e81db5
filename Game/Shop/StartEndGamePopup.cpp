/*
 * Lays out a fixed-size story panel as a column built from the bottom up: button, castle picture,
 * text, heading. Each piece is placed from the top edge of the one below, so a piece must have its
 * final size and position before the next is placed. The continue button closes the popup, and the
 * column's labels and optional pictures come from small helpers that keep the layout working when
 * a picture is absent.
 */
#include "Shop/StartEndGamePopup.h"

#include "Foundation/LocalisationManager.h"
#include "UI/KVButton.h"
#include "UI/KVPopupFactory.h"
#include "UI/KVScale9Node.h"

#include "scene/Menu.h"
#include "scene/Sprite.h"
#include "text/Label.h"

#include <any>

using engine::Vec2;

namespace {

const engine::Color3B kTextColour(97, 62, 34);
// 500 - 70 gives lines of at most 430 units, which leaves 35 free on each side of a centred label.
constexpr unsigned int kLineWidth = static_cast<unsigned int>(StartEndGamePopup::kWidth) - 70;

engine::Label* makeLabel(const char* key, int style)
{
    engine::Label* label = LocalisationManager::MakeLabel(LocalisationManager::Localised(key), style,
                                                          engine::TextHAlignment::CENTER, kLineWidth);
    label->setColor(kTextColour);
    // The bottom-centre anchor makes the label's y its lower edge, which topOf depends on.
    label->setAnchorPoint(Vec2(0.5f, 0.0f));
    return label;
}

// Right only for an unscaled node anchored at its bottom: y is then the lower edge and y plus
// height the upper one. With a centred anchor the result would be half a height too high.
float topOf(const engine::Node* node)
{
    return node->getPositionY() + node->getContentSize().height;
}

// A picture the pack may lack: an empty node of no size keeps the column in place.
engine::Node* picture(const char* name)
{
    if (engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(name))
        return sprite;
    return engine::Node::create();
}

} // namespace

void StartEndGamePopup::Register()
{
    KVPopupFactory::SetCreateFunction("StartEndGamePopup::create", [](const KVPopupFactory::Arguments& arguments) -> KVPopup* {
        // The factory must be given the scene as an exact KVScene*; any_cast throws on another
        // type.
        return create(std::any_cast<KVScene*>(arguments.at(0)));
    });
}

StartEndGamePopup* StartEndGamePopup::create(KVScene* scene)
{
    auto* popup = new StartEndGamePopup(scene);
    return Created(popup, popup->init());
}

bool StartEndGamePopup::init()
{
    if (!KVPopup::init())
        return false;
    const engine::Size size(kWidth, kHeight);
    setContentSize(size);

    KVScale9Node* frame = KVScale9Node::createWithSixPieces("castle_popup_01.png", "castle_popup_09.png",
                                                           "castle_popup_03.png", "castle_popup_02.png",
                                                           "castle_popup_08.png", "castle_popup_04.png", size);
    // Frame and button are required, and init fails without them; the pictures further down are
    // optional.
    if (frame == nullptr)
        return false;
    frame->setAnchorPoint(Vec2(0.0f, 0.0f));
    frame->setPosition(Vec2(0.0f, 0.0f));
    addChild(frame);

    mpMenu = engine::Menu::create();
    mpMenu->setAnchorPoint(Vec2(0.5f, 0.5f));
    mpMenu->setPosition(Vec2(0.0f, 0.0f));
    addChild(mpMenu);
    KVButton* button = KVButton::create(2, "", LocalisationManager::Localised("kv_continue"),
                                        [this](engine::Ref*) { ClosePopup(); }, 0.0f);
    if (button == nullptr)
        return false;
    button->setAnchorPoint(Vec2(0.5f, 0.0f));
    button->setPosition(Vec2(kWidth / 2, 30.0f));
    mpMenu->addChild(button);
    // Start of the column. If the button is 60 high its top is at 90, the castle stands at 98, and
    // with a castle 200 high the text starts at 306.
    const float buttonTop = topOf(button);

    engine::Node* castle = picture("castle_popup_07.png");
    castle->setAnchorPoint(Vec2(0.5f, 0.0f));
    castle->setPosition(Vec2(kWidth / 2, buttonTop + 8));
    addChild(castle);

    engine::Node* corner = picture("castle_popup_06.png");
    corner->setAnchorPoint(Vec2(1.0f, 0.0f));
    // Anchored at its lower right corner, so the picture touches the right edge whatever its
    // width.
    corner->setPosition(Vec2(kWidth, buttonTop));
    addChild(corner);

    engine::Node* side = picture("castle_popup_05.png");
    side->setAnchorPoint(Vec2(0.0f, 0.5f));
    // Anchored at the middle of its left side, with its centre at 570 / 2 + 40 = 325.
    side->setPosition(Vec2(0.0f, kHeight / 2 + 40));
    addChild(side);

    mpText = makeLabel("castle_popup_t", 0);
    mpText->setPosition(Vec2(kWidth / 2, topOf(castle) + 8));
    addChild(mpText);

    mpHeading = makeLabel("castle_popup_h", 7);
    // The text wraps, so its height depends on the translation; a longer text pushes the heading
    // up.
    mpHeading->setPosition(Vec2(kWidth / 2, topOf(mpText) + 16));
    addChild(mpHeading);
    return true;
}

void StartEndGamePopup::SetInteractive(bool interactive)
{
    SetTouchBlocking(interactive, 0);
    if (mpMenu != nullptr)
        mpMenu->setEnabled(interactive);
}
