/*
 * Cuts groups of characters into lines by position, size and character class. Most passes are only
 * a join test handed to Rebuild, which sorts each candidate's characters, starts a new candidate
 * with the first and lets the test place the others; SplitStackedLines and SplitLinesByGapClasses
 * need to look further than that and walk the characters themselves. SplitLinesLoop runs the
 * passes in a fixed order and goes back to the first whenever the list has grown, because a cut
 * changes the means and neighbours the other tests work from. Characters are passed on by pointer
 * and never copied.
 */
#include "src/textpage/line_split.h"

#include <algorithm>
#include <cmath>

#include "src/textpage/tp_char_class.h"
#include "src/textpage/tp_geometry.h"
#include "src/textpage/tp_task_monitor.h"

namespace quire {
namespace {

using Chars = std::vector<TPCharacterData*>;

// A pass cuts across y (rows) or across x (columns); that decides how a candidate starts
// and grows.
enum class Cut { Rows, Columns };

bool In(TPClassSet set, const TPCharacterData* c) {
    return IsInClassSet(set, c->code);
}
bool IsPunct(const TPCharacterData* c) {
    return In(TP_SET_PUNCT, c);
}
// Signed, like Height: a box whose edges are swapped gives a negative value, which is why several
// tests take fabs before they compare.
float Width(const TPCharacterData* c) {
    return c->rect.right - c->rect.left;
}
float Height(const TPCharacterData* c) {
    return c->rect.bottom - c->rect.top;
}

// The new box takes the character's extent along the cut and keeps the old candidate's extent
// across it. For Rows, a character at 10..20 in a candidate spanning x 0..500 starts a box of
// 0..500 by 10..20.
void Start(TPCandidateList& out, const CCA_GRect& old, TPCharacterData* c, Cut cut) {
    TPLineCandidate next;
    next.rect = cut == Cut::Rows ? CCA_GRect(old.left, c->rect.top, old.right, c->rect.bottom)
                                 : CCA_GRect(c->rect.left, old.top, c->rect.right, old.bottom);
    next.chars.push_back(c);
    out.push_back(std::move(next));
}

// Only the far edge grows. The near edge stays where Start put it, which fits characters that
// arrive sorted by that edge.
void Join(TPLineCandidate& line, TPCharacterData* c, Cut cut) {
    line.chars.push_back(c);
    if (cut == Cut::Rows) {
        if (c->rect.bottom > line.rect.bottom) line.rect.bottom = c->rect.bottom;
    } else if (c->rect.right > line.rect.right) {
        line.rect.right = c->rect.right;
    }
}

// The common frame of the passes. makeJoin sees each old candidate's sorted characters
// once and gives the test join(L, i): whether character i joins the newest candidate L.
template <typename MakeJoin>
void Rebuild(TPCandidateList& list, TPEdge order, Cut cut, MakeJoin makeJoin) {
    TPCandidateList out;
    out.reserve(list.size());
    Chars sorted;
    for (const TPLineCandidate& old : list) {
        if (old.chars.empty()) continue;
        sorted = old.chars;
        // Stable, so that characters with equal keys keep their page order run after run.
        SortCharsByEdge(sorted, order);
        // The test refers to sorted, which is refilled for the next candidate, so it may not be
        // kept beyond this turn. Since the first character is always placed by Start, a test runs
        // with i >= 1 and a newest candidate that is not empty: s[i - 1] and L.chars.back() are
        // valid.
        auto join = makeJoin(sorted);
        Start(out, old.rect, sorted[0], cut);
        for (size_t i = 1; i < sorted.size(); ++i) {
            if (join(out.back(), i))
                Join(out.back(), sorted[i], cut);
            else
                Start(out, old.rect, sorted[i], cut);
        }
    }
    list = std::move(out);
}

struct Mean {
    double sum = 0;
    int count = 0;
    void Add(double v) {
        sum += v;
        ++count;
    }
    // With nothing added the mean is 0, so thresholds built on it shrink to zero or to their other
    // terms.
    float Value() const { return count > 0 ? static_cast<float>(sum / count) : 0.0f; }
};

}  // namespace

void SplitLinesByRows(CPB_TextPage&, TPCandidateList& candidates) {
    Rebuild(candidates, TPEdge::Top, Cut::Rows, [](const Chars& s) {
        return [&s](const TPLineCandidate& L, size_t i) {
            const TPCharacterData* c = s[i];
            const TPCharacterData* p = s[i - 1];
            const float top = c->rect.top;
            // True when the character's top lies in the row's span, stretched downwards by reach.
            // With a row at 100..112, a top of 112.05 joins and 113 does not, unless one of the
            // quote or stop cases below allows a longer reach.
            auto within = [&](float reach) {
                return L.rect.top <= top && top <= L.rect.bottom + reach;
            };
            if (within(0.08f)) return true;
            if (In(TP_SET_QUOTE_STOP, p) && within(2 * Height(p))) return true;
            if (In(TP_SET_QUOTE_STOP, c) && within(2 * std::max(Height(p), Width(p)))) return true;
            // A character with almost no height has no useful vertical position, so it stays in
            // the current row instead of opening one.
            return std::fabs(Height(c)) < 0.08f;
        };
    });
}

void SplitLinesByColumnGaps(CPB_TextPage&, TPCandidateList& candidates) {
    Rebuild(candidates, TPEdge::Left, Cut::Columns, [](const Chars& s) {
        double widthSum = 0;
        int widthCount = 0;
        Mean gap;
        for (size_t i = 0; i < s.size(); ++i) {
            if (IsPunct(s[i])) continue;
            widthSum += std::fabs(Width(s[i]));
            ++widthCount;
            if (i == 0) continue;
            const float g = s[i]->rect.left - s[i - 1]->rect.right;
            // widthSum is the running sum up to this character, so early gaps face a tight limit.
            // Overlaps and very wide gaps stay out of the mean, where a single column gutter would
            // otherwise raise the threshold meant to find it.
            if (g > 0 && g <= 4 * widthSum) gap.Add(g);
        }
        const float mw = widthCount > 0 ? static_cast<float>(widthSum / widthCount) : 0.0f;
        const float mg = gap.Value();
        // The threshold follows the spacing. With mean width 10, a mean gap of 2 gives 1.8 * 12 =
        // 21.6; a gap of 15 gives 1.6 * 25 = 40; from a gap of 20 on, the gaps themselves look
        // like separations and t falls to 2.8 * 10 = 28.
        float t;
        if (mw > mg)
            t = 1.8f * (mg + mw);
        else
            t = 2 * mw <= mg ? 2.8f * mw : 1.6f * (mg + mw);
        t = std::max(t, mw);
        return [&s, t](const TPLineCandidate& L, size_t i) {
            const TPCharacterData* c = s[i];
            const TPCharacterData* lc = L.chars.back();
            const bool latinPair = In(TP_SET_LATIN, lc) && In(TP_SET_LATIN, c);
            const float allowance = IsPunct(lc) || latinPair ? 1.6f * t : t;
            if (L.rect.left <= c->rect.left && c->rect.left <= L.rect.right + allowance)
                return true;
            return std::fabs(Width(c)) < 0.08f;
        };
    });
}

void SplitLinesByWordGaps(CPB_TextPage&, TPCandidateList& candidates) {
    Rebuild(candidates, TPEdge::Left, Cut::Columns, [](const Chars& s) {
        Mean width, ideoWidth, height;
        for (const TPCharacterData* c : s) {
            const bool punct = IsPunct(c);
            const float w = Width(c);
            const float h = Height(c);
            if (w > 0.1f && !punct) width.Add(w);
            if (w > 0.1f && !punct && !In(TP_SET_LATIN, c) && !In(TP_SET_DIGIT_PAGE, c))
                ideoWidth.Add(w);
            if (h > 0.1f && !punct) height.Add(h);
        }
        const float mh = height.Value();
        // The ideograph mean wins when it is larger, so that narrow Latin letters and digits in a
        // mixed line do not pull the reference width down.
        const float W = std::max(ideoWidth.Value(), width.Value());
        float rightmost = 0, largest = 0;
        Mean gap;
        for (size_t i = 0; i + 1 < s.size(); ++i) {
            rightmost = std::max(rightmost, s[i]->rect.right);
            // Measured from the rightmost edge so far, not from the previous character: a wide box
            // that overlaps its followers would otherwise produce gaps that are not there.
            const float g = s[i + 1]->rect.left - rightmost;
            largest = std::max(largest, g);
            if (!(g > 0 && g <= 2 * W) || IsPunct(s[i + 1])) continue;
            const float m = gap.Value();
            // Once a mean exists, a gap that stands out against the mean, the width and the height
            // at the same time is taken as a separation and kept out of the mean. After a Latin
            // character it still counts.
            const bool outstanding = m > 0.01f && g > 3 * m && g > 0.8f * W && g > 0.8f * mh;
            if (!outstanding || In(TP_SET_LATIN, s[i])) gap.Add(g);
        }
        const float m = gap.Value();
        const float t1 = largest > 3 * m ? largest - 0.1f : 3 * m;
        // T never falls below W. With W = 10 and m = 2, a largest gap of 5 gives t1 = 6 and T =
        // 10; a largest gap of 30 gives t1 = 29.9 and T = 2 * 2 + 10 = 14.
        const float T = std::max(std::min(2 * m + W, t1), W);
        const float h0 = std::fabs(Height(s[0]));
        // mh includes the first character: a height of 30 before five of 10 gives a mean of 13.3
        // and a ratio of 2.25, which is tall. When mh is 0 the quotient is infinite or NaN; a NaN
        // compares false.
        const bool tallFirst = h0 / mh > 2.0f && h0 > 0.1f;
        return [&s, T, m, W, tallFirst](const TPLineCandidate& L, size_t i) {
            const TPCharacterData* c = s[i];
            const TPCharacterData* lc = L.chars.back();
            if (std::fabs(Width(c)) < 0.08f) return true;
            // The order of these rules matters, as a later one overwrites an earlier. With W = 10,
            // m = 2 and T = 14, a pair with one Latin character ends at 2 * 10 + 14 = 34 and a
            // Latin pair at 48, whatever the punctuation rules chose before.
            float a = T;
            if (In(TP_SET_CJK_PUNCT, lc) || In(TP_SET_CJK_PUNCT, c))
                a = T > m + W ? m + W : 1.3f * W;
            const bool punctL = IsPunct(lc), punctC = IsPunct(c);
            if (punctL || punctC) a = a > 1.3f * W + m ? 1.3f * W + m : 1.3f * W;
            if (punctL && punctC) a = 1.2f * m + 1.1f * W;
            if (In(TP_SET_PAGE_NUMBER, lc) && In(TP_SET_PAGE_NUMBER, c)) a = 1.1f * W + m;
            const bool latinL = In(TP_SET_LATIN, lc), latinC = In(TP_SET_LATIN, c);
            if (latinL || latinC) a = 2 * W + T;
            if (latinL && latinC) a = 2 * W + 2 * T;
            // The gap starts at the candidate's right edge, which Join keeps at the furthest
            // right, so overlapping characters give a negative gap and join. The second condition
            // cuts after a tall first character even when the gap is small.
            return c->rect.left - L.rect.right < a && !(i == 1 && tallFirst);
        };
    });
}

void SplitLinesByAlignment(CPB_TextPage&, TPCandidateList& candidates) {
    Rebuild(candidates, TPEdge::Top, Cut::Rows, [](const Chars& s) {
        Mean height, width;
        for (const TPCharacterData* c : s) {
            // Break characters are left out of the means and are judged by looser rules of their
            // own below.
            if (In(TP_SET_BREAK, c)) continue;
            if (Height(c) > 0.08f) height.Add(Height(c));
            if (Width(c) > 0.08f) width.Add(Width(c));
        }
        const float mh = height.Value(), mw = width.Value();
        return [&s, mh, mw](const TPLineCandidate& L, size_t i) {
            const TPCharacterData* c = s[i];
            const TPCharacterData* lc = L.chars.back();
            const float h = Height(c), w = Width(c);
            if (std::fabs(h) < 0.08f) return true;
            const float dB = std::fabs(c->rect.bottom - L.rect.bottom);
            const float dT = std::fabs(c->rect.top - L.rect.top);
            const float lh = std::fabs(L.rect.bottom - L.rect.top);
            const float dS = std::fabs(c->fontSize - lc->fontSize);
            auto inside = [&](float reach) {
                return L.rect.top - reach < c->rect.top && c->rect.bottom < L.rect.bottom + reach;
            };
            if (In(TP_SET_BREAK, c)) {
                if (std::min(dB, dT) < std::max({mw, mh, h, w})) return true;
                return In(TP_SET_SEPARATOR, c) ? inside(0.2f * h) : inside(h);
            }
            const float t = 0.6f * mh;
            // One matching edge is enough only if the font sizes agree. With mh = 10 and a row at
            // 100..110, a character at 107..114 misses the top by 7 but the bottom by just 4,
            // under t = 6; it joins if its size is within 1.4 of the last character's.
            return (dB < t && dT < t) || ((dB < t || dT < t) && dS < 1.4f) ||
                   (dB < 0.6f * h && dT < 0.6f * h) ||
                   (dB < 0.6f * lh && dT < 0.6f * lh && dS < 1.4f) || inside(0.1f * h);
        };
    });
}

void SplitLinesBySizeJump(CPB_TextPage&, TPCandidateList& candidates) {
    // Characters are walked from left to right but the new box is cut as a row: it takes the
    // height of the character that jumped and keeps the full width of the old candidate.
    Rebuild(candidates, TPEdge::Left, Cut::Rows, [](const Chars& s) {
        return [&s](const TPLineCandidate&, size_t i) {
            const TPCharacterData* c = s[i];
            const TPCharacterData* p = s[i - 1];
            for (const TPCharacterData* x : {c, p})
                if (IsPunct(x) || In(TP_SET_LATIN, x) || In(TP_SET_DIGIT_PAGE, x)) return true;
            const float w = std::fabs(Width(c)), h = std::fabs(Height(c));
            const float pw = std::fabs(Width(p)), ph = std::fabs(Height(p));
            if (w < 0.08f || h < 0.08f || pw < 0.08f || ph < 0.08f) return true;
            // Both ratios must exceed 1.8 in the same direction. Going from 20 x 20 to 10 x 10 is
            // a jump; going to 10 x 15 is not, as the heights differ only by 1.33.
            const bool jump = (ph / h > 1.8f && pw / w > 1.8f) || (h / ph > 1.8f && w / pw > 1.8f);
            return !jump;
        };
    });
}

void SplitStackedLines(CPB_TextPage&, TPCandidateList& candidates) {
    TPCandidateList out;
    out.reserve(candidates.size());
    Chars s;
    std::vector<float> lowestBottom;  // the smallest bottom among the characters up to i
    for (TPLineCandidate& old : candidates) {
        if (old.chars.empty()) continue;
        s = old.chars;
        SortCharsByEdge(s, TPEdge::Top);
        // The cut level: for a character c (from the last), the bottom of the first
        // character in top order that ends above c's top. The prefix minima of the bottoms
        // find it by a binary search instead of a walk over all characters.
        lowestBottom.assign(s.size(), INFINITY);
        float lowest = INFINITY;
        for (size_t j = 0; j < s.size(); ++j) {
            // Quotes and stops are short marks whose bottom may lie well above the line's, so they
            // set no cut level. A prefix of nothing else stays at infinity and is never chosen.
            if (!In(TP_SET_QUOTE_STOP, s[j])) lowest = std::min(lowest, s[j]->rect.bottom);
            lowestBottom[j] = lowest;
        }
        bool found = false;
        float y = 0;
        for (size_t k = s.size(); k-- > 0;) {
            const TPCharacterData* c = s[k];
            if (In(TP_SET_QUOTE_STOP, c)) continue;
            const float top = c->rect.top;
            auto it = std::partition_point(lowestBottom.begin(), lowestBottom.end(),
                                           [top](float b) { return !(b < top); });
            if (it == lowestBottom.end()) continue;
            // The first character whose bottom is below top: prefix minima only fall, so it
            // is the one at that index.
            y = s[static_cast<size_t>(it - lowestBottom.begin())]->rect.bottom;
            found = true;
            // A level above 0 ends the search; otherwise the walk goes on to earlier characters,
            // and the last level found stands.
            if (y > 0) break;
        }
        if (!found) {
            out.push_back(std::move(old));
            continue;
        }
        Start(out, old.rect, s[0], Cut::Rows);
        bool upper = true;
        for (size_t i = 1; i < s.size(); ++i) {
            const TPCharacterData* c = s[i];
            // upper flips once, so a candidate gets one cut here and further lines wait for the
            // next round. With boxes at 0..10 and 12..22, the second top, 12, finds y = 10 and
            // opens the lower part. Punctuation that starts exactly at y goes below.
            const bool above = IsPunct(c) ? c->rect.top < y : c->rect.top <= y;
            if (upper && !above) {
                upper = false;
                Start(out, old.rect, s[i], Cut::Rows);
            } else {
                Join(out.back(), s[i], Cut::Rows);
            }
        }
    }
    candidates = std::move(out);
}

void SplitLinesByGapClasses(CPB_TextPage&, TPCandidateList& candidates) {
    TPCandidateList out;
    out.reserve(candidates.size());
    Chars s;
    auto plain = [](const TPCharacterData* c) {
        return !In(TP_SET_PUNCT, c) && !In(TP_SET_LATIN, c) && !In(TP_SET_DIGIT_PAGE, c);
    };
    for (const TPLineCandidate& old : candidates) {
        if (old.chars.empty()) continue;
        s = old.chars;
        SortCharsByEdge(s, TPEdge::Left);
        const size_t n = s.size();
        // Two characters or fewer give no neighbours on both sides to compare, so they stay
        // together; only the box is narrowed to their horizontal extent.
        if (n <= 2) {
            TPLineCandidate one;
            float right = s[0]->rect.right;
            for (const TPCharacterData* c : s)
                right = std::max(right, c->rect.right);
            one.rect = CCA_GRect(s[0]->rect.left, old.rect.top, right, old.rect.bottom);
            one.chars = s;
            out.push_back(std::move(one));
            continue;
        }
        Mean gap;
        float rightmost = s[0]->rect.right;
        for (size_t i = 1; i < n; ++i) {
            const float g = s[i]->rect.left - rightmost;
            rightmost = std::max(rightmost, s[i]->rect.right);
            const float m = gap.Value();
            if (g > 0 && plain(s[i]) && (m <= 0.1f || g <= 6 * m)) gap.Add(g);
        }
        const float m = gap.Value();
        Start(out, old.rect, s[0], Cut::Columns);
        size_t placed = 0;
        for (size_t i = 1; i + 1 < n;) {
            const TPCharacterData* prev = s[i - 1];
            TPCharacterData* cur = s[i];
            TPCharacterData* next = s[i + 1];
            const float w = Width(cur);
            const float gl = cur->rect.left - prev->rect.right;
            const float gr = next->rect.left - cur->rect.right;
            // The wider side is where the cut goes. With m = 2 and w = 10, a left gap of 9 against
            // a right gap of 2 has a ratio of 4.5 and exceeds 6, so cur starts a candidate; gaps
            // of 5 and 4 leave it joined.
            enum { kJoin, kBefore, kAfter } decision = kJoin;
            if (gl <= 0 && gr <= 0)
                decision = kJoin;
            else if (gl > 0.8f * m && gr <= 0 && gl > 0.5f * w)
                decision = kBefore;
            else if (gr > 0.8f * m && gl <= 0 && gr > 0.5f * w)
                decision = kAfter;
            else if (gl > 0 && gr > 0) {
                if (gl / gr > 3.0f && gl > 0.6f * w)
                    decision = kBefore;
                else if (gr / gl > 3.0f && gr > 0.6f * w)
                    decision = kAfter;
            }
            // These vetoes come last on purpose: one neighbour that is punctuation, Latin or a
            // digit makes the gap widths unreliable and cancels the cut.
            for (const TPCharacterData* x : {prev, static_cast<const TPCharacterData*>(cur),
                                             static_cast<const TPCharacterData*>(next)})
                if (!plain(x) || In(TP_SET_CJK_PUNCT, x)) decision = kJoin;
            if (w < 0.08f) decision = kJoin;
            if (decision == kBefore) {
                Start(out, old.rect, cur, Cut::Columns);
            } else {
                Join(out.back(), cur, Cut::Columns);
            }
            placed = i;
            // next is placed here already, so the index skips it. placed records the last
            // character handled, which keeps the final one from being lost or added twice.
            if (decision == kAfter) {
                Start(out, old.rect, next, Cut::Columns);
                placed = i + 1;
                i += 2;
            } else {
                ++i;
            }
        }
        if (placed < n - 1) Join(out.back(), s[n - 1], Cut::Columns);
    }
    candidates = std::move(out);
}

bool SplitLinesLoop(CPB_TextPage& page, TPCandidateList& candidates) {
    for (;;) {
        if (IG_TPTaskMonitor* monitor = page.taskMonitor) {
            ++page.progressPos;
            // Progress is held one short of the maximum, because the number of rounds is unknown
            // beforehand and Parse reports the last step itself.
            if (page.progressPos >= page.progressMax) page.progressPos = page.progressMax - 1;
            monitor->Step(page.progressPos, "parser", -1);
            if (monitor->IsCanceled()) {
                page.cancelled = true;
                return false;
            }
        }
        ++page.passCounter;
        // The comparisons below all use this length from the start of the round. The loop ends
        // because a repeat needs a longer list, and a list without empty candidates cannot outgrow
        // the number of characters.
        const size_t n = candidates.size();
        SplitLinesByRows(page, candidates);
        SplitLinesByColumnGaps(page, candidates);
        if (candidates.size() > n) continue;
        SplitLinesByWordGaps(page, candidates);
        SplitLinesByAlignment(page, candidates);
        if (candidates.size() > n) continue;
        SplitLinesBySizeJump(page, candidates);
        if (candidates.size() > n) continue;
        SplitStackedLines(page, candidates);
        if (candidates.size() > n) continue;
        return true;
    }
}

}  // namespace quire
