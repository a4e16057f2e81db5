/*
 * Prepares the view, search paths, sprite sheet and texts in that order, and takes the last two
 * and the view down again in the destructor.
 */
#include "support/board/PanelStage.h"

#include "support/DirectorView.h"

#include "Foundation/LocalisationManager.h"

#include "platform/ENEAGLView.h"
#include "platform/FileUtilsApple.h"
#include "scene/SpriteFrameCache.h"

namespace support {

PanelStage::PanelStage(const std::string& bundlePath, int widthPixels, int heightPixels)
    : mpView(openDirectorView(widthPixels, heightPixels))
{
    engine::FileUtilsApple::getInstance()->setSearchPaths({bundlePath + "/", KV2_SOURCE_DIR "/Resources/"});
    // The sheet's relative name is resolved through the search paths, so they must be set first.
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Atlases/gui.plist");
    if (LocalisationManager::GetInstance() == nullptr)
    {
        LocalisationManager::Create();
        mbOwnsStrings = true;
    }
}

PanelStage::~PanelStage()
{
    // Texts that existed before this stage belong to someone else and stay.
    if (mbOwnsStrings)
        LocalisationManager::Destroy();
    engine::SpriteFrameCache::destroyInstance();
    if (mpView != nullptr)
        mpView->release();
}

} // namespace support
