#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

// One application object per test program, on the offscreen platform, so
// suites can build widgets without a display. Listing the tests (CTest's
// discovery) needs none, which keeps discovery fast on a loaded machine.
int main(int argc, char** argv)
{
    bool listing = false;
    for (int i = 1; i < argc; ++i)
        listing = listing || std::strcmp(argv[i], "--gtest_list_tests") == 0;
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    // Every program of the build shares one folder of built host schemas.
    if (!qEnvironmentVariableIsSet("KORDA_SCHEMA_CACHE"))
        qputenv("KORDA_SCHEMA_CACHE", QByteArrayLiteral(KORDA_TEST_SCHEMA_CACHE));
    // Settings a test writes go to a folder of the program's own, never to
    // the user's: both scopes, both formats, before any QSettings is made.
    QTemporaryDir settings;
    for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        for (QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope})
            QSettings::setPath(format, scope, settings.path());
    std::unique_ptr<QApplication> app;
    if (!listing)
        app = std::make_unique<QApplication>(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
