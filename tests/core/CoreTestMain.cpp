#include <QCoreApplication>
#include <gtest/gtest.h>

// Core tests need no window system: a core application object is all they get.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
