#pragma once

#include <string>

namespace engine {
class ENEAGLView;
}

namespace support {

// What a panel or popup test draws on: a view of the given size, the content pack's folder
// before the game's Resources/, the GUI sheet, and the texts (made here when none exist, and then
// destroyed here). The fixture leaves its scene before the stage goes.
class PanelStage
{
public:
    PanelStage(const std::string& bundlePath, int widthPixels, int heightPixels);
    ~PanelStage();
    PanelStage(const PanelStage&) = delete;
    PanelStage& operator=(const PanelStage&) = delete;

    engine::ENEAGLView* view() const { return mpView; }

private:
    engine::ENEAGLView* mpView = nullptr; // retained
    bool mbOwnsStrings = false;
};

} // namespace support
