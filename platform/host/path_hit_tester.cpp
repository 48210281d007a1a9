/*
 * Answers path hit tests by passing them unchanged to the base library's tester, through one
 * static object built on the first request and lent to callers, who must not delete it.
 */
#include "platform/host/path_hit_tester.h"

#include "platform/base/ca_path_hit.h"

namespace {

class PlatformPathHitTester : public IQVPathHitTester {
public:
    bool HitTestPath(float x, float y, float tolerance, const CCA_Path& path, float line_width,
                     bool fill, int fill_rule) override {
        return tester_.HitTestPath(x, y, tolerance, path, line_width, fill, fill_rule);
    }

private:
    CCA_PathHitTester tester_;
};

}  // namespace

IQVPathHitTester* QVGetDefaultPathHitTester() {
    static PlatformPathHitTester tester;
    return &tester;
}
