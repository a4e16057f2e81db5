/*
 * Draws the trade offers, paint and coat of arms popups in chosen states. Each screen registers
 * the creators through withPopups, prepares the port, entity or profile that the popup will show,
 * and only then asks the scene for the popup. Pages other than the one a popup opens on are
 * reached afterwards, by looking the popup up in the scene and calling its methods.
 */
#include "Gallery.h"

#include "Config/Config.h"
#include "Config/EntityDefinition.h"
#include "Config/TradePort.h"
#include "Popups/CoatOfArmsPopup.h"
#include "Popups/ColorTableCell.h"
#include "Popups/ColorTableRow.h"
#include "Popups/PaintPopup.h"
#include "Popups/TradeOffersPopup.h"
#include "Progress/Profile.h"
#include "UI/EntityGraphicalRepresentation.h"
#include "UI/KVPopupFactory.h"
#include "UI/PaintPopupData.h"
#include "UI/TradeOffersPopupData.h"

#include "extension/TableView.h"

#include <map>
#include <memory>

namespace {

void withPopups(gallery::Screen& screen)
{
    KVPopupFactory::RegisterCreators();
    TradeOffersPopup::Register();
    PaintPopup::Register();
    CoatOfArmsPopup::Register();
    screen.cleanUps.push_back([] { KVPopupFactory::ClearCreateFunctions(); });
}

} // namespace

GALLERY_SCREEN("popups", "trade offers, three offers of the first village's port")
{
    withPopups(screen);
    // The port of the first village with three slots over its first two offer groups; the
    // village holds enough for some offers only.
    auto port = std::make_shared<TradePort>(1);
    // Maps an id to the amount held, so {1, 60} means sixty of id 1. The low amounts, such as
    // three of id 2, are what leaves some offers out of reach.
    auto held = std::make_shared<std::map<int, int>>(std::map<int, int>{{1, 60}, {3, 4}, {6, 10}, {8, 30}, {2, 3}, {4, 9}});
    port->RunAction(75, 3, 0);
    port->RunAction(74, 1, 1);
    port->RunAction(74, 2, 1);
    // The offers are rolled last, once the three actions above have given the port its slots and
    // offer groups.
    port->RerollAllOffers();
    // The lambda does nothing when it runs; its captures are the point. The popup data gets raw
    // pointers, and these shared pointers keep the port and the map alive after this function
    // returns.
    screen.cleanUps.push_back([port, held] {});
    screen.scene->TryToAddPopup(TradeOffersPopup::kType, new TradeOffersPopupData(port.get(), held.get()), false);
}

GALLERY_SCREEN("popups", "trade offers, an empty port")
{
    withPopups(screen);
    auto port = std::make_shared<TradePort>(1);
    // Holds the port for the popup, which knows it only by raw pointer.
    screen.cleanUps.push_back([port] {});
    // No action or reroll has run on this port, and the null stands in place of the map of held
    // amounts.
    screen.scene->TryToAddPopup(TradeOffersPopup::kType, new TradeOffersPopupData(port.get(), nullptr), false);
}

GALLERY_SCREEN("popups", "paint, a house in its colours")
{
    withPopups(screen);
    EntityDefinition* house = Config::GetInstance()->GetEntityDefinition(3);
    screen.scene->TryToAddPopup(PaintPopup::kType,
                                new PaintPopupData(static_cast<BaseEntity*>(house), engine::Color3B(190, 70, 60),
                                                   engine::Color3B(245, 230, 200)),
                                false);
}

GALLERY_SCREEN("popups", "paint, wall page of a two-colour building with a new colour chosen")
{
    withPopups(screen);
    // The first building of the pack (by id) with both a roof and a wall to paint.
    const Config* config = Config::GetInstance();
    const EntityDefinition* building = nullptr;
    // Copied into an ordered map so that the search goes by ascending id, whatever order the
    // config's container has. The picture then keeps showing the same building as long as the pack
    // is the same.
    std::map<int, const EntityDefinition*> byId;
    for (const auto& entry : config->GetEntityDefinitions())
        byId[entry.first] = entry.second.get();
    for (const auto& [id, entity] : byId)
    {
        EntityGraphicalRepresentation* graphic = config->CreateEntityGraphicalRepresentation(entity, false);
        // An entity without a graphic is passed over, as is one with only one of the two paintable
        // parts.
        if (graphic != nullptr && graphic->HasPrimaryColorParts() && graphic->HasSecondaryColorParts())
        {
            building = entity;
            break;
        }
    }
    // A pack without such a building leaves the screen with no popup.
    if (building == nullptr)
        return;
    screen.scene->TryToAddPopup(PaintPopup::kType,
                                new PaintPopupData(const_cast<BaseEntity*>(static_cast<const BaseEntity*>(building)),
                                                   engine::Color3B(80, 120, 170), engine::Color3B(245, 230, 200)),
                                false);
    if (auto* popup = dynamic_cast<PaintPopup*>(screen.scene->GetPopupOfType(PaintPopup::kType)))
    {
        // The wall page is shown before its table is asked for, and the table and its first row
        // are both checked before use.
        popup->ShowWallPage();
        if (popup->GetWallTable() != nullptr)
            if (auto* row = dynamic_cast<ColorTableRow*>(popup->GetWallTable()->cellAtIndex(0)))
                popup->tableCellTouched(popup->GetWallTable(), row, row->mvCells[3]->getPosition() + engine::Vec2(35, 35));
    }
}

GALLERY_SCREEN("popups", "coat of arms, symbol page with two crests won")
{
    withPopups(screen);
    Profile* profile = Profile::GetInstance();
    profile->UnlockedCrests = {1, 2};
    // Crest 2 is one of the two unlocked above, so the current crest is also a won one. The
    // profile is filled in before the popup is opened.
    profile->CurrentCrest = Config::GetInstance()->GetCrestDefinition(2);
    profile->CoatLeftColor = {200, 40, 40};
    profile->CoatRightColor = {40, 80, 170};
    screen.scene->TryToAddPopup(CoatOfArmsPopup::kType, nullptr, false);
}

GALLERY_SCREEN("popups", "coat of arms, left colour page")
{
    withPopups(screen);
    Profile::GetInstance()->CoatLeftColor = {230, 190, 50};
    screen.scene->TryToAddPopup(CoatOfArmsPopup::kType, nullptr, false);
    // The popup opens on its symbol page, as the previous screen shows, so the colour page has to
    // be called up.
    if (auto* popup = dynamic_cast<CoatOfArmsPopup*>(screen.scene->GetPopupOfType(CoatOfArmsPopup::kType)))
        popup->ShowLeftColorPage();
}
