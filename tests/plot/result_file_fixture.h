#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kestrova::plot::testing {

// A fresh folder for result files, removed after the test.
class ResultFileFixture : public ::testing::Test {
protected:
    QByteArray pathOf(const char* name) const;
    // Writes the file anew with these bytes.
    QByteArray writeFile(const char* name, QByteArrayView bytes) const;
    void appendFile(const char* name, QByteArrayView bytes) const;
    // Sets the file's modification time this many seconds into the past.
    void makeOlder(const char* name, int seconds) const;
    // Makes the file this long, past its end a hole: zero bytes that take no room on the disk.
    void extendWithAHole(const char* name, qint64 size) const;

    QTemporaryDir dir_;
};

} // namespace kestrova::plot::testing
