/*
 * Passes a picture from the documents directory to another application through the platform's
 * document sheet. It checks the name, renames the file, looks up a localised caption and gives
 * both to the static layer. Each failure ends in a log line and an early return, so the caller is
 * not told.
 */
#include "Online/InstagramIOS.h"

#include "Foundation/LocalisationManager.h"
#include "Online/ShareSheetLayer.h"

#include "base/Log.h"
#include "data/FileUtils.h"

#include <cstdio>

namespace {

const char* const kUnsupportedFile = "Instagram sharing doesn't support any other files than .jpg and .png!";

} // namespace

ShareSheetLayer* InstagramIOS::spLayer = nullptr;

bool InstagramIOS::isInstagramInstalled()
{
    return spLayer != nullptr && spLayer->canOpenURL(kAppAddress);
}

void InstagramIOS::sharePhoto(const std::string& fileName, std::function<void(bool)>)
{
    if (fileName.size() < 4)
    {
        engine::log("%s", kUnsupportedFile);
        return;
    }
    // ".png" is looked for first, ".jpg" only when that is absent; the match is case-sensitive.
    std::size_t end = fileName.find(".png");
    if (end == std::string::npos)
        end = fileName.find(".jpg");
    if (end == std::string::npos)
    {
        engine::log("%s", kUnsupportedFile);
        return;
    }
    // The rename must stay inside the documents directory.
    if (fileName.find('/') != std::string::npos)
    {
        engine::log("InstagramIOS::sharePhoto: '%s' is not a file of the documents directory", fileName.c_str());
        return;
    }
    // A PNG gets the ".jpg" key as well: "photo.png" looks up its caption under "photo.jpg" and is
    // renamed to "photo.jpg.igo".
    const std::string captionKey = fileName.substr(0, end) + ".jpg";
    const std::string caption = LocalisationManager::Localised(captionKey);
    const std::string documents = engine::FileUtils::getInstance()->getWritablePath();
    const std::string moved = documents + captionKey + ".igo";
    // Once this succeeds, the picture no longer exists under `fileName`.
    if (std::rename((documents + fileName).c_str(), moved.c_str()) != 0)
    {
        engine::log("%s", "File couldn't be renamed, sorry!");
        return;
    }
    if (spLayer == nullptr)
    {
        engine::log("InstagramIOS::sharePhoto: the platform has no document sheet; nothing shared");
        return;
    }
    ShareSheetLayer::Document document;
    document.path = moved;
    document.uti = kDocumentType;
    document.annotation[kCaptionKey] = caption;
    if (!spLayer->presentOpenInMenu(document))
        engine::log("InstagramIOS::sharePhoto: the document sheet could not be shown; nothing shared");
}
