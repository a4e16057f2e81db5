/*
 * Shows trade offers in two places: the notice over the port of a running village, and the cells
 * of the offers list. The village screen writes a save with a port, opens the scene, scrolls to
 * the port and posts the event for a new offer. The list screen needs no village: it builds four
 * cells by hand over a panel, with made-up holdings. The cells receive plain pointers to the
 * holdings and offers, so both have to outlive the function that sets them up.
 */
#include "Gallery.h"

#include "Config/Config.h"
#include "Config/TradeOfferDefinition.h"
#include "Foundation/CloudSaveManager.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/TradeOfferData.h"
#include "UI/EntityGraphicalRepresentation.h"
#include "UI/KVGUIBackground.h"
#include "UI/TradeOfferCell.h"
#include "Village/MapSlotDefinition.h"
#include "Village/VillageScene.h"

#include <map>
#include <memory>

namespace {

// The first village with its trade port up on spot 9, beside a few houses.
const char* const kPortVillage = R"({"VillageInfo": {"ID": 1, "Slots": [
    {"SlotID": 1, "BuildingHistory": [3], "Colors": [200, 60, 40, 240, 220, 160]},
    {"SlotID": 3, "BuildingHistory": [118], "Colors": [60, 110, 180, 240, 240, 230]},
    {"SlotID": 8, "BuildingHistory": [120], "Colors": [90, 90, 110, 210, 210, 220]},
    {"SlotID": 9, "BuildingHistory": [505], "Colors": [110, 70, 30, 220, 190, 140]}]}})";

// Finds a configured offer by id. An unknown id gives null, which both screens test before using
// the offer.
const TradeOfferDefinition* packOffer(int id)
{
    for (const TradeOfferDefinition* offer : Config::GetInstance()->GetTradeOffers())
        if (offer->miId == id)
            return offer;
    return nullptr;
}

} // namespace

GALLERY_SCREEN("scenes", "village, a new trade offer over the port")
{
    CloudSaveManager::GetInstance()->writeSave(VillageScene::SaveEntryName(1), kPortVillage, -1);
    auto* scene = VillageScene::create(Config::GetInstance()->GetVillageDefinition(1), 1, 1, nullptr);
    screen.show(scene);
    // The port is recognised by spot type 505, the building that the save puts on spot 9. A spot
    // without a graphic gives nothing to scroll to.
    for (const auto& spot : scene->mmSlots)
        if (spot.second->miSpotType == 505 && spot.second->mpBuildingGraphic != nullptr)
            scene->ScrollToNode(spot.second->mpBuildingGraphic);
    // Posted once the village is on show, so the scene is there to react.
    if (const TradeOfferDefinition* offer = packOffer(3))
        postEvent("New trade offer", kMRWEventNewTradeOffer, new TradeOfferData(1, offer));
    screen.settle = 1.0f;
}

GALLERY_SCREEN("popups", "trade offers list cells")
{
    // What the village holds: plenty of one, too little of another.
    auto held = std::make_shared<std::map<int, int>>(std::map<int, int>{{1, 60}, {3, 4}, {6, 10}});
    // The cells keep using the raw pointer from held.get(), so this capture keeps the map alive
    // until the clean-ups run.
    screen.cleanUps.push_back([held] {});
    // Static, because a cell is given its address and is still drawn after the function has
    // returned.
    static const TradeOfferDefinition tool(90, 1, 3600, 1, {2, 6, 10}, {3, 1010, 2});
    struct Row
    {
        const TradeOfferDefinition* offer;
        bool canBuy;
        float timeLeft;
    } rows[] = {{packOffer(1), true, 3000}, {packOffer(2), false, 40}, {packOffer(3), true, 7000}, {&tool, true, 900}};

    const float rowHeight = 105.0f;
    // This cell is never added to the scene. It only tells the real width, which can differ from
    // the 464 asked for.
    TradeOfferCell* probe = TradeOfferCell::create(engine::Size(464, rowHeight), held.get());
    const float width = probe != nullptr ? probe->getContentSize().width : 464.0f;
    const engine::Size panelSize(width + 40.0f, rowHeight * 4 + 40.0f);
    const engine::Vec2 origin((screen.width - panelSize.width) / 2, (screen.height - panelSize.height) / 2);
    if (KVGUIBackground* panel = KVGUIBackground::create(panelSize, false))
    {
        panel->setPosition(origin);
        screen.scene->addChild(panel, 40);
    }
    // The first row's lower edge, 20 below the panel's top. With a panel 4 * 105 + 40 = 460 high,
    // rows start at 335, 230, 125 and 20 above the origin.
    float y = origin.y + panelSize.height - 20.0f - rowHeight;
    for (const Row& row : rows)
    {
        TradeOfferCell* cell = TradeOfferCell::create(engine::Size(464, rowHeight), held.get());
        // Skipping comes before y is lowered, so a missing offer leaves no gap between the rows.
        if (cell == nullptr || row.offer == nullptr)
            continue;
        cell->Setup(row.offer, row.canBuy, row.timeLeft);
        cell->setPosition(origin.x + 20.0f, y);
        screen.scene->addChild(cell, 41);
        y -= rowHeight;
    }
}
