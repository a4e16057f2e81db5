#pragma once

#include "events/EventSceneGraph.h"

namespace engine {

// The nodes as they are, under the running scene of the director there is, if any. It holds
// nothing, so one serves every dispatcher, even one that outlives the director.
const EventSceneGraph& getRunningSceneGraph();

} // namespace engine
