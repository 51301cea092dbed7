// The main window in a dark palette: the section tabs' captions read against their tabs,
// the toolbar button shows its whole caption, and the selection keeps its contrast figures
// (text 4.5:1 on the selection, the selection 3:1 against the rows).

#include "tests/support/child.h"
#include "tests/support/mainformtest.h"
#include "tests/support/qtestmain.h"
#include "viewer/tblmainform.h"
#include "viewer/widgets/contrast.h"

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QStyleFactory>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <map>

namespace {

// A dark palette as dark desktop themes set it.
QPalette DarkPalette()
{
    QPalette palette;
    const QColor window(0x35, 0x35, 0x35);
    const QColor base(0x2A, 0x2A, 0x2A);
    const QColor text(0xEE, 0xEE, 0xEE);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, window);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, window);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::Highlight, QColor(0x2A, 0x82, 0xDA));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(0x80, 0x80, 0x80));
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x80, 0x80, 0x80));
    return palette;
}

// The highest contrast between any pixel of area and the colour most pixels there have
// (the background): a caption that can be read reaches the text figure with its strokes.
double BestContrast(const QImage &image, const QRect &area)
{
    std::map<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            ++counts[image.pixel(x, y)];
        }
    }
    QRgb background = 0;
    int most = 0;
    for (const auto &[colour, count] : counts) {
        if (count > most) {
            background = colour;
            most = count;
        }
    }
    double best = 1.0;
    for (const auto &entry : counts) {
        best = std::max(best, Contrast::Ratio(QColor(entry.first), QColor(background)));
    }
    return best;
}

} // namespace

class ContrastTest : public MainFormTest
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QApplication::setPalette(DarkPalette());
        MainFormTest::initTestCase();
    }

    void theTabCaptionsRead()
    {
        window().LoadFile(ships(), QStringLiteral("#"));
        auto *tabs = Child<QTabBar>(&window(), "TabStrip1");
        tabs->setCurrentIndex(1);
        tabs->setFocus();
        QTRY_VERIFY(tabs->hasFocus());
        const QImage image = tabs->grab().toImage();
        for (int index = 0; index < tabs->count(); ++index) {
            // The caption's middle, clear of the focus frame.
            const QRect caption = tabs->tabRect(index).adjusted(6, 6, -6, -6);
            const double contrast = BestContrast(image, caption);
            QVERIFY2(
                contrast >= 4.5,
                qPrintable(QStringLiteral("tab %1: %2:1").arg(tabs->tabText(index)).arg(contrast)));
        }
    }

    void theToolbarButtonShowsItsCaption()
    {
        auto *button = Child<QToolButton>(&window(), "Toolbar1FileOpenButton");
        QVERIFY(button->width() >= button->sizeHint().width());
        QCOMPARE(button->text(), QStringLiteral("Open .TBL"));
    }

    void theSelectionKeepsItsContrast()
    {
        const QPalette palette = Child<QTableView>(&window(), "ListView1")->palette();
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            const QColor highlight = palette.color(group, QPalette::Highlight);
            QVERIFY(Contrast::Ratio(palette.color(group, QPalette::HighlightedText), highlight) >=
                    4.5);
            QVERIFY(Contrast::Ratio(highlight, palette.color(group, QPalette::Base)) >= 3.0);
        }
    }
};

ROWLENS_QTEST_MAIN(ContrastTest)
#include "contrast_test.moc"
