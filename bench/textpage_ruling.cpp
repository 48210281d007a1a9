// The ruling-line table detector on a page of 1,000 segments: twenty ruled tables of 50
// segments each (22 row rules, three of them in two pieces, and 25 column rules), four across and
// five down.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/base/ca_path.h"
#include "src/textpage/ruling_table.h"

namespace {

using namespace quire;

TPPathData Rule(float x1, float y1, float x2, float y2) {
    TPPathData p;
    p.isStroke = 1;
    p.lineWidth = 0.2f;
    p.points = {{x1, y1, CA_PATHPOINT_MOVETO}, {x2, y2, CA_PATHPOINT_LINETO}};
    return p;
}

std::vector<TPPathData> TwentyTables() {
    std::vector<TPPathData> paths;
    for (int ty = 0; ty < 5; ++ty) {
        for (int tx = 0; tx < 4; ++tx) {
            const float left = 5 + tx * 50.0f, top = 5 + ty * 58.0f;
            const float right = left + 24 * 1.9f, bottom = top + 21 * 2.4f;
            // 22 row rules, three of them drawn in two pieces as exporters often do.
            for (int i = 0; i < 22; ++i) {
                const float y = top + i * 2.4f;
                if (i % 7 == 3) {
                    paths.push_back(Rule(left, y, left + 20, y));
                    paths.push_back(Rule(left + 20.2f, y, right, y));
                } else {
                    paths.push_back(Rule(left, y, right, y));
                }
            }
            for (int j = 0; j < 25; ++j) {
                const float x = left + j * 1.9f;
                paths.push_back(Rule(x, top, x, bottom));
            }
        }
    }
    return paths;
}

void BM_DetectRulingTables(benchmark::State& state) {
    std::vector<TPPathData> paths = TwentyTables();
    size_t segments = 0;
    for (auto _ : state) {
        RulingTableDetector detector;
        DetectRulingTables(detector, paths);
        segments = detector.segments.size();
        benchmark::DoNotOptimize(detector.tables.data());
        if (detector.tableCount != 20) state.SkipWithError("expected twenty tables");
    }
    state.counters["segments"] = static_cast<double>(segments);
}
BENCHMARK(BM_DetectRulingTables)->Unit(benchmark::kMillisecond);

}  // namespace
