#pragma once

#include <vector>

namespace engine {
class GLProgram;
}

// Builds the game's own shader programs once, after the GL context exists, and registers them
// in the engine's program cache, where everything else finds them by key:
//   "ShapeShader", "ShapeShader_MVP"   a texture's shape filled with the node's colour;
//   "OverlayShader", "OverlayPuzzleShader"   the texture mixed toward the vec4 uniform
//   "u_overlayColor" (rgb, and how strongly in the fourth component; 0 leaves it unchanged).
class CustomShaderManager
{
public:
    static constexpr const char* kShapeShader = "ShapeShader";
    static constexpr const char* kShapeShaderMVP = "ShapeShader_MVP";
    static constexpr const char* kOverlayShader = "OverlayShader";
    static constexpr const char* kOverlayPuzzleShader = "OverlayPuzzleShader";

    static void Create();
    static CustomShaderManager* GetInstance() { return mpInstance; }
    // Without an instance it does nothing. The programs stay in the cache.
    static void Destroy();

    // The programs built, in the order "ShapeShader_MVP", "ShapeShader", "OverlayShader",
    // "OverlayPuzzleShader"; an overlay program whose files are missing is left out.
    const std::vector<engine::GLProgram*>& GetPrograms() const { return mvPrograms; }

private:
    CustomShaderManager() = default;
    ~CustomShaderManager();
    CustomShaderManager(const CustomShaderManager&) = delete;
    CustomShaderManager& operator=(const CustomShaderManager&) = delete;

    static CustomShaderManager* mpInstance;

    std::vector<engine::GLProgram*> mvPrograms; // one reference each; the cache holds another
};
