// The baseline of kavroqr-cli's own commands: a process that makes its QCoreApplication and ends.
#include <QCoreApplication>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    return 0;
}
