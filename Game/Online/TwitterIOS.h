#pragma once

#include "Online/ITwitter.h"

class ShareSheetLayer;

// The short-message network through the platform's compose sheet: the picture with its text,
// the string-table text whose key is the picture's file name.
class TwitterIOS : public ITwitter
{
public:
    static constexpr const char* kService = "twitter";

    // The platform's sheets; borrowed, set by the application around the game (null: none).
    static void SetLayer(ShareSheetLayer* layer) { spLayer = layer; }
    static ShareSheetLayer* GetLayer() { return spLayer; }
    static bool HasComposeSheet();

    void sharePhoto(const std::string& fileName, std::function<void(bool)> completion) override;

private:
    static ShareSheetLayer* spLayer;
};
