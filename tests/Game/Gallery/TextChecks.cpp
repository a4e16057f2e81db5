/*
 * Walks the node tree of a screen and reports texts a player should not see: raw string keys and
 * placeholders. checkTexts starts visit at the root, visit passes each label's string to judge,
 * and judge appends to one list of findings that is shared by the whole walk. The path that grows
 * on the way down tells where a text was found. Two further sources feed the same kind of finding
 * or support it: the key set read from a string table, and log lines about keys with empty texts.
 */
#include "TextChecks.h"

#include "UI/RibbonLabel.h"

#include "scene/Node.h"
#include "scene/ProtectedNode.h"
#include "text/Label.h"

#include <cxxabi.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <typeinfo>

namespace gallery {

namespace {

// As the pack check lists them; a text a player could read for real matches none.
const char* const kPlaceholderPatterns[] = {
    R"(^[A-Z]{2}: )",  R"(^About the )", R"(: one of the pieces)", R"(^Counter \d+$)", R"(\b(news|line) \d+$)",
    R"(^EMPTY$)",      R"(^0\d$)",      R"(^(TODO|TBD|XXX)\b)",   R"(^Lorem ipsum)",
};

// A key's shape: lower-case words joined by underscores, as no text of the game is written.
const std::regex kKeyShape(R"(^[a-z][a-z0-9]*(_[a-z0-9]+)+$)");

// Gives the node's real class without its namespaces, so engine::Label becomes Label. If
// demangling fails, the raw type name is used instead.
std::string className(const engine::Node* node)
{
    const char* mangled = typeid(*node).name();
    int status = 0;
    // The demangler allocates its result with malloc, so it has to be released with free and not
    // with delete.
    std::unique_ptr<char, void (*)(void*)> plain(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && plain ? plain.get() : mangled;
    const std::size_t colons = name.rfind("::");
    return colons == std::string::npos ? name : name.substr(colons + 2);
}

// One step of a path, such as "Label 'title' #7[2]". The name is left out when empty and the tag
// when it is -1; the index is always there and tells like siblings apart.
std::string segmentOf(const engine::Node* node, std::size_t index)
{
    std::string text = className(node);
    if (!node->getName().empty())
        text += " '" + node->getName() + "'";
    if (node->getTag() != -1)
        text += " #" + std::to_string(node->getTag());
    return text + "[" + std::to_string(index) + "]";
}

void judge(const std::string& text, const std::string& path, const std::set<std::string>& keys,
           std::vector<Finding>& findings)
{
    if (text.empty())
        return;
    // A text is caught by being in the table or just by its shape, so shop_title is reported even
    // when the table lacks it. The return keeps one text from giving two findings.
    if (keys.count(text) != 0 || std::regex_match(text, kKeyShape))
    {
        findings.push_back({"text", path, "shows the key \"" + text + "\""});
        return;
    }
    const std::string pattern = placeholderPattern(text);
    if (!pattern.empty())
        findings.push_back({"text", path, "shows the placeholder \"" + text + "\" (" + pattern + ")"});
}

void visit(engine::Node* node, const std::string& path, const std::set<std::string>& keys,
           std::vector<Finding>& findings)
{
    // Leaving here skips the whole subtree, so texts below a hidden or fully transparent node are
    // not judged.
    if (!node->isVisible() || node->getDisplayedOpacity() == 0)
        return;
    if (auto* label = dynamic_cast<engine::Label*>(node))
        judge(label->getString(), path, keys, findings);
    // A ribbon draws its label through a texture of its own, outside the tree.
    if (auto* ribbon = dynamic_cast<RibbonLabel*>(node); ribbon != nullptr && ribbon->GetLabel() != nullptr)
        judge(ribbon->GetLabel()->getString(), path + "/ribbon", keys, findings);
    // Protected children are kept in a list of their own and are appended after the ordinary ones.
    // Indices run on: behind two ordinary children the first protected one is [2].
    std::vector<engine::Node*> children(node->getChildren().begin(), node->getChildren().end());
    if (auto* prot = dynamic_cast<engine::ProtectedNode*>(node))
        children.insert(children.end(), prot->getProtectedChildren().begin(), prot->getProtectedChildren().end());
    for (std::size_t i = 0; i < children.size(); ++i)
        visit(children[i], path + "/" + segmentOf(children[i], i), keys, findings);
}

} // namespace

std::set<std::string> readTextKeys(const std::string& path)
{
    std::set<std::string> keys;
    // A file that cannot be opened yields an empty set, and checkTexts then goes by the key shape
    // alone.
    std::ifstream in(path);
    std::string line;
    std::getline(in, line); // the header
    while (std::getline(in, line))
    {
        // On a line without a tab, find gives npos and substr takes the whole line as the key.
        const std::string key = line.substr(0, line.find('\t'));
        if (!key.empty())
            keys.insert(key);
    }
    return keys;
}

std::string placeholderPattern(const std::string& text)
{
    // The patterns carry their own anchors, so a search is enough: "Counter 12" matches, "Counter
    // 12 left" does not. The first match in list order is the one returned.
    for (const char* pattern : kPlaceholderPatterns)
        if (std::regex_search(text, std::regex(pattern)))
            return pattern;
    return {};
}

std::vector<Finding> checkTexts(engine::Node* root, const std::set<std::string>& keys)
{
    std::vector<Finding> findings;
    if (root != nullptr)
        visit(root, segmentOf(root, 0), keys, findings);
    return findings;
}

std::vector<Finding> emptyTextFindings(const std::vector<std::string>& logLines)
{
    // The group captures the key between the quotes. A key logged twice gives two findings.
    static const std::regex empty(R"(LocalisationManager::GetString '([^']*)' has no text)");
    std::vector<Finding> findings;
    std::smatch match;
    for (const std::string& line : logLines)
        if (std::regex_search(line, match, empty))
            findings.push_back({"text", "string table", "the key \"" + match[1].str() + "\" was asked and its text is empty"});
    return findings;
}

} // namespace gallery
