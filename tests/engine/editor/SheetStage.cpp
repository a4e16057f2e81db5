/*
 * Opens an offscreen director view for a test, points the file utilities at the test's temporary
 * bundle, and undoes both afterwards. The caches, the director and the bundle path are
 * process-wide, so whatever a test leaves there would reach the next one. It also writes minimal
 * sprite sheets for the tests to load.
 */
#include "SheetStage.h"

#include "base/AutoreleasePool.h"
#include "base/AutoreleasePoolManager.h"
#include "director/Director.h"
#include "platform/ENEAGLView.h"
#include "platform/FileUtilsApple.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramStateCache.h"
#include "renderer/GLStateCache.h"
#include "scene/SpriteFrameCache.h"
#include "support/DirectorView.h"

#include "support/PngFile.h"

#include <vector>

using namespace engine;

void SheetStage::SetUp()
{
    GL::invalidateStateCache();
    _view = support::openDirectorView(_viewSizePixels, _viewSizePixels);
    ASSERT_NE(_view, nullptr);
    FileUtilsApple::getInstance()->setBundlePath(_bundle.path());
}

void SheetStage::TearDown()
{
    // Drops autoreleased objects first, while the caches and the director they may refer to still
    // exist.
    AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    SpriteFrameCache::destroyInstance();
    GLProgramStateCache::destroyInstance();
    GLProgramCache::destroyInstance();
    if (Director* director = Director::getInstance())
        director->purgeDirector();
    // The cached GL state describes the context of this view, so it is forgotten here as well as
    // before the next view opens.
    GL::invalidateStateCache();
    safeRelease(_view);
    FileUtilsApple::getInstance()->setBundlePath({});
}

void SheetStage::writeSheet(const std::string& stem, const std::vector<std::string>& frames) const
{
    std::string plist = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                        "<key>frames</key><dict>";
    // Frames differ in name alone: each covers the rectangle {{0,0},{8,8}}, unrotated and with no
    // offset. An empty list gives a valid plist with no frames.
    for (const std::string& frame : frames)
        plist += "<key>" + frame + "</key><dict><key>frame</key><string>{{0,0},{8,8}}</string>"
                 "<key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
                 "<key>sourceColorRect</key><string>{{0,0},{8,8}}</string>"
                 "<key>sourceSize</key><string>{8,8}</string></dict>";
    plist += "</dict><key>metadata</key><dict><key>format</key><integer>2</integer></dict>"
             "</dict></plist>\n";
    _bundle.write(stem + ".plist", plist);

    // An 8 x 8 opaque red picture.
    const std::string image = _bundle.file(stem + ".png");
    ASSERT_TRUE(testsupport::writePngFile(image, 8, 8, testsupport::solidPixels(8, 8, 255, 0, 0))) << image;
}
