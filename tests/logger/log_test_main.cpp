#include <QCoreApplication>
#include <gtest/gtest.h>

// The logger has no window: an application object for the event loop is all it needs.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
