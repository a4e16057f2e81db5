/*
 * Drives the rating prompt through a scene: a closing level-up popup raises it when the due hook
 * agrees, its buttons change flags on the profile, and a missing rating offer keeps it away. The
 * first two tests set the profile flags they depend on before acting, because the profile is a
 * singleton.
 */
#include "MetaPopupStage.h"

#include "Config/InAppDefinition.h"

using engine::Vec2;

namespace {

// The level-up popup as far as the scene tells it from others: its type.
class LevelUpStandIn : public KVPopup
{
public:
    explicit LevelUpStandIn(KVScene* scene) : KVPopup(scene, 6) {}
    void SetInteractive(bool) override {}
};

class RateGamePopupTest : public MetaPopupStage
{
protected:
    void TearDown() override
    {
        // The hooks are static and outlive the test, so the due check a test installed is dropped
        // before the base tears the stage down.
        KVScene::ResetHooks();
        MetaPopupStage::TearDown();
    }
    static Profile& player() { return *Profile::GetInstance(); }
};

TEST_F(RateGamePopupTest, ALevelUpClosingWhileTheRatingIsDueAsksForIt)
{
    KVSceneHooks hooks;
    hooks.isRateGameDue = [] { return player().ShowRateGamePopup && player().mbRateGameDue; };
    KVScene::SetHooks(hooks);
    player().ShowRateGamePopup = true;
    player().mbRateGameDue = true;
    player().RateGameReminderCount = 0;

    LevelUpStandIn levelUp(_scene);
    levelUp.mbRegisteredInScene = false;
    _scene->OnPopupWillHide(&levelUp);
    RateGamePopup* popup = opened<RateGamePopup>();
    ASSERT_NE(popup, nullptr);
    runFor(0.5f);
    EXPECT_TRUE(drawnAt(worldCentre(popup)));
    EXPECT_FALSE(player().mbRateGameDue) << "not twice in one period";
    EXPECT_EQ(player().RateGameReminderCount, 1);
    ASSERT_NE(popup->GetRateOffer(), nullptr);
    EXPECT_EQ(popup->GetRateOffer()->GetMode(), 7);
    EXPECT_GE(popup->getContentSize().height, 360.0f);

    // Rating ends the prompts and takes the free offer at once.
    KVButton* rate = button(popup->GetMenu(), 1);
    ASSERT_NE(rate, nullptr);
    tapAt(worldCentre(rate));
    runFor(0.5f);
    EXPECT_EQ(opened<RateGamePopup>(), nullptr);
    EXPECT_FALSE(player().ShowRateGamePopup);
    EXPECT_TRUE(player().InAppOneTimeOffers[2]) << "the rating offer is taken";
}

TEST_F(RateGamePopupTest, ClosingAsksAgainLaterAndTheThirdShowingStopsUnlessClosed)
{
    for (int showing = 1; showing <= 3; ++showing)
    {
        SCOPED_TRACE(showing);
        player().ShowRateGamePopup = true;
        RateGamePopup* popup = RateGamePopup::create(_scene);
        ASSERT_NE(popup, nullptr);
        // Creating the popup counts the showing and turns the prompt off at the third: the flag
        // set above reads true, true, then false. CloseCallback sets it again.
        EXPECT_EQ(player().ShowRateGamePopup, showing < 3);
        popup->CloseCallback();
        EXPECT_TRUE(player().ShowRateGamePopup) << "closing keeps the prompt";
    }
    EXPECT_EQ(player().RateGameReminderCount, 3);
}

TEST_F(RateGamePopupTest, WithoutARatingOfferThereIsNoPopup)
{
    InAppDefinition* offer = RateGamePopup::FindRateOffer();
    ASSERT_NE(offer, nullptr) << "the demo pack sells the rating";
    // The offer is edited in place, so its mode goes back to 7 at the end.
    offer->miMode = 3;
    EXPECT_EQ(RateGamePopup::FindRateOffer(), nullptr);
    EXPECT_FALSE(_scene->TryToAddPopup(RateGamePopup::kType, nullptr, false));
    EXPECT_EQ(opened<RateGamePopup>(), nullptr);
    offer->miMode = 7;
}

} // namespace
