#pragma once

#include <string>

// Joins the achievement plaque and the banner queue to the achievement and present managers.
// Every hook reads the managers' instances at call time and does nothing without them.
class ProgressWiring
{
public:
    static void Connect();
    // Gives the save container its cloud-document storage over the folder that stands for the
    // cloud container. Before anything else asks for the save container: it is made anew.
    static void ConnectCloudStorage(const std::string& containerDirectory);
};
