// How many CPUs this process may run on: its affinity mask (taskset, cgroups' cpusets), not
// the machine's count.
#pragma once

// At least 1.
int CA_UsableCpuCount();
