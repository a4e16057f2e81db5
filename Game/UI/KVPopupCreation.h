#pragma once

#include "Foundation/KVPopupType.h"

#include <functional>

class KVPopup;
class KVScene;
class PopupData;

// What one creator row made of an admitted request. Without a popup the request failed, unless
// an open popup took it (`taken`, for example a shop switching its mode).
struct KVPopupCreation
{
    KVPopup* popup = nullptr; // autoreleased; the scene adds it to its HUD layer
    bool taken = false;
    bool placed = false;               // the row placed the popup itself
    bool keepsSceneInteractive = false; // the row leaves the scene's own input on
    bool usesShadowOverlay = false;
    bool keepsPayload = false; // the popup took the payload over and deletes it itself
};

// Builds the popup of one type from the payload, which stays the caller's (the scene deletes it
// once the popup is open, unless the row says the popup keeps it). The row reads what it needs and fails on a payload of another class.
using KVPopupCreator = std::function<KVPopupCreation(KVScene& scene, KVPopupType type, PopupData* payload)>;
