#include "child_program.h"
#include "platform/qt_translations.h"
#include "support/printing.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLibraryInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTranslator>
#include <gtest/gtest.h>
#include <ostream>

namespace kestrova {
namespace {

using testing::ChildProgram;

// Takes the translations out again, so the test leaves Qt as it found it.
class QtTranslations : public ::testing::Test {
protected:
    ~QtTranslations() override { qDeleteAll(qApp->findChildren<QTranslator*>(Qt::FindDirectChildrenOnly)); }
};

// The dialogs that the two programs borrow from Qt: the buttons of every dialog and the file
// dialog of kestrova-plot's "Открыть" and "Сохранить как".
TEST_F(QtTranslations, PutQtsOwnDialogsIntoRussian) {
    installQtTranslations(*qApp);
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Save);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Отмена"));
    EXPECT_EQ(buttons.button(QDialogButtonBox::Save)->text(), QStringLiteral("Сохранить"));

    QFileDialog dialog(nullptr, QStringLiteral("Открыть"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    const auto* box = dialog.findChild<QDialogButtonBox*>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Отмена"));
    const auto* lookIn = dialog.findChild<QLabel*>(QStringLiteral("lookInLabel"));
    const auto* fileName = dialog.findChild<QLabel*>(QStringLiteral("fileNameLabel"));
    ASSERT_TRUE(lookIn && fileName);
    EXPECT_EQ(lookIn->text(), QStringLiteral("Перейти к:"));
    EXPECT_EQ(fileName->text(), QStringLiteral("&Имя файла:"));
}

struct ProgramCase {
    const char* name;
    const char* file;
};

void PrintTo(const ProgramCase& row, std::ostream* out) {
    *out << row.name;
}

class ProgramStart : public ::testing::TestWithParam<ProgramCase> {};

// The file that each program's window is shown with, as the kernel has it mapped: the start
// loads it, and not only the test above.
TEST_P(ProgramStart, LoadsQtsRussianTranslations) {
    const QString translation =
        QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_ru.qm");
    ASSERT_TRUE(QFile::exists(translation)) << "qt6-translations-l10n is not installed";
    // A copy in a folder of its own, without a driver: the window waits at its first box and
    // writes nothing into the build.
    QTemporaryDir folder;
    const QByteArray program = QFile::encodeName(folder.filePath(QStringLiteral("program")));
    ASSERT_TRUE(QFile::copy(QString::fromUtf8(GetParam().file), QString::fromUtf8(program)));
    ChildProgram child;
    ASSERT_TRUE(child.start(program, {}, QFile::encodeName(folder.path()),
                            QFile::encodeName(folder.filePath(QStringLiteral("stderr"))),
                            {"QT_QPA_PLATFORM=offscreen", "PATH=/nonexistent"}));
    const auto mapped = [&] {
        QFile maps(QStringLiteral("/proc/%1/maps").arg(child.pid()));
        return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(QFile::encodeName(translation));
    };
    QElapsedTimer waited;
    waited.start();
    while (!mapped() && waited.elapsed() < 10000)
        QThread::msleep(10);
    EXPECT_TRUE(mapped());
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, ProgramStart,
                         ::testing::Values(ProgramCase{"kestrova", KESTROVA_PROGRAM},
                                           ProgramCase{"kestrova-plot", KESTROVA_PLOT_PROGRAM}),
                         [](const auto& info) { return testing::caseName(info.param.name); });

} // namespace
} // namespace kestrova
