#include "src/textpage/run_gaps.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "src/textpage/baseline_runs.h"

namespace quire {
namespace {

// Steps this close (in ems) are one pitch.
constexpr float kPitchTolerance = 0.02f;

// Gaps for the pairs [first, last] of one run segment: all have a pen room.
void JudgeSegment(const CPB_TextLine& line, size_t first, size_t last, std::vector<float>& out) {
    const size_t pairs = last - first + 1;
    std::vector<float> steps, rooms;
    steps.reserve(pairs);
    rooms.reserve(pairs);
    for (size_t i = first; i <= last; ++i) {
        const TPCharacterData& prev = *line.chars[i - 1];
        const TPCharacterData& cur = *line.chars[i];
        steps.push_back(cur.origin.x - prev.origin.x);
        rooms.push_back(steps.back() - prev.advance);
    }
    const float em = line.chars[first]->fontSize;
    // The pitch: the step most pairs share (within the tolerance of the smallest of them),
    // when that is at least half of them.
    std::vector<float> sorted = steps;
    std::sort(sorted.begin(), sorted.end());
    float pitch = sorted[0];
    size_t best = 0;
    for (size_t a = 0, b = 0; b < pairs; ++b) {
        while (sorted[b] - sorted[a] > kPitchTolerance * em)
            ++a;
        if (b - a + 1 > best) best = b - a + 1, pitch = sorted[a];
    }
    const bool pitched = 2 * best >= pairs;
    // The usual room: the lower median, so that of two pairs the wider is the one judged.
    sorted = rooms;
    const size_t middle = (pairs - 1) / 2;
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(middle),
                     sorted.end());
    const float usual = sorted[middle];
    for (size_t k = 0; k < pairs; ++k) {
        const bool onPitch =
            pitched && steps[k] >= pitch && steps[k] - pitch <= kPitchTolerance * em;
        out[first + k] = onPitch ? 0.0f : rooms[k] - usual;
    }
}

}  // namespace

std::vector<float> RunGaps(const CPB_TextLine& line) {
    const size_t n = line.chars.size();
    std::vector<float> out(n, std::numeric_limits<float>::quiet_NaN());
    if (line.direction != 0) return out;
    const auto known = [&line](size_t i) {
        return line.chars[i - 1]->advance > 0 && ContinuesRun(*line.chars[i - 1], *line.chars[i]);
    };
    for (size_t i = 1; i < n;) {
        if (!known(i)) {
            ++i;
            continue;
        }
        size_t last = i;
        while (last + 1 < n && known(last + 1))
            ++last;
        JudgeSegment(line, i, last, out);
        i = last + 1;
    }
    return out;
}

}  // namespace quire
