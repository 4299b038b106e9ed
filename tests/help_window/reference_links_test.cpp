#include "help_fixture.h"
#include "help_window/reference_links.h"
#include "widgets/link_label.h"

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QUrl>

namespace kestrova {
namespace {

using testing::HelpFixture;

class ReferenceLinksTest : public HelpFixture {};

TEST_F(ReferenceLinksTest, EachLabelAsksTheShellOnceForItsOwnPage) {
    const auto& c = controls();
    const struct {
        LinkLabel* label;
        QString address;
    } links[] = {
        {c.Label_Advantech, "https://www.advantech.com/"},
        {c.Label_tovrin, QUrl::fromLocalFile(fake.programFile("Kestrova.html")).toString()},
        {c.Label_driver, "https://www.advantech.com/en/support/search?keyword=PCI-1713&searchtabs=Driver"},
        {c.Label_manager, "https://www.advantech.com/en/support/"
                          "search?keyword=Advantech%20Device%20Manager&searchtabs=Utility"},
        {c.Label_daq,
         "https://www.advantech.com/en/support/search?keyword=ActiveDAQ%20Pro&searchtabs=Driver"},
        {c.Label_code,
         "https://www.advantech.com/en/support/search?keyword=DLL%20Driver%20Examples&searchtabs=Utility"},
        {c.Label_manual, "https://www.advantech.com/en/support/search?keyword=PCI-1713&searchtabs=Manual"},
        {c.Label_other, "https://www.advantech.com/en/support/search?keyword=PCI-1713"},
    };
    for (const auto& link : links) {
        SCOPED_TRACE(link.label->objectName().toStdString());
        fake.shell.opened.clear();
        QTest::mouseClick(link.label, Qt::LeftButton);
        EXPECT_EQ(fake.shell.opened, QStringList{link.address});
        EXPECT_TRUE(form().isEnabled());
        EXPECT_TRUE(form().isVisible());
        EXPECT_EQ(form().helpLauncher().helpForm(), nullptr);
    }
    EXPECT_TRUE(shown().empty());
}

TEST_F(ReferenceLinksTest, OnlyACompletedLeftClickOpensAndEveryClickAsksAgain) {
    LinkLabel* label = controls().Label_driver;
    QTest::mouseClick(label, Qt::RightButton);
    QTest::mouseClick(label, Qt::MiddleButton);
    QTest::mousePress(label, Qt::LeftButton);
    QTest::mouseRelease(label, Qt::LeftButton, {}, QPoint(-5, -5));
    QTest::mouseClick(controls().Label_links, Qt::LeftButton);
    EXPECT_TRUE(fake.shell.opened.isEmpty());

    QTest::mouseClick(label, Qt::LeftButton);
    QTest::mouseClick(label, Qt::LeftButton);
    EXPECT_EQ(fake.shell.opened.size(), 2);
}

TEST_F(ReferenceLinksTest, LabelsAreDrawnAsPlainTextInTheDesktopColour) {
    const auto& c = controls();
    EXPECT_EQ(c.Label_links->text(), QStringLiteral("Ссылки"));
    EXPECT_EQ(c.Label_Advantech->text(), ReferenceLinks::AdvantechCaption);
    EXPECT_EQ(c.Label_tovrin->text(), ReferenceLinks::AuthorCaption);
    for (LinkLabel* link : {c.Label_Advantech, c.Label_tovrin, c.Label_driver, c.Label_manager, c.Label_daq,
                            c.Label_code, c.Label_manual, c.Label_other}) {
        SCOPED_TRACE(link->objectName().toStdString());
        EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(LinkLabel::DesktopColour));
        EXPECT_FALSE(link->font().underline());
        EXPECT_EQ(link->cursor().shape(), Qt::ArrowCursor);
        EXPECT_EQ(link->x(), 272); // 4080 twips
    }
}

TEST(AuthorPage, LiesNextToTheExecutable) {
    QFile page(QCoreApplication::applicationDirPath() + u'/' + ReferenceLinks::AuthorPageFile);
    ASSERT_TRUE(page.open(QIODevice::ReadOnly)) << page.fileName().toStdString();
    const QString html = QString::fromUtf8(page.readAll());
    EXPECT_TRUE(html.contains(QStringLiteral("lang=\"ru\"")));
    EXPECT_TRUE(html.contains(QStringLiteral("PCI-1713")));
}

} // namespace
} // namespace kestrova
