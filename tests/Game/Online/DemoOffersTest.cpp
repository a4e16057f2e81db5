/*
 * Walks the offers of the loaded demo pack and picks the check by mode: 4 and 10 must pass the
 * graphics check, the others except 12 and 13 must convert to a shop tab.
 */
#include "Config/InAppDefinition.h"
#include "Online/InApp.h"
#include "support/DemoPackConfig.h"

#include <gtest/gtest.h>

// The demo pack's offers as the start-up check and the shop see them.
TEST(DemoOffers, BundlesShowTheirContentsAndTheShopHasATabForEveryListedMode)
{
    testsupport::loadDemoPackConfig();
    const Config* config = Config::GetInstance();
    // Ends the test here because the loop dereferences the pointer.
    ASSERT_NE(config, nullptr);
    int discounted = 0;
    for (const auto& [id, offer] : config->GetAllInAppDefinitions())
    {
        const int mode = offer->GetMode();
        if (mode == 4 || mode == 10)
        {
            EXPECT_TRUE(InApp::CheckOfferGraphics(offer.get())) << "offer " << id;
        }
        else if (mode != 12 && mode != 13)
        {
            EXPECT_NE(InApp::ConvertInAppModeToTab(mode), 0) << "offer " << id;
        }
        if (offer->IsStoreProduct())
        {
            // A store product needs a real id, so both an empty text and "none" fail.
            EXPECT_FALSE(offer->GetProductId().empty() || offer->GetProductId() == "none") << "offer " << id;
        }
        discounted += offer->GetDiscountPercent() > 0 ? 1 : 0;
    }
    EXPECT_GT(discounted, 0) << "the special offer has something to show";
    testsupport::unloadDemoPackConfig();
}
