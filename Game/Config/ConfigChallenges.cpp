/*
 * Turns each row of the challenge table into a definition and offers it to the addChallenge hook,
 * which decides whether it is kept. Rewards are gathered from five neighbouring columns, and the
 * giver is checked against the configured workers. The workers therefore have to be loaded before
 * the challenges, or the givers are replaced by -1.
 */
#include "Config/Config.h"

#include "Config/ChallengeDefinition.h"
#include "Config/ConfigTableReader.h"

#include "base/Log.h"

#include <memory>

namespace {

// Reward kinds of columns 7 to 11.
constexpr int kRewardKinds[] = {1, 2, 0, 3, 4};

// A giver that is no configured worker would show an empty portrait: the banner's own fallback
// stands in.
std::int32_t giverOf(const Config& config, std::int32_t challengeId, std::int32_t workerId)
{
    // -1 already means no giver and passes without a lookup or a log line.
    if (workerId == -1 || config.GetWorkerDefinition(workerId) != nullptr)
        return workerId;
    engine::log("Config::LoadChallengeDefinitions challenge %i names giver %i, which is no worker; it has none",
                challengeId, workerId);
    return -1;
}

} // namespace

void Config::LoadChallengeDefinitions()
{
    const ConfigHooks& hooks = Config::GetHooks();
    ConfigTableReader table("Config/challenges.csv");
    while (table.NextRow())
    {
        // Columns the row does not reach keep the definition's defaults.
        auto challenge = std::make_unique<ChallengeDefinition>();
        ChallengeDefinition& c = *challenge;
        const std::size_t count = table.GetFieldCount();
        if (count > 0) c.miId = table.GetLenientInt(0);
        if (count > 1) c.miManagerType = table.GetLenientInt(1);
        if (count > 2) c.miTier = table.GetLenientInt(2);
        if (count > 3) c.miType = table.GetLenientInt(3);
        if (count > 4) c.msText = table.GetText(4);
        if (count > 5) c.miTargetId = table.GetLenientInt(5);
        if (count > 6) c.miTargetAmount = table.GetLenientInt(6);
        // Column 7 + i pairs with kRewardKinds[i], so an amount of 50 in column 9 becomes a reward
        // of kind 0. The second condition stops at the end of a short row.
        for (std::size_t i = 0; i < 5 && 7 + i < count; ++i)
        {
            const int amount = table.GetLenientInt(7 + i);
            // Zero and negative amounts add no reward, so mvRewards may have fewer than five
            // entries or none.
            if (amount >= 1)
                c.mvRewards.emplace_back(kRewardKinds[i], amount);
        }
        if (count > 12) c.miGiverWorkerId = giverOf(*this, c.miId, table.GetLenientInt(12));
        if (count > 13) c.SetParameterList(table.GetText(13));
        if (count > 14) c.miColumn14Value = table.GetLenientInt(14);
        if (count > 15) c.mbFlag = table.GetStrictInt(15) != 0;
        // Ownership passes on only when the hook returns true. If it refuses, or no hook is set,
        // the unique_ptr deletes the challenge at the end of the iteration.
        if (hooks.addChallenge && hooks.addChallenge(challenge.get()))
            challenge.release();
    }
}
