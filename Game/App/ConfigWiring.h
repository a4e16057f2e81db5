#pragma once

// Joins the tables and their records to what they ask of the floors above: the profile, the
// rulesets, the managers that take the challenges and achievements, the lands' saves, the
// entities' nodes, the time bar, the top bar and the action conductor. Before Config loads.
// Every hook reads the instances at call time and does nothing without them.
class ConfigWiring
{
public:
    static void Connect();
};
