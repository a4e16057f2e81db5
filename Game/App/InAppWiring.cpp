/*
 * Connects the in-app store to the profile, the config and the confirmation popup through
 * assignable hooks. Connect first makes sure a store implementation exists, then binds the hooks
 * and registers two popups. The card previewCell builds goes out as a plain node and comes back
 * through the touch hook.
 */
#include "App/InAppWiring.h"

#include "Config/Config.h"
#include "Online/InApp.h"
#include "Online/LocalStore.h"
#include "Progress/Profile.h"
#include "Shop/ConfirmationPopup.h"
#include "Shop/InAppTableBundleCell.h"
#include "Shop/InAppTableCell.h"
#include "Shop/InAppTableNonRewardCell.h"
#include "Shop/InAppTablePrivateOfferCell.h"
#include "Shop/InAppTableXPCell.h"
#include "Shop/InAppsPopup.h"
#include "Shop/SpecialOfferPopup.h"

#include "Config/InAppDefinition.h"

#include "data/FileUtils.h"

#include <memory>

namespace {

// The purchase result's card: the offer's cell without its price button.
InAppTableCell* previewCell(InAppDefinition* offer)
{
    if (offer == nullptr)
        return nullptr;
    // Most modes use this half-width card. The bundle is 739 wide, which is two halves of 366 plus
    // 7.
    const engine::Size half(366, 144);
    constexpr int kPreview = 4;
    switch (offer->GetMode())
    {
    case 3:
    case 7:
    case 8: return InAppTableNonRewardCell::create(offer, half, kPreview, 6, nullptr, 1.0f);
    case 4: return InAppTableBundleCell::create(offer, engine::Size(739, 144), kPreview, 6, nullptr, 1.0f);
    case 10: return InAppTablePrivateOfferCell::create(offer, kPreview, 6, nullptr, 1.0f);
    case 11:
    case 12: return InAppTableXPCell::create(offer, half, kPreview, 6, nullptr, 1.0f);
    case 1:
    case 2:
    case 5:
    case 6:
    case 13: return InAppTableCell::create(offer, half, kPreview, 6, nullptr, 1.0f);
    // A mode without a case, such as 0 or 9, gets no card, as a null offer does.
    default: return nullptr;
    }
}

} // namespace

void InAppWiring::Connect()
{
    // The local store is a fallback: an implementation set earlier is kept. The instance test must
    // precede the second one, which dereferences it.
    if (InApp::GetInstance() == nullptr || InApp::GetInstance()->GetImplementation() == nullptr)
        InApp::SetImplementation(std::make_unique<LocalStore>(
            LocalStore::Answering::NextFrame, engine::FileUtils::getInstance()->getWritablePath() + LocalStore::kOwnedFileName));

    // The offers on sale follow the villages the player has started.
    Profile::StartedVillagesHook() = [](const std::vector<int>& villages) {
        if (Config* config = Config::GetInstance())
            config->RebuildActiveInApps(villages);
    };
    Profile::InAppGraphicsHook() = [](const InAppDefinition* offer) { return InApp::CheckOfferGraphics(offer); };

    ConfirmationPopup::OfferContentHook() = [](InAppDefinition* offer) -> engine::Node* { return previewCell(offer); };
    // Each cell previewCell returns is an InAppTableCell, so the cast recovers it; another node or
    // null is ignored.
    ConfirmationPopup::OfferTouchHook() = [](engine::Node* card, const engine::Vec2& point) {
        if (auto* cell = dynamic_cast<InAppTableCell*>(card))
            cell->onTouchEnded(point);
    };
    InAppsPopup::Register();
    SpecialOfferPopup::Register();
}
