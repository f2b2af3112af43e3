// Program entry: the application, the main window, the message loop. Folders named on the
// command line are imported once the window is up, one after another, as "Add..." would.
#include <QTimer>

#include "app/main.h"
#include "platform/SessionBus.h"

int main(int argc, char** argv)
{
    UseOnlyARunningSessionBus();
    TApplication App(argc, argv);
    App.SetTitle("Thumbnails");
    std::vector<std::string> Folders;
    for (int i = 1; i < argc; ++i)
        Folders.emplace_back(argv[i]);
    auto Main = CreateForm<TfrmMain>();
    // Closing the main window ends the loop; the window is destroyed when Main goes.
    Main->Show();
    QTimer::singleShot(0, Main.get(), [&Main, Folders] { Main->AddFolders(Folders); });
    return App.exec();
}
