// The path hit tester a host hands the library (IQVApiContext::GetPathHitTester), used by
// the page-object hit tests. The platform's tester serves every host that does not bring
// its own.
#pragma once
#pragma GCC visibility push(default)

#include "platform/base/ca_path.h"

class IQVPathHitTester {
public:
    virtual ~IQVPathHitTester() = default;
    // See CCA_PathHitTester::HitTestPath for the meaning of each argument.
    virtual bool HitTestPath(float x, float y, float tolerance, const CCA_Path& path,
                             float line_width, bool fill, int fill_rule) = 0;
};

// The platform's tester: one object for the process, stateless and safe from any thread.
IQVPathHitTester* QVGetDefaultPathHitTester();

#pragma GCC visibility pop
