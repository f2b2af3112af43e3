// The real main window, shown offscreen, with the folder picker and the message boxes replaced:
// the test names the folder the "user" picks and reads the messages the program showed.
#pragma once

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "JpegFixtures.h"
#include "app/main.h"
#include "platform/FolderDialog.h"
#include "platform/Forms.h"

struct TMainWindow {
    TScratchDir Dir;
    TFormPtr<TfrmMain> F;
    std::vector<std::string> Messages;
    // What the folder picker answers next, and the titles it was shown with.
    std::string Pick;
    std::vector<std::string> PickerTitles;
    // The flags of the last showing, and whether it had a callback to preselect a folder.
    unsigned PickerFlags = 0;
    bool PickerCallback = false;

    TMainWindow()
    {
        SetMessageBoxHandler([this](const std::string&, const std::string& Text) { Messages.push_back(Text); });
        SetFolderDialogHandler([this](const TBrowseInfo& Info) {
            PickerTitles.push_back(Info.Title);
            PickerFlags = Info.Flags;
            PickerCallback = Info.Callback != nullptr;
            return Pick;
        });
        F = CreateForm<TfrmMain>();
        F->Show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(F.get()));
        Settle();
    }
    ~TMainWindow()
    {
        F.reset();
        SetMessageBoxHandler(nullptr);
        SetFolderDialogHandler(nullptr);
    }

    static void Settle()
    {
        for (int I = 0; I < 3; ++I)
            QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    // A W x H JPEG at Dir/Name (folders made as needed), every pixel the grey Value, or a ramp.
    std::string Jpeg(const std::string& Name, int W = 40, int H = 30, int Value = -1)
    {
        TJpegFixture Fx;
        Fx.Width = W;
        Fx.Height = H;
        if (Value >= 0)
            Fx.Sample = [Value](int, int, int) { return Value; };
        const std::string Path = Dir.File(Name);
        MakeFolders(Path);
        WriteFile(Path, MakeJpeg(Fx));
        return Path;
    }
    void MakeFolders(const std::string& Path)
    {
        for (size_t P = Dir.Path().size() + 1; (P = Path.find('/', P)) != std::string::npos; ++P)
            QDir().mkdir(QString::fromStdString(Path.substr(0, P)));
    }

    // The "user" presses "Add..." and picks Folder.
    void AddThroughButton(const std::string& Folder)
    {
        Pick = Folder;
        F->btnAddClick(F->btnAdd);
        Settle();
    }

    std::vector<std::string> Names() const
    {
        std::vector<std::string> R;
        for (const auto& Rec : F->Catalogue.Items)
            R.push_back(Rec->Name);
        return R;
    }
    std::vector<Int64> ViewItems() const
    {
        std::vector<Int64> R;
        for (int I = 0; I < F->viewMain->Items->Count(); ++I)
            R.push_back(F->viewMain->Items->Get(I));
        return R;
    }

    // Input to the item view in its client coordinates.
    TlumView* View() const { return F->viewMain; }
    QPoint W(TPoint P) const { return View()->ClientToWidget(P); }
    // The cell at view position Pos in client coordinates, as currently scrolled.
    TRect CellRect(int Pos) const
    {
        TRect R = View()->GetItemRect(-1, Pos);
        const int Dy = View()->VertScrollPos();
        return Rect(R.Left, R.Top - Dy, R.Right, R.Top - Dy + View()->CellHeight());
    }
    // A point dx right of the cell's left edge and dy below its top edge.
    TPoint InCell(int Pos, int Dx, int Dy) const
    {
        const TRect R = CellRect(Pos);
        return Point(R.Left + Dx, R.Top + Dy);
    }
    void Press(TPoint P, Qt::KeyboardModifiers Mods = {})
    {
        QTest::mousePress(View(), Qt::LeftButton, Mods, W(P));
        Settle();
    }
    void Release(TPoint P, Qt::KeyboardModifiers Mods = {})
    {
        QTest::mouseRelease(View(), Qt::LeftButton, Mods, W(P));
        Settle();
    }
    void Click(TPoint P, Qt::KeyboardModifiers Mods = {})
    {
        Press(P, Mods);
        Release(P, Mods);
    }
    void Move(TPoint P, Qt::MouseButtons Buttons = Qt::NoButton, Qt::KeyboardModifiers Mods = {})
    {
        QMouseEvent E(QEvent::MouseMove, QPointF(W(P)), QPointF(View()->mapToGlobal(W(P))), Qt::NoButton, Buttons, Mods);
        QApplication::sendEvent(View(), &E);
        Settle();
    }
};
