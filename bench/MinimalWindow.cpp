// The baseline of the program's start: a Qt Widgets window of the main window's size with one
// label, drawn once (the first-frame probe ends the process there).
#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.resize(920, 600);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("Считыватели серии Kavro-QR"), &window));
    window.show();
    return app.exec();
}
