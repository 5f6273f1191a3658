#include <QApplication>

#include <gtest/gtest.h>

// One application object per test program, on the offscreen platform, so
// suites can build widgets without a display.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
