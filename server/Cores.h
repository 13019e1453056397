#pragma once

// The cores this process may run on: its affinity (as taskset sets it), which may be fewer than
// the machine's. At least 1.
unsigned usableCores();
