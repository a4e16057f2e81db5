#pragma once

#include "Online/IInstagram.h"

class ShareSheetLayer;

// The picture network through the platform's document sheet: the picture, renamed to its
// ".igo" name, handed to the network's application with its caption.
class InstagramIOS : public IInstagram
{
public:
    static constexpr const char* kAppAddress = "instagram://";
    static constexpr const char* kDocumentType = "com.instagram.exclusivegram";
    static constexpr const char* kCaptionKey = "InstagramCaption";

    // The platform's sheets; borrowed, set by the application around the game (null: none).
    static void SetLayer(ShareSheetLayer* layer) { spLayer = layer; }
    static ShareSheetLayer* GetLayer() { return spLayer; }

    bool isInstagramInstalled() override;
    void sharePhoto(const std::string& fileName, std::function<void(bool)> completion) override;

private:
    static ShareSheetLayer* spLayer;
};
