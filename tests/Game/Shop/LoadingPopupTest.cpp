/*
 * Counts destroyed events through a listener to check that a loading popup announces its end only
 * when it had opened.
 */
#include "MetaPopupStage.h"

#include "Foundation/MRWEventListenerFunctional.h"
#include "Foundation/MRWEventType.h"
#include "Shop/LoadingPopup.h"

namespace {

using LoadingPopupTest = MetaPopupStage;

TEST_F(LoadingPopupTest, APopupWhoseInitFailsGoesWithoutAnnouncingItsEnd)
{
    int destroyed = 0;
    MRWEventListenerFunctional listener([&destroyed](MRWEventListenerFunctional*, const MRWEvent&) {
        ++destroyed;
        return false;
    });
    registerForEvent(&listener, kMRWEventPopupDestroyed);
    EXPECT_EQ(LoadingPopup::create(_scene, nullptr), nullptr);
    EXPECT_EQ(destroyed, 0) << "it never opened";

    // A popup that opened and goes still says so.
    LoadingPopup* opened = LoadingPopup::create(_scene, "Loading...", false);
    ASSERT_NE(opened, nullptr);
    _scene->RegisterOpenedPopup(opened);
    // The popup was registered but never added to the scene, so emptying the pool drops its last
    // reference and the count goes from 0 to 1.
    engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(destroyed, 1);
    unregisterFromAllEvents(&listener);
}

} // namespace
