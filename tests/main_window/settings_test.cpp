/*
 * Stores a settings file as raw bytes, starts the program with no simulated devices, and compares
 * the three text fields, the window's place and the messages with what the bytes should give. The
 * way back is checked by closing the window and reading the file again. Order matters: store comes
 * before the start, which does the loading, and stored after close, which does the saving. The
 * file gives places in twips and the window in pixels, 15 twips to a pixel at 96 dots per inch.
 */
#include "main_window/ini_functions.h"
#include "support/main_window_fixture.h"
#include "support/printing.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <string>
#include <vector>

namespace kestrova {
namespace {

using testing::MainWindowFixture;
using testing::PrintTo;

// Where the main window's client area opens without settings: 2196 x 2160 twips at 96 dots per
// inch. A loaded place is the frame's.
const QPoint InitialPlace(146, 144);

class SettingsFile : public MainWindowFixture {
protected:
    QString settingsPath() const { return fake.programFile("Settings.ini"); }

    // Opened without QIODevice::Text, so line ends and bytes above 0x7F reach the disk as given.
    // The destructor of QFile closes the file, so a start right after store sees all of it. A
    // failed ASSERT leaves only this function, which must return void for it.
    void store(const QByteArray& bytes) const {
        QFile file(settingsPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    // A file that cannot be opened reads as empty, the same as a file with nothing in it.
    QByteArray stored() const {
        QFile file(settingsPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    void startWithoutDevices() {
        sim.devices({});
        start();
    }

    // Plain strings, so that a failing comparison prints the texts.
    std::vector<std::string> fieldTexts() {
        // The order is amount, decimals, frequency, as in LoadCase::fields.
        return {controls().Text_amount->text().toStdString(), controls().Text_comma->text().toStdString(),
                controls().Text_frequency->text().toStdString()};
    }

    std::vector<std::string> shownTexts() {
        std::vector<std::string> texts;
        for (const auto& message : shown())
            texts.push_back(message.text.toStdString());
        return texts;
    }
};

TEST_F(SettingsFile, FirstRunKeepsTheInitialTextsAndClosingWritesTheFile) {
    startWithoutDevices();

    EXPECT_EQ(fieldTexts(), (std::vector<std::string>{"60", "9", "1"}));
    // geometry() leaves the window's frame out, as InitialPlace does: 2196 / 15 gives 146 and 2160
    // / 15 gives 144.
    EXPECT_EQ(form().geometry().topLeft(), InitialPlace);
    EXPECT_TRUE(shown().empty());

    // pos() includes the frame, which is what the file records. It is read while the window is
    // still open, and the expected numbers follow from it: a frame at x = 140 is written as
    // Form_Left=2100.
    const QPoint frame = form().pos();
    form().close();
    EXPECT_EQ(stored(), "[Program_Settings]\r\nText_amount=60\r\nText_comma=9\r\nText_frequency=1\r\n"
                        "Form_Left=" +
                            QByteArray::number(frame.x() * 15) +
                            "\r\nForm_Top=" + QByteArray::number(frame.y() * 15) + "\r\n");
    EXPECT_TRUE(shown().empty());
}

TEST_F(SettingsFile, SavingChangesOnlyTheProgramsEntries) {
    // Everything here that a careless rewrite would lose: a comment, the same key in another
    // section, names in lower case, an unknown key, bytes that are not UTF-8, and a last line
    // without a line end.
    const QByteArray before = "; lab PC 3\r\n[Other]\r\nText_amount=5\r\n\r\n[program_settings]\r\n"
                              "text_amount=5\r\nUnknown=\xC4\xE0\r\nText_comma=3\r\nText_frequency=2\r\n"
                              "Form_Left=3000\r\nForm_Top=1500\r\n\r\n[Tail]\r\nx=\x01\xFF";
    store(before);
    startWithoutDevices();
    controls().Text_amount->setText("77");
    // move() places the frame, so 300 and 200 pixels become 4500 and 3000 twips.
    form().move(300, 200);

    form().close();
    QByteArray after = before;
    // replace() changes every match but minds letter case, so Text_amount=5 under [Other] stays in
    // the expected bytes.
    after.replace("text_amount=5", "text_amount=77").replace("Form_Left=3000", "Form_Left=4500");
    after.replace("Form_Top=1500", "Form_Top=3000");
    EXPECT_EQ(stored(), after);
}

// A settings file that refuses the save is the file-system fault table's (tests/faults).

TEST_F(SettingsFile, NoSaveWithoutAFileNameAfterAnEarlyStop) {
    sim.devices({}).failOn("DRV_DeviceGetList", 1, 7001).errorMessage(7001, "No devices");
    start();
    // The rest of the test means something only if the start stopped before the path was set.
    ASSERT_TRUE(state().settingsFilePath.isEmpty());

    form().close();
    EXPECT_EQ(QDir(fake.programDirectory()).entryList(QDir::Files | QDir::Hidden), QStringList());
    // A bare file name would resolve against the current directory, so that is searched as well as
    // the program's folder.
    EXPECT_FALSE(QFileInfo::exists(QDir::current().filePath("Settings.ini")));
    EXPECT_EQ(shownTexts(), std::vector<std::string>{"No devices"});
}

TEST_F(SettingsFile, OtherDirectionsDoNothing) {
    const QByteArray before = "[Program_Settings]\r\nText_amount=5\r\nForm_Left=3000\r\nForm_Top=1500\r\n";
    store(before);
    startWithoutDevices();
    // Window and file now differ, so either action would show: a load would bring back 5, a save
    // would write 77.
    controls().Text_amount->setText("77");

    for (std::int16_t direction : {std::int16_t(-1), std::int16_t(2)})
        Settings(application->context(), direction, form());
    EXPECT_EQ(controls().Text_amount->text(), "77");
    EXPECT_EQ(stored(), before);
}

TEST_F(SettingsFile, ReadIniGivesAtMost254CharactersAndTheEmptyTextForWhatIsMissing) {
    // 300 characters are stored, of which the first read below must give 254.
    store("[Program_Settings]\r\nText_amount=" + QByteArray(300, '7') + "\r\n");
    startWithoutDevices();
    AppContext& context = application->context();

    EXPECT_EQ(ReadIni(context, settingsPath(), "Program_Settings", "Text_amount"), QString(254, u'7'));
    EXPECT_EQ(ReadIni(context, settingsPath(), "Program_Settings", "Missing"), "");
    EXPECT_EQ(ReadIni(context, settingsPath(), "Missing", "Text_amount"), "");
    EXPECT_EQ(ReadIni(context, fake.programFile("Missing.ini"), "Program_Settings", "Text_amount"), "");
}

struct LoadCase {
    const char* name;
    QChar decimalSeparator;
    QByteArray file;
    std::vector<std::string> fields; // amount, decimals, frequency
    // The frame's place, except that InitialPlace stands for a window that was not moved and is
    // compared without the frame.
    QPoint place;
    // The one message expected, or empty for none.
    const char* report;
};

// The base fixture already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test.
class SettingsLoad : public SettingsFile, public ::testing::WithParamInterface<LoadCase> {};

// The fields are loaded before the place, so they arrive whatever happens to it.
TEST_P(SettingsLoad, LoadsWhatItCanAndReportsTheRest) {
    store(GetParam().file);
    // Set before the start, because the numbers are read during it.
    fake.platform().regional = RegionalFormat{GetParam().decimalSeparator};
    startWithoutDevices();

    EXPECT_EQ(fieldTexts(), GetParam().fields);
    const bool notMoved = GetParam().place == InitialPlace;
    EXPECT_EQ(notMoved ? form().geometry().topLeft() : form().pos(), GetParam().place);
    const std::string report = GetParam().report;
    EXPECT_EQ(shownTexts(), report.empty() ? std::vector<std::string>() : std::vector<std::string>{report});
}

// Ends with a line end, so a case can append Form_Left and Form_Top directly. This and the next
// constant must stay above loadCases, which copies them when it is initialised.
const QByteArray fields = "[Program_Settings]\r\nText_amount=120\r\nText_comma=3\r\nText_frequency=5\r\n";
const std::vector<std::string> loaded = {"120", "3", "5"};

// Places are twips divided by 15: 3000 gives 200, -1500,4 gives -100 and 90000 gives 6000. Left is
// applied before Top is read, so a bad Top still moves the window sideways, while a bad Left
// leaves both alone. The report tells them apart: строка 8 for Left, строка 9 for Top.
const LoadCase loadCases[] = {
    {"WholeNumbersUnderPoint", u'.', fields + "Form_Left=3000\r\nForm_Top=1500\r\n", loaded, {200, 100}, ""},
    {"WholeNumbersUnderComma", u',', fields + "Form_Left=3000\r\nForm_Top=1500\r\n", loaded, {200, 100}, ""},
    {"FractionUnderItsOwnSeparator",
     u',',
     fields + "Form_Left=3000,4\r\nForm_Top=-1500,4\r\n",
     loaded,
     {200, -100},
     ""},
    {"NamesInAnyLetterCaseAndAPlaceOffEveryScreen",
     u'.',
     "[program_settings]\r\ntext_amount=120\r\nTEXT_COMMA=3\r\nText_Frequency=5\r\n"
     "form_left=-30000\r\nFORM_TOP=90000\r\n",
     loaded,
     {-2000, 6000},
     ""},
    {"TextsPassThroughTheFieldsNormalisation",
     u'.',
     "[Program_Settings]\r\nText_amount=\r\nText_comma=0\r\nText_frequency=25\r\n"
     "Form_Left=3000\r\nForm_Top=1500\r\n",
     {"1", "1", "10"},
     {200, 100},
     ""},
    {"TextKeysOnly", u'.', fields, loaded, InitialPlace,
     "Ошибка функции Settings №13, 'Type mismatch', строка 8"},
    {"LeftEmptyLeavesTopUnread", u'.', fields + "Form_Left=\r\nForm_Top=1500\r\n", loaded, InitialPlace,
     "Ошибка функции Settings №13, 'Type mismatch', строка 8"},
    {"TopNotANumber",
     u'.',
     fields + "Form_Left=3000\r\nForm_Top=abc\r\n",
     loaded,
     {200, InitialPlace.y()},
     "Ошибка функции Settings №13, 'Type mismatch', строка 9"},
    {"PlaceNoWindowCanHave", u'.', fields + "Form_Left=1E+30\r\nForm_Top=1500\r\n", loaded, InitialPlace,
     "Ошибка функции Settings №6, 'Overflow', строка 8"},
};

// GoogleTest takes only letters, digits and underscores in a case name, and each must be unique;
// these names are used as they stand.
INSTANTIATE_TEST_SUITE_P(Cases, SettingsLoad, ::testing::ValuesIn(loadCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace kestrova
