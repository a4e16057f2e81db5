#pragma once

namespace engine {
class Scene;
}

namespace support {

// Makes the director when there is none and drives frames until `scene` is the running scene
// (entered and transition finished).
void runScene(engine::Scene* scene);

// A new scene, made running by `runScene`.
engine::Scene* runNewScene();

// Releases everything the current autorelease pool holds, as the end of a frame does.
void drainAutoreleasePool();

} // namespace support
