/*
 * Runs the whole program against one file system failure at a time and checks what it reports,
 * counts and stores. Each table row gives the settings at start, the expected fields and boxes,
 * and hooks that cause or lift the failure at set moments. One parameterized test drives every row
 * through the same path: start, choose the board, measure, exit, calling the hooks on its own
 * fixture. After each reading it compares the counter with the result file, and at the end it
 * matches the boxes and the settings file. What the hooks take, such as held paths or file
 * descriptors, lives in the fixture and is given back by its destruction at the latest.
 */
#include "program_runs.h"
#include "support/full_disk_redirect.h"
#include "support/small_file_system.h"
#include "support/unwritable_path.h"
#include "widgets/led_shape.h"

#include <fcntl.h>
#include <functional>
#include <memory>
#include <ostream>
#include <random>
#include <sys/resource.h>
#include <unistd.h>

namespace kestrova {
namespace {

using testing::FullDiskRedirect;
using testing::ProgramRuns;
using testing::SmallFileSystem;
using testing::UnwritablePath;

constexpr int Amount = 5;
// Upper bound on timer readings per case. The longest successful case needs eight: two counted,
// two failed, three more counted to reach Amount, and one that ends the measurement. When the
// result file never opened, nothing is counted, so all nine run and each gives one box.
constexpr int MostTicks = 9;

// The three fields differ from the 60, 9 and 1 that appear without a settings file, so a case can
// tell that these were really read. Decimals 3 and frequency 7 also differ from the 2 and 10 the
// test enters later, which shows whether the exit stored anything.
const QByteArray goodSettings = "[Program_Settings]\r\nText_amount=5\r\nText_comma=3\r\nText_frequency=7\r\n"
                                "Form_Left=3000\r\nForm_Top=1500\r\n";

// The fixed seed repeats the same bytes on each run, so a failure can be reproduced.
QByteArray randomBytes(int size) {
    std::mt19937 random(1713);
    std::uniform_int_distribution<int> byte(0, 255);
    QByteArray bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(byte(random));
    return bytes;
}

// Declared early because the hooks below take the fixture, while the fixture itself needs the
// complete case type as its parameter.
class FileSystemFault;

// One failure with its expected results. A null hook is skipped. A row that has a beforeStart hook
// must create its settings file there, because the test then writes none itself.
struct FileSystemCase {
    const char* fault;
    // The settings file the program finds at start; none when empty.
    QByteArray settings;
    // The fields as loaded: amount, decimals, frequency.
    QStringList loaded;
    // Patterns of every box in order; "{dir}" stands for the program directory.
    QStringList reports;
    // Whether closing the main window stores the fields.
    bool saved;
    // Before the start, after the board was chosen, and after each reading.
    std::function<void(FileSystemFault&)> beforeStart = nullptr;
    // Runs after the fields are filled in too, directly before the measurement is started.
    std::function<void(FileSystemFault&)> beforeMeasurement = nullptr;
    // Runs after the checks of that reading, so a change made after reading 2 first affects
    // reading 3. It is not called once the measurement window has gone.
    std::function<void(FileSystemFault&, int tick)> afterTick = nullptr;
    // Right before the last "Выход", and after it.
    std::function<void(FileSystemFault&)> beforeExit = nullptr;
    // Runs before the boxes and the settings file are compared.
    std::function<void(FileSystemFault&)> afterExit = nullptr;
};

using testing::PrintTo;

// The helpers are public, and runForm is republished, because the hooks in the table are lambdas
// outside the class and could not reach protected members.
class FileSystemFault : public ProgramRuns, public ::testing::WithParamInterface<FileSystemCase> {
public:
    using ProgramRuns::runForm;
    QString programDirectory() const { return fake.programDirectory(); }
    QString settingsPath() const { return fake.programFile("Settings.ini"); }
    // The path stays unwritable until the fixture is destroyed. A skip here returns only from this
    // function, so the calling hook continues and the test has to ask IsSkipped afterwards.
    void hold(const QString& path) {
        held_.push_back(std::make_unique<UnwritablePath>(path));
        if (!held_.back()->reason().isEmpty())
            GTEST_SKIP() << "cannot make a path refuse writes here: " << held_.back()->reason().toStdString();
    }
    void makeFolder(const QString& name) { ASSERT_TRUE(QDir(fake.programDirectory()).mkdir(name)); }
    void makeFile(const QString& name, const QByteArray& bytes) {
        QFile file(fake.programFile(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    void removeProgramDirectory() { ASSERT_TRUE(QDir(fake.programDirectory()).removeRecursively()); }
    // The program directory on a file system of its own, small enough to fill.
    void moveToSmallFileSystem() {
        // Call this before any file is made and before the program starts, so that both use the
        // new directory.
        smallDisk = std::make_unique<SmallFileSystem>();
        if (!smallDisk->reason().isEmpty())
            GTEST_SKIP() << smallDisk->reason().toStdString();
        fake.platform().programDirectory = smallDisk->path();
    }
    void linkSettingsTo(const QString& target) { ASSERT_TRUE(QFile::link(target, settingsPath())); }
    // The process's limit of descriptors lowered to those it holds now, until given back.
    void takeEveryFileNumber() {
        ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &savedLimit), 0);
        // open returns the lowest free number, and the limit is one above the highest number
        // allowed. If 0 to 11 are in use, this gives 12, and a limit of 12 leaves no number for a
        // new file. Descriptors already open keep working.
        const int lowestFree = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        ASSERT_GE(lowestFree, 0);
        ::close(lowestFree);
        rlimit none = savedLimit;
        // Only the soft limit is lowered. The hard limit stays, so the old value can be set again
        // without privileges.
        none.rlim_cur = static_cast<rlim_t>(lowestFree);
        ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &none), 0);
        limitLowered = true;
    }
    // May be called repeatedly: the flag makes later calls, including the destructor's, do
    // nothing.
    void giveFileNumbersBack() {
        if (limitLowered) {
            EXPECT_EQ(::setrlimit(RLIMIT_NOFILE, &savedLimit), 0);
        }
        limitLowered = false;
    }
    // The limit belongs to the process, so a test that stops early must not leave it lowered for
    // the following tests. This body also runs before members and base are destroyed, so their
    // cleanup can open files again.
    ~FileSystemFault() override { giveFileNumbersBack(); }
    rlimit savedLimit{};
    bool limitLowered = false;
    QString elsewhereFile(const QString& name) const { return elsewhere.filePath(name); }
    std::unique_ptr<FullDiskRedirect> fullDisk;
    std::unique_ptr<SmallFileSystem> smallDisk;
    QTemporaryDir elsewhere;

protected:
    QStringList shownTexts() const {
        QStringList all;
        for (const testing::ShownMessage& message : fake.messages.shown)
            all << message.text;
        return all;
    }

    // Declared last and therefore destroyed first: the paths become writable again before the
    // directories holding them are removed.
    std::vector<std::unique_ptr<UnwritablePath>> held_;
};

QStringList times(int count, const QString& pattern) {
    return QStringList(count, pattern);
}

// These texts are regular expressions. The escaped {dir} is replaced by the test, and %1 and %2
// are filled in by the rows.
const QString noFile = QStringLiteral("Ошибка функции UpDateValue №52, 'Bad file name or number', строка 4");
const QString savedIn = QStringLiteral("Измерения сохранены в файле \\{dir\\}/%1\\.");
const QString placeMissing = QStringLiteral("Ошибка функции Settings №13, 'Type mismatch', строка 8");
const QString cannotCreate =
    QStringLiteral("Ошибка функции Form_Load №75, 'Path/File access error: \\{dir\\}/%1: %2', строка 12");

const QString linkRefused = QStringLiteral("Ошибка функции Settings №75, 'Path/File access error: "
                                           "\\{dir\\}/Settings\\.ini %1', строка 11");

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// The rows use the constants and functions above while they are being built at program start, so
// those constants must stay defined before this table.
const FileSystemCase fileSystemCases[] = {
    {"program directory refuses new files",
     goodSettings,
     {"5", "3", "7"},
     QStringList{cannotCreate.arg("Result.csv", "(Permission denied|Operation not permitted)")} +
         times(MostTicks, noFile) + QStringList{savedIn.arg("Result.csv")},
     false,
     [](FileSystemFault& f) {
         // The settings file must exist before the directory stops accepting new files.
         f.makeFile("Settings.ini", goodSettings);
         f.hold(f.settingsPath());
         f.hold(f.programDirectory());
     }},
    {"program directory removed after the start",
     {},
     {"60", "9", "1"},
     QStringList{cannotCreate.arg("Result.csv", "No such file or directory")} + times(MostTicks, noFile) +
         QStringList{savedIn.arg("Result.csv")},
     false,
     nullptr,
     [](FileSystemFault& f) {
         f.removeProgramDirectory();
     }},
    {"folder named like the next result file",
     {},
     {"60", "9", "1"},
     QStringList{cannotCreate.arg("Result_1.csv", "Is a directory")} + times(MostTicks, noFile) +
         QStringList{savedIn.arg("Result_1.csv")},
     true,
     [](FileSystemFault& f) {
         // Result.csv is taken, so the program goes on to Result_1.csv and meets the folder there.
         f.makeFile("Result.csv", "0.1;2.00\r\n");
         f.makeFolder("Result_1.csv");
     }},
    {"no file number left for the result file",
     {},
     {"60", "9", "1"},
     QStringList{"Ошибка функции Form_Load №67, 'Too many files', строка 11"} + times(MostTicks, noFile) +
         QStringList{savedIn.arg("Result.csv")},
     true,
     [](FileSystemFault&) {
#if defined(__SANITIZE_ADDRESS__)
         GTEST_SKIP() << "the sanitizers' runtime needs free descriptors for its own checks";
#endif
     },
     [](FileSystemFault& f) { f.takeEveryFileNumber(); },
     [](FileSystemFault& f, int tick) {
         // The file is not opened again, so readings 2 to 9 still fail. The numbers are needed
         // back for the test's own reads and for storing the settings at the exit.
         if (tick == 1)
             f.giveFileNumbersBack();
     }},
    {"result file writes fail after opening",
     {},
     {"60", "9", "1"},
     times(2, "Ошибка функции UpDateValue №61, 'Disk full', строка 4") +
         QStringList{savedIn.arg("Result.csv")},
     true,
     nullptr,
     nullptr,
     [](FileSystemFault& f, int tick) {
         // Readings 1 and 2 are counted, 3 and 4 fail with one box each, 5 to 7 bring the counter
         // to 5, and reading 8 ends the measurement.
         if (tick == 2) {
             f.fullDisk = std::make_unique<FullDiskRedirect>(f.runForm()->resultFilePath());
             ASSERT_TRUE(f.fullDisk->found());
         }
         if (tick == 4)
             f.fullDisk->restore();
     }},
    {"read-only settings file",
     goodSettings,
     {"5", "3", "7"},
     {savedIn.arg("Result.csv")},
     false,
     [](FileSystemFault& f) {
         // Only the settings file refuses writes, so the result is still saved. The exit leaves
         // the settings unchanged without showing a box.
         f.makeFile("Settings.ini", goodSettings);
         f.hold(f.settingsPath());
     }},
    {"file system full at the exit",
     goodSettings,
     {"5", "3", "7"},
     {savedIn.arg("Result.csv")},
     false,
     [](FileSystemFault& f) {
         // The move comes first so that the settings file lands on the small disk. The disk is
         // filled only after the measurement, when Result.csv is complete.
         f.moveToSmallFileSystem();
         f.makeFile("Settings.ini", goodSettings + "[keep]\r\nimportant=yes\r\n");
     },
     nullptr,
     nullptr,
     [](FileSystemFault& f) { ASSERT_TRUE(f.smallDisk->fill()); },
     [](FileSystemFault& f) {
         EXPECT_EQ(f.smallDisk->entries(), (QStringList{"Result.csv", "Settings.ini"}))
             << "a temporary stayed";
     }},
    {"settings file is a symbolic link to a file elsewhere",
     goodSettings,
     {"5", "3", "7"},
     {savedIn.arg("Result.csv"), linkRefused.arg("is a symbolic link; it is not written through")},
     false,
     [](FileSystemFault& f) {
         // The fields are read through the link. The later comparison of the settings bytes
         // follows it as well, so it also proves that the target was not changed.
         writeFile(f.elsewhereFile("hostname"), goodSettings);
         f.linkSettingsTo(f.elsewhereFile("hostname"));
     }},
    {"settings file is a dangling symbolic link",
     {},
     {"60", "9", "1"},
     {savedIn.arg("Result.csv"), linkRefused.arg("is a symbolic link; it is not written through")},
     false,
     [](FileSystemFault& f) { f.linkSettingsTo(f.elsewhereFile("missing.ini")); },
     nullptr,
     nullptr,
     nullptr,
     [](FileSystemFault& f) {
         EXPECT_FALSE(QFile::exists(f.elsewhereFile("missing.ini")));
     }},
    {"settings file with a second hard link",
     goodSettings,
     {"5", "3", "7"},
     {savedIn.arg("Result.csv"), linkRefused.arg("has other hard links; it is not replaced")},
     false,
     [](FileSystemFault& f) {
         f.makeFile("Settings.ini", goodSettings);
         // A hard link cannot cross file systems, so both temporary directories must lie on the
         // same one.
         ASSERT_EQ(::link(QFile::encodeName(f.settingsPath()).constData(),
                          QFile::encodeName(f.elsewhereFile("second name")).constData()),
                   0);
     }},
    {"settings file of random bytes",
     randomBytes(64 * 1024),
     {"1", "1", "1"},
     {placeMissing, savedIn.arg("Result.csv")},
     true},
    {"settings file with a line of one megabyte",
     QByteArray(1024 * 1024, 'x') + "\r\n" + goodSettings + "Other=" + QByteArray(1024 * 1024, '7') + "\r\n",
     {"5", "3", "7"},
     {savedIn.arg("Result.csv")},
     true},
    {"settings file without a section header",
     "Text_amount=5\r\nText_comma=3\r\nText_frequency=7\r\nForm_Left=3000\r\nForm_Top=1500\r\n",
     {"1", "1", "1"},
     {placeMissing, savedIn.arg("Result.csv")},
     true},
    {"settings file with NUL bytes",
     "[Program_Settings]\r\nText_amount=5" + QByteArray(2, '\0') + "9\r\n" + QByteArray(3, '\0') +
         "\r\nText_comma=3\r\nText_frequency=7\r\nForm_Left=3000\r\nForm_Top=1500\r\n",
     {"5", "3", "7"}, // a value ends at its first NUL
     {savedIn.arg("Result.csv")},
     true},
};

// Whatever the file system refuses, the program does not crash, says what the description
// says, and counts only what is in the result file, in whole lines.
TEST_P(FileSystemFault, IsReportedAndNothingIsCountedThatIsNotInTheFile) {
    const FileSystemCase& row = GetParam();
    if (!row.settings.isEmpty() && !row.beforeStart)
        makeFile("Settings.ini", row.settings);
    if (row.beforeStart)
        row.beforeStart(*this);
    // A skip or fatal failure inside a hook leaves only that hook, so the test must stop here
    // itself.
    if (IsSkipped() || HasFatalFailure())
        return;
    // Read after the hook, which may have moved the program directory.
    const QString directory = fake.platform().programDirectory;
    sim.devices({board()});
    start();
    EXPECT_EQ((QStringList{controls().Text_amount->text(), controls().Text_comma->text(),
                           controls().Text_frequency->text()}),
              row.loaded);
    choose(0);
    setFields("10", QString::number(Amount), "2");
    if (row.beforeMeasurement)
        row.beforeMeasurement(*this);
    const std::size_t boxesBeforeRun = fake.messages.shown.size();
    controls().cmdRun->click();
    ASSERT_NE(runForm(), nullptr);
    const QString resultPath = runForm()->resultFilePath();
    // Whether the file opened, as the run shows it; the reports below say whether that was right.
    const bool fileOpened = fake.messages.shown.size() == boxesBeforeRun;

    // The loop variable hides the method of the same name, hence this->tick() below.
    for (int tick = 1; tick <= MostTicks && runForm(); ++tick) {
        this->tick();
        if (!runForm())
            break;
        // A result file that could not be created reads as empty, so the counter must then stay at
        // 0.
        EXPECT_EQ(counter(), bytesOf(resultPath).count("\r\n")) << "tick " << tick;
        // The indicator turns once per counted reading, and not for one that was not counted.
        EXPECT_EQ(runForm()->controls().shapLed->fillColor(),
                  counter() % 2 ? RunForm::IndicatorGreen : RunForm::IndicatorRed)
            << "tick " << tick;
        if (row.afterTick)
            row.afterTick(*this, tick);
    }
    // Still open when no reading was counted, since the amount was never reached. The user's exit
    // button closes it, and the saved-file message appears even then.
    if (RunForm* window = runForm())
        window->controls().cmdExit->click();
    ASSERT_EQ(runForm(), nullptr);
    const QByteArray result = bytesOf(resultPath);
    EXPECT_TRUE(testing::allLinesWhole(result)) << result.toStdString();
    EXPECT_EQ(result.count("\r\n"), fileOpened ? Amount : 0);

    if (row.beforeExit)
        row.beforeExit(*this);
    // Taken after the hook, so that only what the exit itself does to the file is compared.
    const QByteArray settingsBefore = bytesOf(settingsPath());
    controls().cmdExit->click();
    EXPECT_FALSE(form().isVisible());
    if (row.afterExit)
        row.afterExit(*this);

    const QStringList shown = shownTexts();
    // Fatal on a mismatch, because the loop below uses the same index in both lists.
    ASSERT_EQ(shown.size(), row.reports.size()) << shown.join("\n").toStdString();
    for (qsizetype i = 0; i < shown.size(); ++i) {
        QString pattern = row.reports[i];
        // The directory is escaped so that characters such as a dot in its path match literally.
        pattern.replace("\\{dir\\}", QRegularExpression::escape(directory));
        EXPECT_TRUE(
            QRegularExpression(QRegularExpression::anchoredPattern(pattern)).match(shown[i]).hasMatch())
            << shown[i].toStdString() << "\n  does not match " << pattern.toStdString();
    }

    if (row.saved) {
        for (const auto& [key, value] :
             {std::pair{"Text_amount", "5"}, std::pair{"Text_comma", "2"}, std::pair{"Text_frequency", "10"}})
            EXPECT_EQ(fake.profiles.getString("Program_Settings", key, "", settingsPath(), 255), value)
                << key;
        // What the program does not know stays as it was.
        if (!row.settings.isEmpty()) {
            // With the one-megabyte line, for example, the whole run of x and the section header
            // must still stand at the start of the file.
            EXPECT_TRUE(bytesOf(settingsPath()).startsWith(row.settings.left(row.settings.indexOf("Text_"))));
        }
    } else {
        // Where there is no settings file, both sides are empty, so this also shows that the exit
        // created none with content.
        EXPECT_EQ(bytesOf(settingsPath()), settingsBefore);
    }
}

// The fault text becomes the test's name, so each row needs a distinct one.
INSTANTIATE_TEST_SUITE_P(Faults, FileSystemFault, ::testing::ValuesIn(fileSystemCases),
                         [](const auto& info) { return testing::caseName(info.param.fault); });

} // namespace
} // namespace kestrova
