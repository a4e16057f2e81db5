#pragma once

#include <functional>
#include <map>
#include <string>

// What the sharing routes ask of the platform: the compose sheet that sends a message with a
// picture, the document sheet that hands a file to another application, and whether an
// application would open an address. Answers come later, on the main thread.
class ShareSheetLayer
{
public:
    struct ComposeSheet
    {
        std::string service;     // "twitter"
        std::string initialText;
        std::string imagePath;   // a picture in the documents directory
    };
    struct Document
    {
        std::string path;        // a file in the documents directory
        std::string uti;         // the document type
        std::map<std::string, std::string> annotation;
    };

    virtual ~ShareSheetLayer() = default;

    // False when the platform has no compose sheet for `service`.
    virtual bool canComposeFor(const std::string& service) const = 0;
    // False when there is no such sheet; else `dismissed` runs once the sheet has gone, with
    // whether it ended with its done result.
    virtual bool presentComposeSheet(const ComposeSheet& sheet, std::function<void(bool done)> dismissed) = 0;
    virtual bool canOpenURL(const std::string& url) const = 0;
    // The open-in menu for the document; false when it could not be shown.
    virtual bool presentOpenInMenu(const Document& document) = 0;
};
