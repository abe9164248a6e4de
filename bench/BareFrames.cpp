/*
 * Builds a window of the page's size holding a log and a progress bar, then times each frame on
 * its own. Each frame sleeps outside the measurement, then appends one line, scrolls it into view,
 * steps the bar and processes pending events so the frame is drawn. One Cost per frame is
 * returned.
 */
#include "BareFrames.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollBar>
#include <QThread>
#include <QVBoxLayout>

std::vector<Cost> bareFrames(int frames, int pauseMs) {
    QWidget window;
    window.resize(920, 600);
    auto* layout = new QVBoxLayout(&window);
    auto* log = new QPlainTextEdit(&window);
    log->setReadOnly(true);
    log->setLineWrapMode(QPlainTextEdit::NoWrap);
    log->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* bar = new QProgressBar(&window);
    bar->setRange(0, 100);
    layout->addWidget(log, 1);
    layout->addWidget(bar);
    window.show();
    // Paints the window once before timing, so the first measured frame does not carry the first
    // paint.
    QApplication::processEvents();
    std::vector<Cost> costs;
    for (int i = 0; i < frames; ++i) {
        QThread::msleep(std::uint32_t(pauseMs));
        costs.push_back(measure([&] {
            log->appendPlainText(QStringLiteral("13.12.26 14:05:09 > Записано %1 байт").arg(i * 20480));
            log->verticalScrollBar()->setValue(log->verticalScrollBar()->maximum());
            // Drawn with the log, not at once by the bar itself.
            bar->setUpdatesEnabled(false);
            // i % 101 stays within the bar's 0..100 range, so frame 101 goes back to 0.
            bar->setValue(i % 101);
            bar->setUpdatesEnabled(true);
            QApplication::processEvents();
        }));
    }
    return costs;
}
