#pragma once

// Binds the screenshot share to the running scene (its picture, its bottom bar, its messages)
// and gives the popup factory the share popup.
class ShareWiring
{
public:
    static void Connect();
};
