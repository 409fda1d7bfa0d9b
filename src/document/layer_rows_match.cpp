/*
 * Matches rows of two layer tables by value in three passes that share `match` and `taken`. A
 * longest-common-subsequence walk pairs equal rows in order. A scan then pairs the equal rows left
 * over, in any order. Only when both counts agree do the rows still unpaired pair up in order.
 */
#include "document/layer_rows_match.h"

#include <cstddef>

namespace kes::editor {

std::vector<int> matchLayerRows(const LayerTable& before, const LayerTable& after)
{
    const int m = before.count();
    const int n = after.count();
    // Every row of `after` starts as new (-1); `taken` marks each `before` row already paired, so
    // no `before` row is used twice.
    std::vector<int> match(static_cast<std::size_t>(n), -1);
    std::vector<bool> taken(static_cast<std::size_t>(m), false);

    // The longest common run of equal rows (at most 32 rows a side).
    std::vector<std::vector<int>> longest(static_cast<std::size_t>(m + 1), std::vector<int>(static_cast<std::size_t>(n + 1), 0));
    // longest[i][j] is the length of the longest common subsequence of `before` rows i.. and
    // `after` rows j..; it is filled from the ends, with the extra zero row and column as the
    // base.
    for (int i = m - 1; i >= 0; --i)
        for (int j = n - 1; j >= 0; --j) {
            const auto a = static_cast<std::size_t>(i);
            const auto b = static_cast<std::size_t>(j);
            longest[a][b] = before.at(i) == after.at(j) ? longest[a + 1][b + 1] + 1
                                                         : std::max(longest[a + 1][b], longest[a][b + 1]);
        }
    for (int i = 0, j = 0; i < m && j < n;) {
        const auto a = static_cast<std::size_t>(i);
        const auto b = static_cast<std::size_t>(j);
        // On a mismatch the walk skips the side that keeps the longer remaining run; a tie skips
        // the `before` row. Example: before A B C, after B C A pairs B and C here, and leaves A
        // for the next pass.
        if (before.at(i) == after.at(j)) {
            match[b] = i;
            taken[a] = true;
            ++i;
            ++j;
        } else if (longest[a + 1][b] >= longest[a][b + 1]) {
            ++i;
        } else {
            ++j;
        }
    }
    // Equal rows out of order: a swap.
    for (int j = 0; j < n; ++j) {
        if (match[static_cast<std::size_t>(j)] >= 0)
            continue;
        // The first untaken equal row is chosen, so repeated equal rows pair up in order.
        for (int i = 0; i < m; ++i)
            if (!taken[static_cast<std::size_t>(i)] && before.at(i) == after.at(j)) {
                match[static_cast<std::size_t>(j)] = i;
                taken[static_cast<std::size_t>(i)] = true;
                break;
            }
    }
    // As many rows as before: the rest were edited where they stand.
    if (m == n) {
        int i = 0;
        for (int j = 0; j < n; ++j) {
            if (match[static_cast<std::size_t>(j)] >= 0)
                continue;
            while (i < m && taken[static_cast<std::size_t>(i)])
                ++i;
            if (i == m)
                break;
            // Example: before A B C, after A X C: X takes row 1, the only one left.
            match[static_cast<std::size_t>(j)] = i;
            taken[static_cast<std::size_t>(i)] = true;
        }
    }
    return match;
}

} // namespace kes::editor
