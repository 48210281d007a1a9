// How many CPUs this process may run on: its affinity mask (taskset, cgroups' cpusets), not
// the machine's count.
#pragma once
#pragma GCC visibility push(default)

// At least 1.
int CA_UsableCpuCount();

#pragma GCC visibility pop
