#include "App/BoardWiring.h"
#include "App/ConfigWiring.h"
#include "App/ProfileWiring.h"
#include "App/SceneWiring.h"

#include <gtest/gtest.h>

namespace {

// Every test starts as the game does: the hooks by which a lower floor calls up are bound, as
// the start-up binds them. A test of a hook's unbound behaviour clears it itself.
class FloorsEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        ConfigWiring::Connect();
        ProfileWiring::Connect();
        BoardWiring::Connect();
        SceneWiring::Connect();
    }
};

// Registered before main runs; the environment's SetUp comes after every static is made.
[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new FloorsEnvironment);

} // namespace
