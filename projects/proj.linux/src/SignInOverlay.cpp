/*
 * Builds a modal sign-in question as a small scene tree: a shade the size of the window, a centred
 * panel on it, and in the panel a title, a prompt and a menu of two buttons. The text and button
 * helpers give null when a label cannot be made, and the builder then leaves that piece out. A
 * touch listener tied to the shade claims what the menu does not take. The caller gets the shade
 * and has to add it to a scene itself.
 */
#include "SignInOverlay.h"

#include "Foundation/LocalisationManager.h"

#include "director/Director.h"
#include "events/EventDispatcher.h"
#include "events/EventListenerTouchOneByOne.h"
#include "scene/LayerColor.h"
#include "scene/Menu.h"
#include "scene/MenuItemLabel.h"
#include "text/Label.h"

#include <algorithm>
#include <utility>

namespace {

const engine::Color4B kShade(0, 0, 0, 160);
const engine::Color4B kPanel(238, 238, 242, 255);
const engine::Color3B kTitleColour(20, 20, 28);
const engine::Color3B kTextColour(70, 70, 80);
const engine::Color3B kButtonColour(0, 110, 230);
const char* const kFont = "DejaVu Sans";

engine::Label* text(const char* key, float size, const engine::Color3B& colour)
{
    engine::Label* label = engine::Label::createWithSystemFont(LocalisationManager::Localised(key), kFont, size, engine::Size::ZERO,
                                                               engine::TextHAlignment::CENTER,
                                                               engine::TextVAlignment::CENTER);
    if (label != nullptr)
        label->setColor(colour);
    return label;
}

// The action is moved into the menu item and called with no test, so it must hold a callable: an
// empty std::function throws when the button is pressed.
engine::MenuItemLabel* button(const char* key, std::function<void()> action)
{
    engine::Label* label = text(key, 26, kButtonColour);
    if (label == nullptr)
        return nullptr;
    return engine::MenuItemLabel::create(label, [action = std::move(action)](engine::Ref*) { action(); });
}

} // namespace

engine::LayerColor* SignInOverlay::create(std::function<void()> accept, std::function<void()> refuse)
{
    engine::Director* director = engine::Director::getInstance();
    if (director == nullptr)
        return nullptr;
    const engine::Size window = director->getWinSize();
    engine::LayerColor* shade = engine::LayerColor::create(kShade, window.width, window.height);

    // Keeps at least 20 units free on each side: a window 800 wide gives a panel of 520 at x 140,
    // one 480 wide gives 440 at x 20.
    const float width = std::min(520.0f, window.width - 40.0f);
    const float height = 260.0f;
    engine::LayerColor* panel = engine::LayerColor::create(kPanel, width, height);
    panel->setPosition(engine::Vec2((window.width - width) / 2, (window.height - height) / 2));
    shade->addChild(panel);

    if (engine::Label* title = text("gpgs_login_h", 34, kTitleColour))
    {
        title->setPosition(engine::Vec2(width / 2, height - 50));
        panel->addChild(title);
    }
    if (engine::Label* prompt = text("gpgs_login_t", 22, kTextColour))
    {
        // The line wraps inside the panel: a long one ran past both its edges.
        prompt->setMaxLineWidth(static_cast<unsigned int>(width - 40.0f));
        prompt->setPosition(engine::Vec2(width / 2, height - 110));
        panel->addChild(prompt);
    }
    engine::MenuItemLabel* yes = button("gpgs_signin", std::move(accept));
    engine::MenuItemLabel* no = button("gs_not_now", std::move(refuse));
    engine::Menu* menu = engine::Menu::create();
    // With the menu at the panel's origin, the button positions below are panel coordinates. On a
    // 520 panel they stand at 145.6 and 374.4, equally far from the middle at 260.
    menu->setPosition(engine::Vec2::ZERO);
    if (no != nullptr)
    {
        no->setPosition(engine::Vec2(width * 0.28f, 55));
        menu->addChild(no);
    }
    if (yes != nullptr)
    {
        yes->setPosition(engine::Vec2(width * 0.72f, 55));
        menu->addChild(yes);
    }
    panel->addChild(menu);

    // The menu is above the shade in the scene, so it hears its touches first.
    auto* guard = engine::EventListenerTouchOneByOne::create();
    guard->setConsumesTouches(true);
    // Returning true claims the touch, and with consuming switched on it goes no further down to
    // the scene below.
    guard->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    director->getEventDispatcher()->addListenerForNode(guard, shade);
    return shade;
}
