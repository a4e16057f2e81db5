#include "PopupStage.h"

#include "Foundation/MRWEventType.h"
#include "Popups/ChooseSexPopup.h"
#include "UI/KVScene.h"

#include "platform/FileUtilsApple.h"
#include "scene/SpriteFrameCache.h"

namespace {

using ChooseSexPopupTest = PopupStage;

TEST_F(ChooseSexPopupTest, APopupWhoseInitFailsGoesWithoutAnnouncingItsEnd)
{
    recordEvents(kMRWEventPopupDestroyed);
    // Without the picture and without the engine's placeholder for it the layout cannot be made.
    engine::SpriteFrameCache::getInstance()->removeSpriteFrameByName("sex_male.png");
    testsupport::TempDir empty;
    engine::FileUtilsApple::getInstance()->setBundlePath(empty.path());
    EXPECT_EQ(ChooseSexPopup::create(_scene), nullptr);
    EXPECT_TRUE(_events.empty()) << "it never opened";
    EXPECT_EQ(_scene->GetTopPopup(), nullptr);
}

} // namespace
