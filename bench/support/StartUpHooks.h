#pragma once

#include "App/BoardWiring.h"
#include "App/ConfigWiring.h"
#include "App/ProfileWiring.h"
#include "App/SceneWiring.h"

// The hooks by which the lower floors call up (the villages' rulesets, the lands' saves, the
// profile's screens, the board's scene), bound as the start-up binds them, before the tables
// are read.
inline void connectStartUpHooks()
{
    ConfigWiring::Connect();
    ProfileWiring::Connect();
    BoardWiring::Connect();
    SceneWiring::Connect();
}
