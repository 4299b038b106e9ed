#pragma once

#include <QString>
#include <QtGlobal>
#include <gtest/gtest.h>

namespace kestrova::testing {

// True where every service the tests use must be there: on CI (CI=true), whose script starts them.
inline bool servicesRequired() {
    return qEnvironmentVariable("CI") == QLatin1String("true");
}

} // namespace kestrova::testing

// Ends a test that needs a service which did not start (the print server, a virtual display):
// it skips with the reason, and under CI=true it fails, so a service that broke there cannot
// turn its tests into silent passes. Usable in SetUp and in test bodies.
#define SKIP_OR_FAIL_WITHOUT_SERVICE(reason)                                                                 \
    do {                                                                                                     \
        if (::kestrova::testing::servicesRequired())                                                         \
            GTEST_FAIL() << "CI=true, and a service the test needs did not start: " << (reason);             \
        GTEST_SKIP() << (reason);                                                                            \
    } while (false)
