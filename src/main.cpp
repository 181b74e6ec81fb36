/*
 * Creates the Qt application, then returns runPelmora's result as the exit code.
 */
#include "shell/Startup.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication qtApplication(argc, argv);
    return runPelmora();
}
