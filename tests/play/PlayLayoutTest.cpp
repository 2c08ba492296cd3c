// The wheel, ticket, checker and play windows keep the layout rule on every page, at the
// default font and at 1.5 times it: captions and grid columns whole, mnemonics unique, the
// data views following the window's size.
#include "PlayFixture.h"

#include "play/Check.h"
#include "play/Edittic.h"
#include "play/Favorite.h"
#include "play/Opwheel.h"
#include "play/PlayFrame.h"
#include "play/Random1.h"
#include "play/Wheel.h"
#include "play/core/TicketFile.h"
#include "tests/support/LayoutCheck.h"

#include <QAbstractItemView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTableView>

namespace {

using namespace playtest;

void ExpectLayout(QWidget& window, const QString& name, bool dataWindow = true) {
    const QStringList failures = layoutcheck::CheckLayout(window, dataWindow);
    EXPECT_TRUE(failures.isEmpty()) << name.toStdString() << ":\n"
                                    << failures.join('\n').toStdString();
}

// Every page of a wizard, one after the other; a page with a list or grid is checked as a data
// window.
void ExpectLayoutOfPages(QWidget& window, QStackedWidget& pages, const QString& name) {
    for (int page = 0; page < pages.count(); ++page) {
        pages.setCurrentIndex(page);
        const bool data = !pages.widget(page)->findChildren<QAbstractItemView*>().isEmpty();
        ExpectLayout(window, name + QStringLiteral(" page %1").arg(page), data);
    }
}

class PlayLayoutTest : public PlayTest, public ::testing::WithParamInterface<double> {};

TEST_P(PlayLayoutTest, WheelAndTicketWindows) {
    const layoutcheck::ScopedFontScale font(GetParam());
    {
        play::TWheelForm wheel(&shell::LotteryInfo);
        ExpectLayout(wheel, QStringLiteral("wheel editor"));
        // The widest wheel: its 99 columns cannot all show on the screen, so the grid scrolls
        // in a window as wide as the screen allows.
        wheel.NumbersPerTicket->setText(QStringLiteral("99"));
        wheel.NumbersPerTicketExit();
        wheel.Tickets->setText(QStringLiteral("3"));
        wheel.TicketsExit();
        ExpectLayout(wheel, QStringLiteral("wheel editor, 99 numbers per ticket"));
        EXPECT_TRUE(wheel.GamesGrid->horizontalScrollBar()->isVisible());
    }
    {
        play::TOpenWheelForm picker;
        picker.FormActivate();
        ExpectLayout(picker, QStringLiteral("wheel picker"));
    }
    WriteAll(Folder() + "T.TIC", "2\r\n5\r\n8\r\nPowerball\r\n010203040517\r\n060708091011\r\n");
    {
        play::TEditTicForm editor(Folder() + "T.TIC", play::ReadTicketFile(Folder() + "T.TIC"),
                                  &shell::LotteryInfo, &main_->Engine1);
        editor.FormActivate();
        ExpectLayout(editor, QStringLiteral("ticket editor"));
    }
    {
        // Both pages as the user reaches them: the tickets checked against the newest drawing.
        play::TCheckForm check(Folder() + "T.TIC", main_->Engine1, shell::LotteryInfo);
        ExpectLayout(check, QStringLiteral("checker, select date"));
        check.NextBtnClick();
        ASSERT_EQ(check.Notebook1->currentWidget(), check.DisplayTicketsPage);
        ExpectLayout(check, QStringLiteral("checker, display tickets"));
    }
}

TEST_P(PlayLayoutTest, RandomAndFavoriteWindows) {
    const layoutcheck::ScopedFontScale font(GetParam());
    {
        play::TRandomForm1 random(shell::LotteryInfo);
        random.FormActivate();
        ExpectLayoutOfPages(random, *random.Notebook1, QStringLiteral("random numbers"));
    }
    {
        play::TFavForm favorite(shell::LotteryInfo);
        favorite.FormActivate();
        ExpectLayoutOfPages(favorite, *favorite.Notebook1, QStringLiteral("favorite numbers"));
    }
    // The wheel page with its note on the missing wheel type, and with a wheel listed.
    WriteAll(WheelsFolder() + "FULL06.F05", "5\r\n6\r\n6\r\n5\r\n5\r\n0102030405\r\n");
    play::TRandomForm1 random(shell::LotteryInfo);
    random.FormActivate();
    random.ShowPage(1);
    ASSERT_FALSE(random.NoWheelLabel->isHidden());
    ExpectLayout(random, QStringLiteral("wheel page, no abbreviated wheel"));
    random.WheelType->Item(0)->click();
    ASSERT_TRUE(random.NoWheelLabel->isHidden());
    ExpectLayout(random, QStringLiteral("wheel page, a full wheel"));
}

INSTANTIATE_TEST_SUITE_P(Fonts, PlayLayoutTest, ::testing::Values(1.0, 1.5),
                         [](const auto& info) { return info.param == 1.0 ? "Default" : "Larger"; });

} // namespace
