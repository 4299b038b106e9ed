/*
 * Builds and alters files inside the fixture's temporary folder, each method reaching its file
 * through the path that pathOf encodes to bytes. A failed open or write is reported to the running
 * test through gtest.
 */
#include "result_file_fixture.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

namespace kestrova::plot::testing {

QByteArray ResultFileFixture::pathOf(const char* name) const {
    return QFile::encodeName(dir_.filePath(QString::fromUtf8(name)));
}

QByteArray ResultFileFixture::writeFile(const char* name, QByteArrayView bytes) const {
    QFile file(QFile::decodeName(pathOf(name)));
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and this
    // method has to return the path.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    EXPECT_EQ(file.write(bytes.data(), bytes.size()), bytes.size());
    return pathOf(name);
}

void ResultFileFixture::appendFile(const char* name, QByteArrayView bytes) const {
    QFile file(QFile::decodeName(pathOf(name)));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Append));
    EXPECT_EQ(file.write(bytes.data(), bytes.size()), bytes.size());
}

void ResultFileFixture::makeOlder(const char* name, int seconds) const {
    QFile file(QFile::decodeName(pathOf(name)));
    // ReadWrite keeps the contents, where WriteOnly alone would empty the file.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(
        file.setFileTime(QDateTime::currentDateTime().addSecs(-seconds), QFileDevice::FileModificationTime));
}

void ResultFileFixture::extendWithAHole(const char* name, qint64 size) const {
    QFile file(QFile::decodeName(pathOf(name)));
    // The size is the whole new length, not an addition.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.resize(size));
}

} // namespace kestrova::plot::testing
