#include <QApplication>
#include <gtest/gtest.h>

// Every test binary runs with an application object on the offscreen platform, so that core
// and window tests share one entry point.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Tests that bind the real link library or start the real program find them here.
    if (qEnvironmentVariableIsEmpty("KAVROQR_TEST_QRLIB"))
        qputenv("KAVROQR_TEST_QRLIB", KAVROQR_TEST_QRLIB_PATH);
    if (qEnvironmentVariableIsEmpty("KAVROQR_TEST_PROGRAM"))
        qputenv("KAVROQR_TEST_PROGRAM", KAVROQR_TEST_PROGRAM_PATH);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
