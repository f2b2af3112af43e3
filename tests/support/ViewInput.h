// Drives a shown item view with real Qt input events (mouse, keys, leave, hint requests) and
// records what it tells its owner. Points are in the view's client coordinates.
#pragma once

#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "TestView.h"

struct TViewInput {
    std::unique_ptr<TTestView> V;
    // What the owner was told, in order.
    std::vector<int> Selecting;
    std::vector<std::string> Log;
    std::vector<Word> OwnerKeys;

    // A grid view of Count items (values First, First + 1, ...), cells 100 x 100 with margin
    // and gap 10, client W x H, shown and painted once.
    explicit TViewInput(int Count, Int64 First = 100, int W = 480, int H = 300, std::unique_ptr<TTestView> View = nullptr)
    {
        V = View ? std::move(View) : std::make_unique<TTestView>();
        V->SetClient(W, H);
        V->SetCellWidth(100);
        V->SetCellHeight(100);
        V->BeginUpdate();
        V->Fill(Count, First);
        V->EndUpdate();
        V->SetOnSelecting([this](TObject*, int Count) { Selecting.push_back(Count); });
        V->SetOnMouseDown([this](TObject*, TMouseButton B, TShiftState, int X, int Y) {
            Log.push_back("down " + std::to_string(static_cast<int>(B)) + " " + std::to_string(X) + "," + std::to_string(Y));
        });
        V->SetOnMouseUp([this](TObject*, TMouseButton, TShiftState, int, int) { Log.push_back("up"); });
        V->SetOnDblClick([this](TObject*) { Log.push_back("dblclick"); });
        V->OnKeyDown = [this](TObject*, Word& Key, TShiftState) { OwnerKeys.push_back(Key); };
        V->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(V.get()));
        Settle();
    }

    // Delivers posted events (repaints, the view's own paint message) but no timer ticks,
    // so that the selection timer only ticks when a test says so.
    void Settle()
    {
        for (int I = 0; I < 3; ++I)
            QCoreApplication::sendPostedEvents();
    }
    void Forget()
    {
        Selecting.clear();
        Log.clear();
        OwnerKeys.clear();
    }

    QPoint W(TPoint P) const { return V->ClientToWidget(P); }
    // The middle of the cell at position p, in client coordinates, as currently scrolled.
    TPoint Cell(int p) const
    {
        const TRect R = V->GetItemRect(-1, p);
        const int Top = R.Top - V->VertOffset() + (V->HeaderVisible() ? V->HeaderHeight() : 0);
        return Point((R.Left + R.Right) / 2, Top + V->CellHeight() / 2);
    }
    // A point dx right of the cell's left edge, in its middle row.
    TPoint CellAt(int p, int dx) const
    {
        TPoint P = Cell(p);
        P.X = V->GetItemRect(-1, p).Left + dx;
        return P;
    }

    void Press(TPoint P, Qt::KeyboardModifiers Mods = {}, Qt::MouseButton B = Qt::LeftButton)
    {
        QTest::mousePress(V.get(), B, Mods, W(P));
        Settle();
    }
    void Release(TPoint P, Qt::KeyboardModifiers Mods = {}, Qt::MouseButton B = Qt::LeftButton)
    {
        QTest::mouseRelease(V.get(), B, Mods, W(P));
        Settle();
    }
    void Click(TPoint P, Qt::KeyboardModifiers Mods = {}, Qt::MouseButton B = Qt::LeftButton)
    {
        Press(P, Mods, B);
        Release(P, Mods, B);
    }
    // The second press of a double click, as the window system delivers it, and its release.
    void DoublePress(TPoint P)
    {
        QTest::mouseDClick(V.get(), Qt::LeftButton, {}, W(P));
        Settle();
        Release(P);
    }
    // A move with the given buttons held; with the button held the point may lie outside.
    void Move(TPoint P, Qt::MouseButtons Buttons = Qt::NoButton, Qt::KeyboardModifiers Mods = {})
    {
        QMouseEvent E(QEvent::MouseMove, QPointF(W(P)), QPointF(V->mapToGlobal(W(P))), Qt::NoButton, Buttons, Mods);
        QApplication::sendEvent(V.get(), &E);
        Settle();
    }
    void Leave()
    {
        QEvent E(QEvent::Leave);
        QApplication::sendEvent(V.get(), &E);
        Settle();
    }
    // One tick of the selection timer, then the paint it asked for.
    void Tick()
    {
        V->SelTimer->OnTimer(V->SelTimer);
        Settle();
    }
    // A key pressed and released with the modifiers already held (QTest::keyClick would
    // press the modifier keys themselves first, which the view sees as keys of their own).
    void Key(Qt::Key K, Qt::KeyboardModifiers Mods = {})
    {
        QKeyEvent Down(QEvent::KeyPress, K, Mods);
        QApplication::sendEvent(V.get(), &Down);
        QKeyEvent Up(QEvent::KeyRelease, K, Mods);
        QApplication::sendEvent(V.get(), &Up);
        Settle();
    }
    // The hint request the platform makes when the pointer rests at P.
    void HintAt(TPoint P)
    {
        QHelpEvent E(QEvent::ToolTip, W(P), V->mapToGlobal(W(P)));
        QApplication::sendEvent(V.get(), &E);
    }

    std::vector<Int64> Sel() const
    {
        std::vector<Int64> R;
        for (int I = 0; I < V->Selection->Count(); ++I)
            R.push_back(V->Selection->Get(I));
        return R;
    }
    std::vector<Int64> ItemValues() const
    {
        std::vector<Int64> R;
        for (int I = 0; I < V->Items->Count(); ++I)
            R.push_back(V->Items->Get(I));
        return R;
    }
};
