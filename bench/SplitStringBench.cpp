#include "Foundation/Text.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// A design table of about 1 MB: a header and rows of eight cells, some of them lists.
std::string makeTable()
{
    std::string table = "id,name,kind,level,price,items,chance,comment\r\n";
    for (int row = 0; table.size() < (1u << 20); ++row)
        table += std::to_string(row) + ",entity_" + std::to_string(row % 97) + "," + std::to_string(row % 5) + "," +
                 std::to_string(row % 40) + ",125,3;7;12;-1,0.25,a plain comment\r\n";
    return table;
}

// Rows by "\r\n", then each row by ",", as the table loaders do; printed as MB/s.
void splitTable(benchmark::State& state)
{
    const std::string table = makeTable();
    std::size_t cells = 0;
    for (auto _ : state)
    {
        for (const std::string& row : SplitString(table, "\r\n"))
            cells += SplitString(row, ",").size();
    }
    benchmark::DoNotOptimize(cells);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * table.size()));
}
BENCHMARK(splitTable)->Unit(benchmark::kMillisecond);

} // namespace
