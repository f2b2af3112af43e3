// Threads and memory running out: a worker that cannot start means fewer workers, and painting
// never waits on a toolkit thread that could not be started. Each case runs in a child process
// whose address space is cut down to what it has mapped and a little more.
#include <QImage>
#include <QPainter>
#include <QThreadPool>
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/ThumbnailPool.h"
#include "platform/MemoryLimits.h"
#include "platform/PaintThreads.h"
#include "support/JpegFixtures.h"

namespace {

// A sanitizer maps terabytes of shadow memory and threads of its own: an address-space limit
// of a few megabytes more than is mapped means something else there.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool Sanitized = true;
#else
constexpr bool Sanitized = false;
#endif

// Limits the address space to what is mapped now and Spare bytes more.
void LimitAddressSpace(std::int64_t Spare)
{
    const TMemoryFacts Facts = ReadMemoryFacts();
    rlimit As{ static_cast<rlim_t>(Facts.Mapped + Spare), static_cast<rlim_t>(Facts.Mapped + Spare) };
    if (setrlimit(RLIMIT_AS, &As) != 0)
        std::_Exit(3);
}

} // namespace

TEST(Exhaustion, AWorkerThatCannotStartMeansFewerWorkers)
{
    if (Sanitized)
        GTEST_SKIP() << "a sanitizer's own mappings do not fit an address-space limit";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TScratchDir Dir;
    std::vector<std::string> Files;
    TJpegFixture Fx;
    Fx.Width = 64;
    Fx.Height = 48;
    for (int I = 0; I < 40; ++I) {
        Files.push_back(Dir.File(std::to_string(I) + ".jpg"));
        WriteFile(Files.back(), MakeJpeg(Fx));
    }
    EXPECT_EXIT(
        {
            alarm(20);
            // Room for a few 8 MiB stacks, not for 64.
            LimitAddressSpace(std::int64_t(40) << 20);
            TThumbnailPool Pool(Files, 64, { 255, 255, 255, 255 });
            const std::size_t Started = Pool.Workers();
            std::size_t Made = 0;
            for (std::size_t I = 0; I < Files.size(); ++I)
                Made += Pool.Take(I).Stream != nullptr;
            const bool Fewer = Started >= 1 && Started < 64 && Made == Files.size();
            // The child made its own copy of the folder and leaves without destructors.
            std::error_code Ignored;
            std::filesystem::remove_all(Dir.Path(), Ignored);
            std::_Exit(Fewer ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(Exhaustion, PaintingNeverWaitsForAThreadThatCannotStart)
{
    if (Sanitized)
        GTEST_SKIP() << "a sanitizer's own mappings do not fit an address-space limit";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            alarm(20);
            KeepPaintThreads(2);
            // Idle longer than the pool's usual expiry would have let its threads go.
            LimitAddressSpace(std::int64_t(24) << 20);
            // A 24-bit picture drawn and filled: the toolkit converts it and fills its spans
            // in parts on its thread pool.
            QImage Big(1600, 1200, QImage::Format_BGR888);
            Big.fill(Qt::darkGreen);
            QImage Target(1600, 1200, QImage::Format_BGR888);
            QPainter P(&Target);
            P.drawImage(0, 0, Big);
            P.fillRect(0, 0, 1600, 1200, QColor(10, 20, 30, 128));
            P.end();
            QImage Screen(1600, 1200, QImage::Format_RGB32);
            QPainter S(&Screen);
            S.drawImage(0, 0, Target);
            S.end();
            std::_Exit(QThreadPool::globalInstance()->maxThreadCount() == 2 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(Exhaustion, ThePaintThreadsAreKeptAndCapped)
{
    const int Before = QThreadPool::globalInstance()->maxThreadCount();
    EXPECT_EQ(KeepPaintThreads(3), 3);
    EXPECT_EQ(QThreadPool::globalInstance()->maxThreadCount(), 3);
    EXPECT_EQ(QThreadPool::globalInstance()->expiryTimeout(), -1);
    EXPECT_EQ(PaintThreadsFor(true), 2);
    QThreadPool::globalInstance()->setMaxThreadCount(Before);
}
