#include "creationfailure.h"
#include "frmquorvel.h"

// The window is the program: it loads its catalogue, shows itself and runs until closed.
int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int showCommand)
{
    frmQuorvel window;
    if (!window.handle())
        return windowNotCreated(GetLastError());
    window.show(showCommand);
    return window.run();
}
