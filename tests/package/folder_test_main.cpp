#include <QCoreApplication>
#include <gtest/gtest.h>

// The folder's programs run as processes of their own; this side needs no widgets, only an
// application object for its processes and waits.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
