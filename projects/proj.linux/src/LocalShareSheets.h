#pragma once

#include "Online/ShareSheetLayer.h"

#include <memory>
#include <string>

// The compose sheet and the document sheet on a desktop, where no network's application can be
// reached: what would be handed over is written into "Shared/" in the documents directory
// instead. The compose sheet writes the picture and, beside it, its text (".txt"), and ends as
// scripted (done by default, or cancelled); a picture that cannot be read or written ends it
// not done. The document sheet writes the file and, beside it, its type and annotation
// (".json"). Whether the sheets exist and whether the picture network's application is
// installed are switches. Answers come on the main queue.
class LocalShareSheets : public ShareSheetLayer
{
public:
    static constexpr const char* kSharedFolder = "Shared/";

    explicit LocalShareSheets(const std::string& documentsDirectory);
    ~LocalShareSheets() override;
    LocalShareSheets(const LocalShareSheets&) = delete;
    LocalShareSheets& operator=(const LocalShareSheets&) = delete;

    bool canComposeFor(const std::string& service) const override;
    bool presentComposeSheet(const ComposeSheet& sheet, std::function<void(bool done)> dismissed) override;
    bool canOpenURL(const std::string& url) const override;
    bool presentOpenInMenu(const Document& document) override;

    void setComposeSheetAvailable(bool available) { mbComposeSheet = available; }
    // What the player does with the next sheets: send (true) or cancel.
    void setComposeDone(bool done) { mbComposeDone = done; }
    void setInstagramInstalled(bool installed) { mbInstagramInstalled = installed; }
    int getComposeSheetsShown() const { return miComposeSheetsShown; }
    int getDocumentSheetsShown() const { return miDocumentSheetsShown; }
    const std::string& getSharedFolder() const { return msShared; }

private:
    // The shared copy's path for a file of the documents directory; "" for any other path.
    std::string sharedPathFor(const std::string& path) const;
    // Copies the file; false (logged) when it cannot be read or written.
    bool copyIntoShared(const std::string& path, const std::string& target) const;

    std::string msDocuments; // with its trailing '/'
    std::string msShared;
    bool mbComposeSheet = true;
    bool mbComposeDone = true;
    bool mbInstagramInstalled = false;
    int miComposeSheetsShown = 0;
    int miDocumentSheetsShown = 0;
    std::shared_ptr<bool> mpAlive = std::make_shared<bool>(true);
};
