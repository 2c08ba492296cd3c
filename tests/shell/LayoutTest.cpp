// Every window of the shell keeps the layout rule at the default font and at 1.5 times it:
// captions and grid columns whole, mnemonics unique, data windows resizable.
#include "ShellFixture.h"

#include "shell/About.h"
#include "shell/Bonus.h"
#include "shell/Cal.h"
#include "shell/Drawings.h"
#include "shell/Open.h"
#include "shell/Options.h"
#include "shell/Setpref.h"
#include "shell/Splash.h"
#include "shell/Srchlst.h"
#include "shell/new2.h"
#include "tests/support/LayoutCheck.h"

#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <functional>
#include <memory>

using namespace shell;

namespace {

// dataWindow is passed as the second argument of CheckLayout; with it set, a window of fixed size
// is reported as one that cannot be made larger.
struct WindowCase {
    const char* name;
    bool dataWindow;
    // Makes the window as its command shows it.
    std::function<std::unique_ptr<QWidget>(TMainForm&)> make;
};

// Windows are made in this order, one at a time; each make returns the window in the state the
// check measures.
const WindowCase kWindows[] = {
    {"splash", false, [](TMainForm&) { return std::make_unique<TSplashForm>(); }},
    {"about", false, [](TMainForm&) { return std::make_unique<TAboutForm>(); }},
    {"open", false,
     [](TMainForm& main) {
         auto form = std::make_unique<TOpenForm>(main);
         // FormActivate runs before the check, so the controls it fills are measured with their
         // contents.
         form->FormActivate();
         return form;
     }},
    {"new drawing file", false,
     [](TMainForm& main) {
         // NewFileMode is a global that the form reads; it is not restored afterwards, and the
         // lottery-definition test sets it again for each of its modes.
         NewFileMode = 1;
         auto form = std::make_unique<TNewForm>(main);
         form->FormActivate();
         return form;
     }},
    {"calendar", false, [](TMainForm&) { return std::make_unique<TCalendarForm>(); }},
    {"print options", false,
     [](TMainForm&) {
         auto form = std::make_unique<TPrintOptions>();
         form->setWindowTitle(QStringLiteral("Print Options"));
         return form;
     }},
    {"drawing cutoff", false,
     [](TMainForm&) {
         // The drawing and hot number cutoffs share TSetForm and differ only in title, label text
         // and range; the drawing cutoff's range is raised to 16000, and since a QSpinBox's size
         // hint depends on its range, the box must fit that value.
         auto form = std::make_unique<TSetForm>();
         form->setWindowTitle(QStringLiteral("Drawing Cutoff"));
         form->Label1->setText(QLatin1String(DrawingCutoffLabel));
         form->HotCutoff->setRange(0, 16000);
         return form;
     }},
    {"hot number cutoff", false,
     [](TMainForm&) {
         auto form = std::make_unique<TSetForm>();
         form->setWindowTitle(QStringLiteral("Hot Number Cutoff"));
         form->Label1->setText(QLatin1String(HotCutoffLabel));
         return form;
     }},
    {"bonus options", false, [](TMainForm&) { return std::make_unique<TBonusForm>(); }},
    {"search list", true, [](TMainForm&) { return std::make_unique<TSrchListForm>(); }},
    {"drawing editor", true,
     [](TMainForm& main) {
         // The editor is built from the set that OpenPowerball opened, through the main window's
         // table and engine and the global LotteryInfo.
         return std::make_unique<TDrawingsForm>(main.Table1, main.Engine1, shell::LotteryInfo);
     }},
    // Last: a new main window shows no set, which clears the open set's shared values.
    {"main window", false,
     [](TMainForm&) {
         // The status panels get a five-digit drawing count, a full date and four-digit cutoffs,
         // so their widths are checked against long text.
         auto form = std::make_unique<TMainForm>();
         form->TotDrawings->setText(TotalDrawingsPanel(16000));
         form->LastDrawing->setText(LastDrawingPanel(QStringLiteral("12/31/2003")));
         form->HotCutoff->setText(QStringLiteral("Hot Number Cutoff: 1000"));
         form->DrawingCutoff->setText(DrawingCutoffPanel(1000));
         return form;
     }},
};

// The parameter is the font scale, 1.0 or 1.5 as instantiated below.
class LayoutTest : public shelltest::ShellTest, public ::testing::WithParamInterface<double> {
protected:
    // A Powerball set (five numbers and the Powerball): the editor's grid has seven columns.
    void OpenPowerball() {
        // An ASSERT failure here returns only from this helper; the calling test goes on with no
        // set open.
        TLotteryInfo info = shelltest::Definition(gtPowerball, 6, 1, 53, 10);
        info.Description = QStringLiteral("Powerball");
        info.HighestBonus = 42;
        shelltest::MakeSet(DataFolder(), QStringLiteral("PB"), info, 30);
        ASSERT_TRUE(
            main_->OpenDrawingFile(DataFolder(), QStringLiteral("PB.DBF"), TOpenRoute::Dialog));
    }
};

TEST_P(LayoutTest, EveryWindowShowsItsCaptionsAndGridsWhole) {
    if (!NeedsIndexDriver())
        GTEST_SKIP() << "the index driver cannot build the date index yet";
    // The scale is set before any window is made, so every window lays out with the scaled font.
    const layoutcheck::ScopedFontScale font(GetParam());
    OpenPowerball();
    for (const WindowCase& window : kWindows) {
        SCOPED_TRACE(window.name);
        // The window is destroyed when its iteration ends, before the next one is made.
        std::unique_ptr<QWidget> widget = window.make(*main_);
        const QStringList failures = layoutcheck::CheckLayout(*widget, window.dataWindow);
        EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n')).toStdString();
    }
}

TEST_P(LayoutTest, EveryPageOfTheLotteryDefinitionDialogShowsItsCaptionsWhole) {
    const layoutcheck::ScopedFontScale font(GetParam());
    // Each mode gets a fresh form; every notebook page is made current in turn, so each page's
    // controls are the ones laid out when the form is checked.
    for (const std::uint8_t mode : {std::uint8_t(1), std::uint8_t(0)}) {
        NewFileMode = mode;
        TNewForm form(*main_);
        form.FormActivate();
        // Shown, so the form has real geometry before it is checked.
        form.show();
        for (int page = 0; page < form.Notebook->count(); ++page) {
            SCOPED_TRACE(form.Notebook->tabText(page).toStdString());
            form.Notebook->setCurrentIndex(page);
            const QStringList failures = layoutcheck::CheckLayout(form, false);
            EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n')).toStdString();
        }
    }
}

// The grid must have seven columns for both sets. The lotto editor lives in its own block and is
// destroyed before OpenPowerball replaces the open set.
TEST_P(LayoutTest, TheEditorGridShowsEveryColumnOfA649TableAndOfAPowerball) {
    if (!NeedsIndexDriver())
        GTEST_SKIP() << "the index driver cannot build the date index yet";
    const layoutcheck::ScopedFontScale font(GetParam());
    TLotteryInfo lotto = shelltest::Definition(gtPick567Lotto, 6, 0, 49, 10);
    shelltest::MakeSet(DataFolder(), QStringLiteral("FL649"), lotto, 12);
    ASSERT_TRUE(
        main_->OpenDrawingFile(DataFolder(), QStringLiteral("FL649.DBF"), TOpenRoute::Dialog));
    {
        TDrawingsForm form(main_->Table1, main_->Engine1, shell::LotteryInfo);
        form.show();
        EXPECT_EQ(form.DBGrid1->model()->columnCount(), 7);
        EXPECT_TRUE(layoutcheck::CheckLayout(form, true).isEmpty());
    }
    OpenPowerball();
    TDrawingsForm form(main_->Table1, main_->Engine1, shell::LotteryInfo);
    form.show();
    EXPECT_EQ(form.DBGrid1->model()->columnCount(), 7);
    EXPECT_TRUE(layoutcheck::CheckLayout(form, true).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Fonts, LayoutTest, ::testing::Values(1.0, 1.5),
                         [](const ::testing::TestParamInfo<double>& info) {
                             // The generated names are DefaultFont and LargerFont, so a failure
                             // shows which font scale it came from.
                             return info.param == 1.0 ? std::string("DefaultFont")
                                                      : std::string("LargerFont");
                         });

// The check itself finds what it is there to find.
TEST(LayoutCheck, FindsACutCaptionAClashingMnemonicAndAFixedDataWindow) {
    // One dialog holds three faults: a 30 px label with a long caption, two buttons that both take
    // Alt+P, and a grid in a fixed-size dialog that is checked as a data window; each expected
    // message is matched as a substring.
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Faulty"));
    auto* cut = new QLabel(QStringLiteral("A caption far too long for its box"), &dialog);
    cut->setObjectName(QStringLiteral("Cut"));
    cut->setGeometry(0, 0, 30, 20);
    auto* previous = new QPushButton(QStringLiteral("&Previous"), &dialog);
    previous->setGeometry(0, 30, 200, 40);
    auto* print = new QPushButton(QStringLiteral("&Print"), &dialog);
    print->setGeometry(0, 80, 200, 40);
    auto* grid = new QTableView(&dialog);
    grid->setGeometry(0, 130, 200, 100);
    dialog.setFixedSize(220, 240);
    const QString failures = layoutcheck::CheckLayout(dialog, true).join(QLatin1Char('\n'));
    EXPECT_TRUE(failures.contains(QStringLiteral("QLabel Cut: caption"))) << failures.toStdString();
    EXPECT_TRUE(failures.contains(QStringLiteral("Alt+P is taken by Previous, Print")))
        << failures.toStdString();
    EXPECT_TRUE(failures.contains(QStringLiteral("cannot be made larger")))
        << failures.toStdString();
}

// A dialog holding a grid of `columns` columns of 100 px, `width` px wide.
std::unique_ptr<QDialog> GridWindow(int columns, int width) {
    auto window = std::make_unique<QDialog>();
    window->setWindowTitle(QStringLiteral("Grid"));
    auto* model = new QStandardItemModel(3, columns, window.get());
    auto* grid = new QTableView(window.get());
    grid->setModel(model);
    grid->horizontalHeader()->setDefaultSectionSize(100);
    grid->horizontalHeader()->setMinimumSectionSize(100);
    auto* layout = new QVBoxLayout(window.get());
    layout->addWidget(grid);
    window->resize(width, 300);
    return window;
}

// The screen checks find what they are there to find, and let a grid too wide for any window
// on the screen scroll.
TEST(LayoutCheck, FindsWhatDoesNotFitTheScreen) {
    struct TCase {
        const char* name;
        std::function<std::unique_ptr<QWidget>()> make;
        const char* found; // nullptr: nothing to find
    };
    // The screen's available width, which the last case uses as its window width.
    const int widest = layoutcheck::AvailableArea(layoutcheck::kScreen).width();
    // Eight columns (800 px) in a 400 px window leave the window room to widen; thirty columns
    // (3000 px) in 600 px do too. In the last case the window already spans the screen, so the
    // grid may scroll with no report.
    const TCase cases[] = {
        {"a minimum beyond the screen",
         [] {
             auto window = std::make_unique<QDialog>();
             window->show();
             // Grown after it was shown, past what the screen bound allowed then.
             window->setMinimumSize(1500, 900);
             return window;
         },
         "cannot be made smaller than 1500x900"},
        {"a control outside its window",
         [] {
             auto window = std::make_unique<QDialog>();
             window->resize(300, 200);
             auto* button = new QPushButton(QStringLiteral("&Close"), window.get());
             // The button reaches 380 px, past the window's 300 px width, and so lies partly
             // outside it.
             button->setGeometry(280, 10, 100, 30);
             return window;
         },
         "QPushButton (unnamed) lies outside its window at 280,10"},
        {"a cut tab",
         [] {
             auto window = std::make_unique<QDialog>();
             auto* tabs = new QTabWidget(window.get());
             // With ElideRight, captions that do not fit in the 120 px widget are cut rather than
             // shown whole, and the check must report the cut caption.
             tabs->setElideMode(Qt::ElideRight);
             for (const char* name : {"Game Information", "More Game Information"})
                 tabs->addTab(new QWidget(tabs), QString::fromLatin1(name));
             tabs->setGeometry(0, 0, 120, 100);
             window->setFixedSize(130, 110);
             return window;
         },
         "tab 'Game Information' needs"},
        {"a grid that scrolls where the window could widen", [] { return GridWindow(8, 400); },
         "the screen has room for the rest"},
        {"a grid that scrolls in a window narrower than the screen allows",
         [] { return GridWindow(30, 600); }, "narrower than the screen allows"},
        {"a grid too wide for the screen, in a window as wide as it",
         [widest] { return GridWindow(30, widest); }, nullptr},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QWidget> window = c.make();
        const QString failures = layoutcheck::CheckLayout(*window, false).join('\n');
        // A null found means the window must pass with no failures; otherwise only the expected
        // text must appear among the failures.
        if (c.found == nullptr)
            EXPECT_TRUE(failures.isEmpty()) << failures.toStdString();
        else
            EXPECT_TRUE(failures.contains(QLatin1String(c.found))) << failures.toStdString();
    }
}

} // namespace
