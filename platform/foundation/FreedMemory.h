#pragma once

namespace platform {

// Hands memory that was freed back to the system. The allocator keeps freed memory for later by default,
// so a large structure that was just let go of would still count as resident: call this after dropping
// one whose size is worth the cost (the allocator's heaps are walked).
void returnFreedMemory();

} // namespace platform
