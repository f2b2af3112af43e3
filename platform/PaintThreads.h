// The toolkit's painting splits large image conversions and long span fills over the global
// thread pool and waits for the parts. A pool thread that cannot be started (the address-space
// limit reached, no threads left) loses its part, and the painting thread waits for ever. So the
// pool's threads are started once, while the program starts and has memory, and kept.
#pragma once

// Starts Threads threads in the global thread pool, caps the pool at that many, and keeps them
// for the program's life, so that painting never needs a new one. Returns how many are running
// (fewer when a thread could not be started; then the cap is that number, at least 1). Waits
// at most a second or two.
int KeepPaintThreads(int Threads);

// The count the program keeps: a few, and two under an address-space limit.
int PaintThreadsFor(bool AddressSpaceLimited);
