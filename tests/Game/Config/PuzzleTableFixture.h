#pragma once

#include "support/BareSave.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

class Config;

// One row of the pieces table: every column filled with a harmless value, then `columns`
// replaces the ones a test cares about.
std::string puzzleRow(int id, int group, const std::map<int, std::string>& columns = {});

// A bundle of its own with the event hub; `load` writes the tables and runs both passes.
class PuzzleTableTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The pieces table from `rows`; `files` are written too (path -> contents).
    Config* load(const std::vector<std::string>& rows, const std::map<std::string, std::string>& files = {});
    // The table's rows and the header, CRLF-separated.
    static std::string table(const std::vector<std::string>& rows);

    testsupport::TempDir mBundle;
    // Lets a test create the profile.
    std::unique_ptr<testsupport::BareSave> mSave;
};
