/*
 * Gathers the rows of the dialogue table into one definition per id, where each accepted row
 * appends a line in file order, so the rows of one dialogue need not stand together.
 */
#include "Config/Config.h"

#include "Config/ConfigTableReader.h"

namespace {

constexpr std::size_t kDialogColumns = 8;

} // namespace

void Config::LoadDialogs()
{
    ConfigTableReader table("Config/dialogs.csv", false);
    while (table.NextRow())
    {
        if (table.GetText(0).empty() || !table.RequireColumns(kDialogColumns))
            continue;
        const std::int32_t id = table.GetStrictInt(0);
        DialogLine line(table.GetStrictInt(1), table.GetStrictInt(2), table.GetText(3), table.GetText(4),
                        table.GetText(5).empty() ? 1.0f : table.GetStrictFloat(5), table.GetStrictInt(6) != 0,
                        table.GetStrictInt(7) != 0);
        // Indexing creates an empty pointer for a new id, which is how the first row of a dialogue
        // is recognised.
        std::unique_ptr<DialogDefinition>& dialog = mmDialogDefinitions[id];
        if (!dialog)
        {
            dialog = std::make_unique<DialogDefinition>();
            dialog->miId = id;
        }
        dialog->mvLines.push_back(std::move(line));
    }
}
