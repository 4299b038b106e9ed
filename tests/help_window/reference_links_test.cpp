/*
 * Clicks the help window's link labels and looks at what reaches the fake shell, which records
 * addresses instead of opening them. The other tests check which mouse actions count as a click,
 * how a failing handler reports itself, and how links differ in looks from the plain caption. The
 * last one leaves the window aside and reads the author's page from the real folder of the test
 * program.
 */
#include "help_fixture.h"
#include "widgets/link_label.h"

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QSet>
#include <QUrl>

namespace kestrova {
namespace {

using testing::HelpFixture;

class ReferenceLinksTest : public HelpFixture {};

// The addresses themselves are the handlers' constants; what a test can catch is a label that
// opens nothing, more than once, another label's page or one off the vendor's site.
TEST_F(ReferenceLinksTest, EachLabelAsksTheShellOnceForAPageOfItsOwn) {
    const auto& c = controls();
    // A set drops duplicates, so it reaches eight only if no two labels share an address.
    QSet<QString> addresses;
    for (LinkLabel* label : {c.Label_Advantech, c.Label_tovrin, c.Label_driver, c.Label_manager, c.Label_daq,
                             c.Label_code, c.Label_manual, c.Label_other}) {
        SCOPED_TRACE(label->objectName().toStdString());
        // Emptied before each click, so the count below belongs to this label alone.
        fake.shell.opened.clear();
        QTest::mouseClick(label, Qt::LeftButton);
        ASSERT_EQ(fake.shell.opened.size(), 1);
        const QString address = fake.shell.opened[0];
        addresses.insert(address);
        if (label == c.Label_tovrin)
            EXPECT_EQ(address, QUrl::fromLocalFile(fake.programFile("Kestrova.html")).toString());
        else
            EXPECT_TRUE(address.startsWith("https://www.advantech.com/")) << address.toStdString();
        // Opening a page must leave the window usable and visible, and must not create the help
        // form.
        EXPECT_TRUE(form().isEnabled());
        EXPECT_TRUE(form().isVisible());
        EXPECT_EQ(form().helpLauncher().helpForm(), nullptr);
    }
    EXPECT_EQ(addresses.size(), 8);
    EXPECT_TRUE(shown().empty());
}

// The author's page lies in the program's folder; without one, the handler's own trap reports
// it and the program goes on.
TEST_F(ReferenceLinksTest, TheAuthorsPageWithoutAProgramFolderIsReportedByItsHandler) {
    // With no folder the page's path cannot be formed, which the handler reports as error 76.
    fake.platform().programDirectory.clear();
    QTest::mouseClick(controls().Label_tovrin, Qt::LeftButton);
    EXPECT_TRUE(fake.shell.opened.isEmpty());
    ASSERT_EQ(shown().size(), 1U);
    // Only the start and the end are compared; the error's description between the quotes is left
    // open.
    EXPECT_TRUE(shown()[0].text.startsWith(QStringLiteral("Ошибка функции Label_tovrin_Click №76, '")))
        << shown()[0].text.toStdString();
    EXPECT_TRUE(shown()[0].text.endsWith(QStringLiteral("', строка 2"))) << shown()[0].text.toStdString();
    EXPECT_TRUE(form().isEnabled());
}

TEST_F(ReferenceLinksTest, OnlyACompletedLeftClickOpensAndEveryClickAsksAgain) {
    LinkLabel* label = controls().Label_driver;
    QTest::mouseClick(label, Qt::RightButton);
    QTest::mouseClick(label, Qt::MiddleButton);
    QTest::mousePress(label, Qt::LeftButton);
    // The release lies outside the label, five pixels left of and above its corner, so press and
    // release make no click.
    QTest::mouseRelease(label, Qt::LeftButton, {}, QPoint(-5, -5));
    // The caption is not a link, and a click on it must ask for nothing.
    QTest::mouseClick(controls().Label_links, Qt::LeftButton);
    EXPECT_TRUE(fake.shell.opened.isEmpty());

    // Two clicks give two requests: a page opened before is asked for again.
    QTest::mouseClick(label, Qt::LeftButton);
    QTest::mouseClick(label, Qt::LeftButton);
    EXPECT_EQ(fake.shell.opened.size(), 2);
}

// The links are told from plain text by their colour alone.
TEST_F(ReferenceLinksTest, LabelsAreDrawnAsPlainTextInOneColourOfTheirOwn) {
    const auto& c = controls();
    EXPECT_EQ(c.Label_links->text(), QStringLiteral("Ссылки"));
    const QColor text = c.Label_links->palette().color(QPalette::WindowText);
    const QColor link = c.Label_Advantech->palette().color(QPalette::WindowText);
    EXPECT_NE(link, text);
    for (LinkLabel* label : {c.Label_Advantech, c.Label_tovrin, c.Label_driver, c.Label_manager, c.Label_daq,
                             c.Label_code, c.Label_manual, c.Label_other}) {
        SCOPED_TRACE(label->objectName().toStdString());
        EXPECT_EQ(label->palette().color(QPalette::WindowText), link);
        EXPECT_FALSE(label->font().underline());
        EXPECT_EQ(label->cursor().shape(), Qt::ArrowCursor);
        // At 15 twips to the pixel, 4080 / 15 = 272.
        EXPECT_EQ(label->x(), 272); // 4080 twips
    }
    EXPECT_EQ(c.Label_links->x(), 272);
}

TEST(AuthorPage, LiesNextToTheExecutable) {
    // The real folder, not the fake one of the fixture, so the page has to be put beside the test
    // program for this to pass.
    QFile page(QCoreApplication::applicationDirPath() + QStringLiteral("/Kestrova.html"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly)) << page.fileName().toStdString();
    const QString html = QString::fromUtf8(page.readAll());
    EXPECT_TRUE(html.contains(QStringLiteral("lang=\"ru\"")));
    EXPECT_TRUE(html.contains(QStringLiteral("PCI-1713")));
}

} // namespace
} // namespace kestrova
