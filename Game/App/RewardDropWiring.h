#pragma once

// Lets reward buttons send their rewards flying as bonus drops to the bars' counters.
class RewardDropWiring
{
public:
    static void Connect();
};
