#include "platform/PaintThreads.h"

#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

int KeepPaintThreads(int Threads)
{
    Threads = std::max(Threads, 1);
    QThreadPool* Pool = QThreadPool::globalInstance();
    Pool->setExpiryTimeout(-1);
    Pool->setMaxThreadCount(Threads);
    // Each task waits until all have started, so that each takes a thread of its own.
    struct TRendezvous {
        std::mutex Lock;
        std::condition_variable Arrived;
        int Count = 0;
        bool Done = false;
    };
    auto Meet = std::make_shared<TRendezvous>();
    for (int I = 0; I < Threads; ++I)
        Pool->start([Meet, Threads] {
            std::unique_lock<std::mutex> Hold(Meet->Lock);
            ++Meet->Count;
            Meet->Arrived.notify_all();
            Meet->Arrived.wait_for(Hold, std::chrono::seconds(2), [&] { return Meet->Done || Meet->Count >= Threads; });
        });
    int Running;
    {
        std::unique_lock<std::mutex> Hold(Meet->Lock);
        Meet->Arrived.wait_for(Hold, std::chrono::seconds(2), [&] { return Meet->Count >= Threads; });
        Running = Meet->Count;
        Meet->Done = true;
    }
    Meet->Arrived.notify_all();
    // A thread that did not start would take a part of the work and never do it: the pool is
    // then capped at the threads that run.
    if (Running < Threads)
        Pool->setMaxThreadCount(std::max(Running, 1));
    return Running;
}

int PaintThreadsFor(bool AddressSpaceLimited)
{
    return AddressSpaceLimited ? 2 : std::clamp(QThread::idealThreadCount(), 1, 4);
}
