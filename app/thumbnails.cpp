// Program entry: the application, the main window, the message loop.
#include "app/main.h"

int main(int argc, char** argv)
{
    TApplication App(argc, argv);
    App.SetTitle("Thumbnails");
    auto Main = CreateForm<TfrmMain>();
    // Closing the main window ends the loop; the window is destroyed when Main goes.
    Main->Show();
    return App.exec();
}
