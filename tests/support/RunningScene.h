#pragma once

namespace engine {
class Scene;
}

namespace support {

// Makes the director when there is none, switches its dispatcher on and drives frames until
// `scene` is the running scene (entered and transition finished).
void runScene(engine::Scene* scene);

// Starts `scene` at once as the director's first scene, as a game's start does; when a test
// before left a scene running, takes over from it through `runScene`.
void startScene(engine::Scene* scene);

// A new scene, made running by `runScene`.
engine::Scene* runNewScene();

// The scene-graph part of one frame without the GL work: the scheduler's update (which steps
// the actions) and a visit of the running scene. The autorelease pool is left alone.
void stepFrame(float dt = 1.0f / 60.0f);

// Releases everything the current autorelease pool holds, as the end of a frame does.
void drainAutoreleasePool();

} // namespace support
