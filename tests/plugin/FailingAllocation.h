// Allocations refused on purpose, for the tests of what a failed allocation
// leaves behind (FailingAllocationLinux.cpp replaces the global operator new).
#pragma once

namespace failing_allocation {

// From now on this thread's `nth` allocation (counting from 1) by the test
// binary's code or the C++ library fails: std::bad_alloc, or null for the
// nothrow forms.
void arm(long nth);
// Stops refusing; how many allocations were counted since arm().
long disarm();

}  // namespace failing_allocation
