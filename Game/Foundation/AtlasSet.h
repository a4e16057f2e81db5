#pragma once

#include "textures/Texture2D.h"

#include <memory>
#include <string>
#include <vector>

// The sprite sheets one group of scenes draws from. Their pictures decode on the texture
// cache's loader thread and are uploaded and registered on the main thread, one a frame, so
// that no frame pays for a whole set. A sheet that cannot be read or decoded is logged and
// counted as settled: waiting for a set always ends. Main thread only.
class AtlasSet
{
public:
    struct Sheet
    {
        std::string plist;
        engine::Texture2D::PixelFormat format = engine::Texture2D::PixelFormat::RGBA8888;
    };

    explicit AtlasSet(std::vector<Sheet> sheets);
    ~AtlasSet();
    AtlasSet(const AtlasSet&) = delete;
    AtlasSet& operator=(const AtlasSet&) = delete;

    // Starts decoding every sheet not loaded yet; a second call adds nothing.
    void Request();
    // The sheet counts as settled without being loaded, until the next Release or Forget: a
    // scene that never draws it does not wait for it, nor does LoadNow load it.
    void LeaveOut(const std::string& plist);
    // Every sheet is registered or has failed.
    bool IsReady() const;
    // Request or LoadNow ran since the last Release.
    bool IsRequested() const;
    // Loads what is still outstanding on this thread, at once.
    void LoadNow();
    // Forgets the set's frames and textures; sprites still showing keep theirs alive.
    void Release();
    // Forgets what was loaded without touching the caches, which are gone with the director.
    void Forget();
    // Sheets that could not be loaded, by plist name.
    std::vector<std::string> Failed() const;

    const std::vector<Sheet>& Sheets() const { return mSheets; }

private:
    struct State;
    std::vector<Sheet> mSheets;
    std::shared_ptr<State> mpState;
};
