// The viewer's parts that need no window: zoom and pan, the decode scale, the prefetch order,
// and the worker that decodes pictures ahead.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "app/ViewerDecoder.h"
#include "app/ViewerScale.h"
#include "app/ViewerZoom.h"
#include "support/JpegFixtures.h"

namespace {
TViewerZoom ZoomOf(int PW, int PH, int VW, int VH)
{
    TViewerZoom Z;
    Z.SetView(VW, VH);
    Z.SetPicture(PW, PH);
    return Z;
}
} // namespace

TEST(ViewerZoom, FitsLargePicturesAndNeverEnlargesSmallOnes)
{
    struct Case {
        int PW, PH, VW, VH;
        double Fit;
    } Cases[] = {
        { 6000, 4000, 1920, 1056, 0.264 },                            // height decides
        { 4000, 6000, 1920, 1056, 0.176 },                            // a portrait
        { 8000, 1000, 1920, 1056, 0.24 },                             // a panorama: width decides
        { 640, 480, 1920, 1056, 1.0 },                                // small: shown at 100 %, not enlarged
        { 1920, 1056, 1920, 1056, 1.0 },   { 0, 0, 1920, 1056, 1.0 }, // nothing to show
    };
    for (const Case& C : Cases) {
        const TViewerZoom Z = ZoomOf(C.PW, C.PH, C.VW, C.VH);
        EXPECT_NEAR(Z.Scale(), C.Fit, 1e-9) << C.PW << "x" << C.PH;
        EXPECT_TRUE(Z.Fitted());
        EXPECT_FALSE(Z.CanPan());
        // Fitted pictures are centred.
        const TViewerRect R = Z.Placement();
        EXPECT_NEAR(R.Left * 2 + R.Width, C.VW, 1e-6);
        EXPECT_NEAR(R.Top * 2 + R.Height, C.VH, 1e-6);
    }
}

TEST(ViewerZoom, StepsClimbTheLadderAndStopAtFitAndTheTop)
{
    TViewerZoom Z = ZoomOf(6000, 4000, 1920, 1056); // fit 0.264
    Z.Step(1);
    EXPECT_DOUBLE_EQ(Z.Scale(), 0.333333);
    EXPECT_FALSE(Z.Fitted());
    Z.Step(-1); // back to fit, which is a rung of its own
    EXPECT_TRUE(Z.Fitted());
    EXPECT_NEAR(Z.Scale(), 0.264, 1e-9);
    Z.Step(-3); // never below fit
    EXPECT_TRUE(Z.Fitted());
    Z.Step(100);
    EXPECT_DOUBLE_EQ(Z.Scale(), TViewerZoom::MaxScale);
    Z.Step(1);
    EXPECT_DOUBLE_EQ(Z.Scale(), TViewerZoom::MaxScale);

    // A small picture starts at 100 %: + enlarges it when asked, - goes back to 100 % and stops.
    TViewerZoom Small = ZoomOf(640, 480, 1920, 1056);
    Small.Step(1);
    EXPECT_DOUBLE_EQ(Small.Scale(), 1.5);
    Small.Step(-5);
    EXPECT_DOUBLE_EQ(Small.Scale(), 1.0);
    EXPECT_TRUE(Small.Fitted());
}

TEST(ViewerZoom, ZoomKeepsThePointUnderThePointer)
{
    TViewerZoom Z = ZoomOf(6000, 4000, 1920, 1056);
    const TViewerRect Before = Z.Placement();
    const double X = 700, Y = 300; // on the picture
    const double PX = (X - Before.Left) / Z.Scale(), PY = (Y - Before.Top) / Z.Scale();
    Z.ZoomAt(1.0, X, Y);
    const TViewerRect After = Z.Placement();
    EXPECT_NEAR(After.Left + PX * 1.0, X, 1e-6);
    EXPECT_NEAR(After.Top + PY * 1.0, Y, 1e-6);
    EXPECT_TRUE(Z.CanPan());
    // A point beside the fitted picture would pull a gap into the view: the picture stays
    // against the edge instead.
    TViewerZoom Corner = ZoomOf(6000, 4000, 1920, 1056);
    Corner.ZoomAt(1.0, 1919, 1056);
    EXPECT_NEAR(Corner.Placement().Left, 1920 - 6000, 1e-6);
    EXPECT_NEAR(Corner.Placement().Top, 1056 - 4000, 1e-6);
}

TEST(ViewerZoom, PanningStopsAtTheEdgesAndACentredSideStaysCentred)
{
    TViewerZoom Z = ZoomOf(3000, 1000, 1000, 1000);
    Z.ZoomAt(1.0, 500, 500); // 3000 wide in 1000: pans sideways; 1000 high in 1000: fixed
    Z.PanBy(10000, 10000);
    EXPECT_DOUBLE_EQ(Z.Placement().Left, 0);
    EXPECT_DOUBLE_EQ(Z.Placement().Top, 0);
    Z.PanBy(-10000, -10000);
    EXPECT_DOUBLE_EQ(Z.Placement().Left, 1000 - 3000);
    EXPECT_DOUBLE_EQ(Z.Placement().Top, 0);
    Z.PanBy(300, 0);
    EXPECT_DOUBLE_EQ(Z.Placement().Left, 1000 - 3000 + 300);

    TViewerZoom Tall = ZoomOf(500, 3000, 1000, 1000);
    Tall.ZoomAt(1.0, 500, 500);
    Tall.PanBy(400, 0);
    EXPECT_DOUBLE_EQ(Tall.Placement().Left, 250); // narrower than the view: centred
}

TEST(ViewerZoom, AResizedViewKeepsAFittedPictureFittedAndAZoomedOneItsCentre)
{
    TViewerZoom Z = ZoomOf(6000, 4000, 1920, 1056);
    Z.SetView(960, 540);
    EXPECT_NEAR(Z.Scale(), 0.135, 1e-9);
    Z.ZoomAt(1.0, 480, 270);
    const double CentreX = (480 - Z.Placement().Left), CentreY = (270 - Z.Placement().Top);
    Z.SetView(1920, 1080);
    EXPECT_DOUBLE_EQ(Z.Scale(), 1.0);
    EXPECT_NEAR(960 - Z.Placement().Left, CentreX, 1e-6);
    EXPECT_NEAR(540 - Z.Placement().Top, CentreY, 1e-6);
}

TEST(ViewerScale, TheSmallestDecodeThatCoversTheShownPixels)
{
    struct Case {
        int FW, FH, SW, SH;
        TJPEGScale Want;
    } Cases[] = {
        { 6000, 4000, 1584, 1056, jsHalf },    // 24 MP on 1920 x 1080 less the bar: 1/4 is 1500 wide
        { 6000, 4000, 1500, 1000, jsQuarter }, // exactly a quarter
        { 6000, 4000, 750, 500, jsEighth },
        { 6000, 4000, 751, 500, jsQuarter },
        { 4000, 3000, 1408, 1056, jsHalf }, // 12 MP
        { 4000, 3000, 1000, 750, jsQuarter },
        { 6000, 4000, 6000, 4000, jsFullSize },  // 100 %
        { 6000, 4000, 12000, 8000, jsFullSize }, // beyond: still 1/1
        { 1001, 1001, 126, 126, jsEighth },      // libjpeg rounds up: 1001 / 8 gives 126
        { 1001, 1001, 127, 126, jsQuarter },
        { 640, 480, 640, 480, jsFullSize },
        { 0, 0, 10, 10, jsFullSize },
    };
    for (const Case& C : Cases)
        EXPECT_EQ(ViewerDecodeScale(C.FW, C.FH, C.SW, C.SH), C.Want)
            << C.FW << "x" << C.FH << " -> " << C.SW << "x" << C.SH;
}

TEST(ViewerPrefetch, TheShownPictureFirstThenTheWayTheUserGoes)
{
    EXPECT_EQ(PrefetchOrder(5, 10, 1), (std::vector<int>{ 5, 6, 4 }));
    EXPECT_EQ(PrefetchOrder(5, 10, -1), (std::vector<int>{ 5, 4, 6 }));
    EXPECT_EQ(PrefetchOrder(5, 10, 0), (std::vector<int>{ 5, 6, 4 }));
    EXPECT_EQ(PrefetchOrder(9, 10, 1), (std::vector<int>{ 9, 8 }));
    EXPECT_EQ(PrefetchOrder(0, 10, -1), (std::vector<int>{ 0, 1 }));
    EXPECT_EQ(PrefetchOrder(0, 1, 1), (std::vector<int>{ 0 }));
    EXPECT_TRUE(PrefetchOrder(3, 3, 1).empty());
    EXPECT_TRUE(PrefetchOrder(-1, 3, 1).empty());
}

namespace {
// A decode that the test lets through one picture at a time, recording what was decoded.
struct TGate {
    std::mutex Lock;
    std::condition_variable Changed;
    int Allowed = 0;
    int Entered = 0;
    std::vector<int> Decoded;

    TViewerDecoder::TDecodeFunction Function()
    {
        return [this](TViewerScratch&, const TViewerRequest& R) {
            std::unique_lock<std::mutex> Guard(Lock);
            ++Entered;
            Changed.notify_all();
            Changed.wait(Guard, [&] { return Allowed > 0; });
            --Allowed;
            Decoded.push_back(R.Key);
            TViewerPicture P;
            P.Request = R;
            P.Image = QImage(4, 4, QImage::Format_RGB32);
            return P;
        };
    }
    void Let(int N)
    {
        {
            std::lock_guard<std::mutex> Guard(Lock);
            Allowed += N;
        }
        Changed.notify_all();
    }
};

TViewerRequest Req(int Key) { return { Key, "file" + std::to_string(Key), 100, 100, 0 }; }
} // namespace

TEST(ViewerDecoder, AHeldFlipKeyDecodesTheLatestPictureNotTheOnesPassedOver)
{
    TGate Gate;
    std::atomic<int> Ready = 0;
    TViewerDecoder D([&] { ++Ready; }, Gate.Function());
    D.Want({ Req(0), Req(1) });
    // Picture 0 is being decoded while the key repeats through 1 .. 9.
    {
        std::unique_lock<std::mutex> Guard(Gate.Lock);
        Gate.Changed.wait(Guard, [&] { return Gate.Entered > 0; });
    }
    for (int K = 1; K <= 9; ++K)
        D.Want({ Req(K), Req(K + 1), Req(K - 1) });
    Gate.Let(100);
    D.WaitIdle();
    EXPECT_EQ(Gate.Decoded, (std::vector<int>{ 0, 9, 10, 8 }));
    // Only the wanted pictures are held: 0 came too late and is let go.
    EXPECT_EQ(D.HeldCount(), 3);
    EXPECT_EQ(D.Find(Req(0)), nullptr);
    ASSERT_NE(D.Find(Req(9)), nullptr);
    EXPECT_EQ(Ready, 3);
}

TEST(ViewerDecoder, FlippingOnKeepsWhatIsStillWantedAndHoldsNoMore)
{
    TGate Gate;
    Gate.Let(1000);
    TViewerDecoder D(nullptr, Gate.Function());
    for (int K = 0; K < 50; ++K) {
        D.Want({ Req(K), Req(K + 1), Req(K - 1) });
        D.WaitIdle();
        EXPECT_LE(D.HeldCount(), 3);
    }
    // Each picture decoded once: the next one ahead, the previous one kept.
    EXPECT_EQ(D.DecodeCount(), 51 + 1);
}

TEST(ViewerDecoder, RealFilesComeUprightFittedOrWithTheReasonTheyFailed)
{
    TScratchDir Dir;
    TJpegFixture Fx;
    Fx.Width = 1600;
    Fx.Height = 1200;
    TBytes Jpeg = MakeJpeg(Fx);
    WriteFile(Dir.File("wide.jpg"), Jpeg);
    // The same picture marked as taken with the camera turned (orientation 6).
    const TBytes Exif = { 0xFF, 0xE1, 0,    34,   'E', 'x', 'i', 'f', 0, 0, 'I', 'I', '*', 0, 8, 0, 0, 0,
                          1,    0,    0x12, 0x01, 3,   0,   1,   0,   0, 0, 6,   0,   0,   0, 0, 0, 0, 0 };
    TBytes Turned = Jpeg;
    Turned.insert(Turned.begin() + 2, Exif.begin(), Exif.end());
    WriteFile(Dir.File("turned.jpg"), Turned);
    TBytes Short(Jpeg.begin(), Jpeg.begin() + Jpeg.size() / 2);
    WriteFile(Dir.File("short.jpg"), Short);
    WriteFile(Dir.File("text.jpg"), TBytes{ 'h', 'e', 'l', 'l', 'o' });

    TViewerScratch Decoder;
    TViewerPicture P = DecodeViewerPicture(Decoder, { 1, Dir.File("wide.jpg"), 400, 400, 0 });
    ASSERT_FALSE(P.Failed()) << P.Error;
    EXPECT_EQ(P.Scale, jsQuarter);
    EXPECT_EQ(P.Image.size(), QSize(400, 300));
    EXPECT_EQ(P.FrameW, 1600);
    EXPECT_EQ(P.FrameH, 1200);

    P = DecodeViewerPicture(Decoder, { 2, Dir.File("turned.jpg"), 400, 400, 0 });
    ASSERT_FALSE(P.Failed()) << P.Error;
    EXPECT_EQ(P.Image.size(), QSize(300, 400));
    EXPECT_EQ(P.FrameW, 1200);
    EXPECT_EQ(P.FrameH, 1600);

    P = DecodeViewerPicture(Decoder, { 1, Dir.File("wide.jpg"), 0, 0, 0.5 });
    EXPECT_EQ(P.Scale, jsHalf);
    EXPECT_EQ(P.Image.size(), QSize(800, 600));

    // A few kilobytes that claim a frame too large for the decoder's limits.
    TJpegFixture Full = Fx;
    Full.FullChroma = true;
    WriteFile(Dir.File("huge.jpg"), ClaimSize(Full, 65000, 65000));
    P = DecodeViewerPicture(Decoder, { 5, Dir.File("huge.jpg"), 400, 400, 0 });
    EXPECT_TRUE(P.Failed());
    for (const char* Bad : { "missing.jpg", "text.jpg" }) {
        P = DecodeViewerPicture(Decoder, { 3, Dir.File(Bad), 400, 400, 0 });
        EXPECT_TRUE(P.Failed()) << Bad;
        EXPECT_TRUE(P.Image.isNull());
    }
    // A file cut short decodes what is there (the rest grey), as in the grid.
    P = DecodeViewerPicture(Decoder, { 4, Dir.File("short.jpg"), 400, 400, 0 });
    EXPECT_FALSE(P.Failed()) << P.Error;
}
