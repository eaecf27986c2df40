// Counts heap allocations made through global operator new in this benchmark binary.
#pragma once

#include <cstdint>

uint64_t allocation_count();
