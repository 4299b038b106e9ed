/*
 * Drives the help window through simulated clicks and keys and checks its look, its hold on the
 * main window, its closing and its text. The tests open it with openHelp, which clicks
 * Command_help and returns the form that the launcher holds. While it is open the main window must
 * stay disabled; after closing, the tests run deleteUnloaded before they expect the form to be
 * gone. The text expected in the window and in the lines for printing comes from helpText, so
 * rewording the help leaves most checks valid.
 */
#include "help_fixture.h"
#include "support/user_steps.h"
#include "widgets/choice_list.h"
#include "widgets/link_label.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLineEdit>
#include <QScrollBar>

namespace kestrova {
namespace {

using testing::HelpFixture;

class HelpWindow : public HelpFixture {
protected:
    QPlainTextEdit* textOf(HelpForm* help) { return help->controls().Textbox_help; }

    // Leaves the window in a state that a fresh opening or a print must not depend on. The anchor
    // goes to 200 and the position to 900, so 700 characters are selected. The help text must be
    // at least 900 characters long, because QTextCursor refuses a position past the end.
    void scrollToTheMiddleAndSelect(HelpForm* help) {
        QPlainTextEdit* text = textOf(help);
        text->verticalScrollBar()->setValue(text->verticalScrollBar()->maximum() / 2);
        QTextCursor cursor = text->textCursor();
        cursor.setPosition(200);
        cursor.setPosition(900, QTextCursor::KeepAnchor);
        // textCursor() returned a copy, so the selection reaches the widget only here.
        text->setTextCursor(cursor);
    }
};

TEST_F(HelpWindow, OpensAsDesignedOverTheDisabledMainWindow) {
    HelpForm* help = openHelp();
    ASSERT_NE(help, nullptr);
    EXPECT_FALSE(form().isEnabled());
    EXPECT_TRUE(help->isVisible());
    EXPECT_TRUE(help->isEnabled());
    EXPECT_EQ(help->windowTitle(), QStringLiteral("Справка"));
    // A twip is 1/1440 inch, so 15 of them make a pixel at 96 dpi: 10224 / 15 = 681.6 and 5904 /
    // 15 = 393.6, both rounded up.
    EXPECT_EQ(help->size(), QSize(682, 394)); // 10224 x 5904 twips at 96 dpi
    // Equal limits are what keep the user from resizing the window.
    EXPECT_EQ(help->minimumSize(), help->maximumSize());
    EXPECT_EQ(help->windowType(), Qt::Tool) << "a tool window stays out of the task bar";
    EXPECT_TRUE(help->windowFlags() & Qt::WindowTitleHint);
    EXPECT_TRUE(help->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(help->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(help->parentWidget(), nullptr) << "a child of the disabled main window would be disabled";
    // Centres are whole pixels, so windows of odd and even size cannot match exactly; two pixels
    // in total are allowed for that.
    EXPECT_LE((help->geometry().center() - form().geometry().center()).manhattanLength(), 2);

    QPlainTextEdit* text = textOf(help);
    EXPECT_EQ(text->geometry(), QRect(8, 8, 665, 345));
    EXPECT_EQ(text->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_TRUE(text->isReadOnly());
    EXPECT_EQ(text->font().pointSize(), 12);
    EXPECT_EQ(text->font().families().value(0), QStringLiteral("Times New Roman"));
    EXPECT_FALSE(text->font().bold()) << "the help text is regular, not the window's bold";
    // QPlainTextEdit gives its paragraphs back joined by single line feeds, so the CR LF pairs of
    // the source are converted before comparing.
    EXPECT_EQ(text->toPlainText(), helpText().replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    EXPECT_EQ(text->textCursor().position(), 0);
    EXPECT_EQ(text->verticalScrollBar()->value(), 0);
    // focusWidget() reports a widget only once the application has an active window, and
    // activation may arrive later than the click.
    EXPECT_TRUE(QTest::qWaitForWindowActive(help));
    EXPECT_EQ(QApplication::focusWidget(), text);
    QTest::keyClick(text, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), help->controls().Command_print_help) << "second in the tab order";
    EXPECT_EQ(help->controls().Command_print_help->text(), QStringLiteral("Печать справки"));
    EXPECT_EQ(help->controls().Command_print_help->geometry(), QRect(8, 360, 105, 25));
    EXPECT_TRUE(shown().empty());
}

TEST_F(HelpWindow, NoControlOfTheMainWindowRespondsWhileItIsOpen) {
    HelpForm* help = openHelp();
    const auto& c = controls();
    QTest::mouseClick(c.Command_help, Qt::LeftButton);
    QTest::mouseClick(c.cmdExit, Qt::LeftButton);
    QTest::mouseClick(c.cmdRun, Qt::LeftButton);
    for (LinkLabel* link : {c.Label_Advantech, c.Label_tovrin, c.Label_driver, c.Label_manager, c.Label_daq,
                            c.Label_code, c.Label_manual, c.Label_other})
        QTest::mouseClick(link, Qt::LeftButton);
    QTest::keyClicks(c.Text_frequency, "5");
    QTest::keyClick(c.lstDevice, Qt::Key_Down);

    // close() returns false when the widget turns the close event down, so this covers the
    // window's own close path, apart from the click on cmdExit above.
    EXPECT_FALSE(form().close()) << "the close box closed the disabled window";
    EXPECT_TRUE(form().isVisible()) << "Выход closed the window";
    EXPECT_FALSE(QFile::exists(fake.programFile("Settings.ini"))) << "the settings were saved";
    EXPECT_EQ(form().helpLauncher().helpForm(), help) << "a second help window opened";
    EXPECT_TRUE(fake.shell.opened.isEmpty());
    // The field still holds its starting value, so the typed 5 did not get in.
    EXPECT_EQ(c.Text_frequency->text(), "1");
    EXPECT_TRUE(shown().empty());
    EXPECT_FALSE(form().isEnabled());
}

TEST_F(HelpWindow, ClosingItEnablesAndFocusesTheMainWindowWhichRespondsAgain) {
    // QPointer turns null when the form is deleted, which a plain pointer could not show.
    QPointer<HelpForm> help = openHelp();
    help->close();
    testing::deleteUnloaded();

    EXPECT_TRUE(help.isNull()) << "the closed help window was kept";
    EXPECT_TRUE(form().isEnabled());
    EXPECT_TRUE(QTest::qWaitForWindowActive(&form()));
    EXPECT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget()->window(), &form());
    // The same click opened nothing while the help was up; one entry now proves that the main
    // window takes input again.
    QTest::mouseClick(controls().Label_Advantech, Qt::LeftButton);
    EXPECT_EQ(fake.shell.opened.size(), 1);
    EXPECT_TRUE(shown().empty());
}

TEST_F(HelpWindow, OpensAfreshAtTheTopEachTime) {
    QPointer<HelpForm> first = openHelp();
    scrollToTheMiddleAndSelect(first);
    first->close();
    testing::deleteUnloaded();
    // The checks below say something about a new window only if the scrolled one is really gone,
    // so the test stops here otherwise.
    ASSERT_TRUE(first.isNull());

    HelpForm* second = openHelp();
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(form().isEnabled());
    EXPECT_EQ(textOf(second)->verticalScrollBar()->value(), 0);
    EXPECT_EQ(textOf(second)->textCursor().position(), 0);
    EXPECT_FALSE(textOf(second)->textCursor().hasSelection());
}

TEST_F(HelpWindow, RefusesTypingDeletingAndPastingButCopies) {
    HelpForm* help = openHelp();
    QPlainTextEdit* text = textOf(help);
    const QString original = text->toPlainText();
    // Without text on the clipboard, Ctrl+V would change nothing even in an editable field, and
    // the check would prove nothing.
    QApplication::clipboard()->setText(QStringLiteral("вставка"));

    QTest::keyClicks(text, "abc");
    QTest::keyClick(text, Qt::Key_Delete);
    QTest::keyClick(text, Qt::Key_Backspace);
    QTest::keyClick(text, Qt::Key_Return);
    QTest::keyClick(text, Qt::Key_V, Qt::ControlModifier);
    // With everything selected, Delete and Ctrl+X would empty an editable field.
    QTest::keyClick(text, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(text, Qt::Key_Delete);
    QTest::keyClick(text, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(text->toPlainText(), original);

    // Ctrl+Home drops the selection and goes to the start; two steps right with Shift then select
    // the leading tab and the first letter.
    QTest::keyClick(text, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(text, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(text, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(text, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("\tП"));

    QTest::keyClick(text, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(text, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), original);
}

TEST_F(HelpWindow, HandsFifteenLinesToPrintingWhateverIsSelectedOrScrolled) {
    HelpForm* help = openHelp();
    scrollToTheMiddleAndSelect(help);
    const QStringList lines = help->linesToPrint();
    // The comparison covers the whole text although only part is selected. Splitting at CR LF
    // keeps an empty entry after the final break, so 14 breaks give 15 lines.
    EXPECT_EQ(lines, helpLines());
    ASSERT_EQ(lines.size(), 15);
    EXPECT_TRUE(lines.last().isEmpty());
    // The separator line must keep its tab, so the lines may not be trimmed on the way to
    // printing.
    EXPECT_EQ(lines[7], QStringLiteral("\t"));
}

} // namespace
} // namespace kestrova
