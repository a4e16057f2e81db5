#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

// Gives the freed heap back to the system: a few frames after a scene was let go, and otherwise
// every few seconds of frames. What popups, chains and the loader threads free while a scene runs
// sits in holes between live blocks, which no threshold of the allocator returns; the process grew
// by 10 to 17 MB of such pages over one village.
class HeapTrimmer
{
public:
    // About two seconds: the pages a frame frees and takes again are faulted in once per trim,
    // a cost spread over this many frames.
    static constexpr std::uint32_t FRAMES_BETWEEN_TRIMS = 120;
    // Unless the process grew by this much since the last trim, the interval passes without one:
    // the blocks every frame frees and takes again (the software driver's bins, a chain's labels)
    // would only be faulted in anew on the next frames, which the player's taps then pay.
    static constexpr std::size_t GROWTH_TRIMMED = 8 * 1024 * 1024;
    // A scene goes in the frame after a tap, which also builds the next one; half a second on,
    // its transition still runs, and no tap waits on the frame that trims.
    static constexpr std::uint32_t FRAMES_AFTER_SCENE_LEFT = 30;

    HeapTrimmer();

    // Once a frame is drawn and its pool drained; true when it trimmed.
    bool frameDone(bool sceneLeft);

    static void trim();
    // The process's resident pages of its own (not the files it maps); 0 when unreadable.
    static std::size_t residentPrivateBytes();

private:
    std::uint32_t _framesSinceTrim = 0;
    // Frames to go before the trim a scene's leaving asked for; 0 when none is due.
    std::uint32_t _framesToSceneTrim = 0;
    std::size_t _residentAfterTrim = 0;
};

} // namespace engine
