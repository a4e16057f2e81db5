/*
 * Shares a picture from the documents directory through the platform's compose sheet. The name is
 * checked first, then the file, and only then is the sheet filled and shown through the borrowed
 * layer, which must outlive the call.
 */
#include "Online/TwitterIOS.h"

#include "Foundation/LocalisationManager.h"
#include "Online/ShareSheetLayer.h"

#include "base/Log.h"
#include "data/FileUtils.h"

#include <fstream>
#include <utility>

namespace {

// Only a name inside the documents directory, never a way out of it.
bool isPlainFileName(const std::string& name)
{
    // "photo.png" passes; "a/photo.png" and ".." do not, so the path joined later stays directly
    // inside the directory.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

} // namespace

ShareSheetLayer* TwitterIOS::spLayer = nullptr;

bool TwitterIOS::HasComposeSheet()
{
    return spLayer != nullptr && spLayer->canComposeFor(kService);
}

void TwitterIOS::sharePhoto(const std::string& fileName, std::function<void(bool)> completion)
{
    if (!HasComposeSheet())
    {
        engine::log("TwitterIOS::sharePhoto: the platform has no compose sheet for the network; nothing shared");
        return;
    }
    // Calling an empty std::function throws, so the wrapper lets callers pass no completion.
    const auto finish = [completion](bool done) {
        if (completion)
            completion(done);
    };
    if (!isPlainFileName(fileName))
    {
        engine::log("TwitterIOS::sharePhoto: '%s' is not a file of the documents directory", fileName.c_str());
        finish(false);
        return;
    }
    const std::string path = engine::FileUtils::getInstance()->getWritablePath() + fileName;
    // The stream is opened only to test that the file can be read, and closes again at once.
    if (!std::ifstream(path, std::ios::binary))
    {
        engine::log("TwitterIOS::sharePhoto: %s cannot be read; nothing shared", path.c_str());
        finish(false);
        return;
    }
    ShareSheetLayer::ComposeSheet sheet;
    sheet.service = kService;
    sheet.initialText = LocalisationManager::Localised(fileName);
    sheet.imagePath = path;
    if (!spLayer->presentComposeSheet(sheet, finish))
        engine::log("TwitterIOS::sharePhoto: the compose sheet could not be shown; nothing shared");
}
