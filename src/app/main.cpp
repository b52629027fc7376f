// The program unit: the application object, then the program's start (splash,
// main window, data module, message loop).
#include "shell/ProgramStart.h"
#include "ui/Application.h"

int main(int argc, char** argv)
{
    QvlApplication app(argc, argv);
    return RunProgram();
}
