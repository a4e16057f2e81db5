#include "Gallery.h"

#include "Config/Config.h"
#include "Config/ResourceDefinition.h"
#include "Progress/Profile.h"
#include "UI/GUIHelper.h"
#include "UI/KVPopup.h"
#include "UI/KVScale9Node.h"

#include "scene/Menu.h"

#include <algorithm>
#include <map>

namespace {

// A popup frame holding a row of the resource tiles every stock and trade popup builds from;
// it stands in until those popups' classes arrive.
class TilePopup : public KVPopup
{
public:
    static TilePopup* create(KVScene* scene)
    {
        auto* popup = new TilePopup(scene);
        if (!popup->init())
        {
            delete popup;
            return nullptr;
        }
        popup->autorelease();
        return popup;
    }
    void SetInteractive(bool) override {}

private:
    explicit TilePopup(KVScene* scene) : KVPopup(scene, 13) {}
};

} // namespace

GALLERY_SCREEN("popups", "resource tiles")
{
    TilePopup* popup = TilePopup::create(screen.scene);
    const engine::Size size(640, 300);
    popup->setContentSize(size);
    popup->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    popup->setPosition(screen.width / 2, screen.height / 2);
    KVScale9Node* frame = KVScale9Node::create("popup_01.png", "popup_02.png", "popup_03.png", size);
    frame->setAnchorPoint(engine::Vec2::ZERO);
    frame->setPosition(engine::Vec2::ZERO);
    popup->addChild(frame);

    // The first few resources by id, one of them bordered and one empty.
    std::map<int, const ResourceDefinition*> byId;
    for (const auto& [id, resource] : Config::GetInstance()->GetResourceDefinitions())
        byId[id] = resource.get();
    engine::Menu* menu = engine::Menu::create();
    menu->setPosition(engine::Vec2::ZERO);
    popup->addChild(menu);
    const engine::Size tile(105, 105);
    int index = 0;
    for (const auto& [id, resource] : byId)
    {
        if (index == 5)
            break;
        if (index != 4) // the last one not yet discovered
            Profile::GetInstance()->UnlockedResources.insert(id);
        engine::MenuItemSprite* button =
            CreateResourceTileButton(resource, index == 3 ? 0 : 12 * (index + 1), nullptr, tile, index == 1, false, false, false);
        button->setPosition(engine::Vec2(80 + 120 * index, size.height / 2));
        menu->addChild(button);
        ++index;
    }
    screen.scene->addChild(popup, KVScene::kFirstPopupZOrder);
}
