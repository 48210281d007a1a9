/*
 * Merges line candidates that share a run of characters. JoinRuns first labels each page character
 * with the start of its run, using ContinuesRun on neighbours, then links candidates that hold
 * parts of one run in a union-find forest, and last builds the new list from the roots. Candidates
 * point into page.chars, so that vector must not be reallocated before or during the call.
 */
#include "src/textpage/baseline_runs.h"

#include <cmath>
#include <numeric>
#include <vector>

namespace quire {

bool ContinuesRun(const TPCharacterData& prev, const TPCharacterData& cur) {
    if (prev.objectId != cur.objectId || prev.fontSize != cur.fontSize || prev.rotation != 0 ||
        cur.rotation != 0 || prev.readDirection != 0 || cur.readDirection != 0)
        return false;
    const float em = cur.fontSize;
    const float step = cur.origin.x - prev.origin.x;
    // At size 10 the baseline may drift by 0.1 and the pen may step up to 25.
    return em > 0 && std::fabs(cur.origin.y - prev.origin.y) <= 0.01f * em && step > 0 &&
           step <= 2.5f * em;
}

void JoinRuns(CPB_TextPage& page, TPCandidateList& candidates) {
    const size_t n = page.chars.size();
    if (n < 2 || candidates.size() < 2) return;
    // run[i]: the index of the first character of character i's run.
    std::vector<size_t> run(n);
    for (size_t i = 0; i < n; ++i)
        run[i] = i > 0 && ContinuesRun(page.chars[i - 1], page.chars[i]) ? run[i - 1] : i;

    std::vector<size_t> parent(candidates.size());
    std::iota(parent.begin(), parent.end(), size_t{0});
    const auto root = [&parent](size_t c) {
        // Halves the path while climbing, which keeps later lookups short.
        while (parent[c] != c)
            c = parent[c] = parent[parent[c]];
        return c;
    };
    constexpr size_t kNone = static_cast<size_t>(-1);
    std::vector<size_t> holder(n, kNone);  // by run: a candidate that holds part of it
    const TPCharacterData* base = page.chars.data();
    bool merged = false;
    for (size_t c = 0; c < candidates.size(); ++c) {
        for (const TPCharacterData* ch : candidates[c].chars) {
            const size_t index = static_cast<size_t>(ch - base);
            if (index >= n) continue;  // not one of the page's records
            size_t& h = holder[run[index]];
            if (h == kNone) {
                h = c;
            } else if (root(h) != root(c)) {
                // The earlier candidate keeps the place.
                const size_t a = root(h), b = root(c);
                // The smaller index becomes the root, so the loop below meets each root before the
                // candidates merged into it.
                parent[std::max(a, b)] = std::min(a, b);
                merged = true;
            }
        }
    }
    if (!merged) return;
    TPCandidateList out;
    std::vector<size_t> slot(candidates.size(), kNone);
    for (size_t c = 0; c < candidates.size(); ++c) {
        TPLineCandidate& from = candidates[c];
        const size_t r = root(c);
        if (slot[r] == kNone) {
            slot[r] = out.size();
            out.push_back(std::move(from));
            continue;
        }
        TPLineCandidate& into = out[slot[r]];
        if (from.chars.empty()) continue;
        // The box of a candidate without characters is replaced, not united, so it cannot stretch
        // the result.
        if (into.chars.empty())
            into.rect = from.rect;
        else
            into.rect.Union(from.rect);
        into.chars.insert(into.chars.end(), from.chars.begin(), from.chars.end());
    }
    candidates = std::move(out);
}

}  // namespace quire
