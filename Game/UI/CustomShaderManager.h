#pragma once

// The game's own shaders. Stands in with its lifetime only.
// Its coming and going is recorded in the lifecycle log.
class CustomShaderManager
{
public:
    static void Create();
    static CustomShaderManager* GetInstance() { return spInstance; }
    // Recorded even when there is none, so the tear-down order can be read back.
    static void Destroy();

private:
    CustomShaderManager() = default;

    static CustomShaderManager* spInstance;
};
