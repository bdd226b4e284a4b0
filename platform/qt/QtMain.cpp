// Process start of the desktop program: Qt first, then the program.

#include <QApplication>

#include "platform/Entry.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    return programEntry(nullptr);
}
