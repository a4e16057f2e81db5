#pragma once

namespace marrowick {
namespace korvalle {
namespace social {

// Shares a screenshot with a text. Stands in with its lifetime only; its going is recorded in
// the lifecycle log.
class ShareCommand
{
public:
    static ShareCommand* GetInstance() { return spInstance; }
    // Recorded even when there is none.
    static void DestroyInstance();

private:
    ShareCommand() = default;

    static ShareCommand* spInstance;
};

} // namespace social
} // namespace korvalle
} // namespace marrowick
