/*
 * Runs the Smart Numbers window. An analysis of past drawings, made once by the constructor or
 * passed in, sorts numbers into four categories, and the user sets how many of each to play. Page
 * 0 chooses own tickets or a wheel, page 1 chooses the wheel, page 2 holds the category count
 * edits, and page 3 lists the tickets. NextBtnClick and PreviousBtnClick move between pages. All
 * count edits share CountTextChange, which caps each value and, for a wheel, lists the numbers it
 * picks. Tickets are made only after CountTest finds the counts add up to exactly the play count.
 */
#include "play/Smart.h"

#include "kit/BusyCursor.h"
#include "kit/Conversions.h"
#include "kit/Dialogs.h"
#include "kit/RefusedEntry.h"
#include "play/Favorite.h"
#include "play/RandomSource.h"
#include "play/RandomTickets.h"
#include "shell/DrawingFiles.h"
#include "shell/HelpContext.h"
#include "shell/Main.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace play {

namespace {

// These four arrays are indexed by category in the order hot, prior, cold, due, which matches the
// kSmartCategories loops below.
const char* const kCaptionNames[kSmartCategories] = {"HotPercent", "PriorPercent", "ColdPercent",
                                                     "DuePercent"};
const char* const kEditNames[kSmartCategories] = {"HotText", "PriorText", "ColdText", "DueText"};
const char* const kLabelNames[kSmartCategories] = {"HotLabel", "PriorLabel", "ColdLabel",
                                                   "DueLabel"};
const int kEditHelp[kSmartCategories] = {302, 303, 304, 305};

// Game types whose wheel tickets get a bonus column from the bonus edit.
bool WheelHasBonus(const shell::TLotteryInfo& info) {
    // Tri-State gets a bonus column only when its lottery has five regular numbers.
    const int type = info.GameType;
    return type == shell::gtBigGame || type == shell::gtKeystone || type == shell::gtPowerball ||
           (type == shell::gtTriState && shell::RegularCount(info) == 5);
}

QString OwnCaption(int category) {
    return SmartCategoryName(category) + QStringLiteral(" Numbers:");
}

} // namespace

TSmartForm::TSmartForm(const shell::TLotteryInfo& info, tbl::TEngine& drawings,
                       const TSmartSettings& settings, QWidget* parent)
    : TPlayForm(TKind::Smart, info, parent) {
    Build();
    // Sets the shared analysis window from the settings before the analysis runs.
    shell::AnalysisWindow = shell::ComputeAnalysisWindow(
        settings.DrawingCutoff, settings.TotalDrawings, settings.HotCutoff);
    // The analysis, once; what it reached before an error stays, and the error is shown once
    // the cursor is back.
    QString problem;
    {
        // The busy cursor is scoped to this block, so the error message appears after the normal
        // cursor returns.
        const kit::TBusyCursor busy;
        try {
            // If the analysis throws, analysis_ keeps whatever it filled in before the error, and
            // the window still opens.
            AnalyseSmartTable(drawings, info, settings, analysis_);
        } catch (const std::exception& error) {
            problem = QString::fromStdString(error.what());
        }
    }
    // The bonus edit starts with the analysis's bonus value. The count edits start at "0" and are
    // filled when page 2 opens.
    BonusText->setText(analysis_.Bonus);
    if (!problem.isEmpty())
        kit::ShowMessage(problem);
}

// Copies a finished analysis instead of reading the drawings, and shows no busy cursor or error.
TSmartForm::TSmartForm(const shell::TLotteryInfo& info, const TSmartAnalysis& analysis,
                       QWidget* parent)
    : TPlayForm(TKind::Smart, info, parent), analysis_(analysis) {
    Build();
    BonusText->setText(analysis_.Bonus);
}

void TSmartForm::Build() {
    setObjectName(QStringLiteral("SmartForm"));
    setWindowTitle(QStringLiteral("Play Smart Numbers"));
    BuildNumberPage(AddPage(QStringLiteral("Display Smart Numbers")));

    QWidget* page = AddPage(QStringLiteral("Tickets"));
    TicketList2 = new QListView(page);
    TicketList2->setObjectName(QStringLiteral("TicketList2"));
    SetUpTicketListView(*TicketList2, TicketModel2);
    BuildResultPage(page, TicketList2);
    // The sorted list (TicketList2) is shown first, matching the Sorted box, which starts checked.
    TicketList->hide();
    Sorted = new QCheckBox(QStringLiteral("Sorted"), page);
    Sorted->setObjectName(QStringLiteral("Sorted"));
    Sorted->setChecked(true);
    page->layout()->addWidget(Sorted);
    connect(Sorted, &QCheckBox::clicked, this, &TSmartForm::SortedClick);
    // Page 3 is the result page that ShowPage(ResultPage()) opens after tickets are made.
    SetResultPage(3);

    // Help topics for the form; the entries after the list are set on individual widgets.
    SetHelpContexts({297, 298, 299, 300, 301, 307, 308, 309, 311, 312, HelpTopic});
    shell::SetHelpContext(TicketList2, 309);
    shell::SetHelpContext(Sorted, 310);
    shell::SetHelpContext(BonusText, 306);
    for (int c = 0; c < kSmartCategories; ++c)
        shell::SetHelpContext(edits_[std::size_t(c)], kEditHelp[c]);

    // Daily Millions has no plain category lists to spread over a wheel: own tickets only.
    if (DailyMillions())
        HideWheelMethod();
    // The window is never smaller than 600 by 440, even when the layout asks for less.
    resize(sizeHint().expandedTo(QSize(600, 440)));
}

void TSmartForm::BuildNumberPage(QWidget* page) {
    Label15 = new QLabel(page);
    Label15->setObjectName(QStringLiteral("Label15"));
    Label15->setWordWrap(true);
    const QFontMetrics metrics(font());
    auto* grid = new QGridLayout;
    for (int c = 0; c < kSmartCategories; ++c) {
        auto* caption = new QLabel(OwnCaption(c), page);
        caption->setObjectName(QString::fromLatin1(kCaptionNames[c]));
        auto* edit = new QLineEdit(QStringLiteral("0"), page);
        edit->setObjectName(QString::fromLatin1(kEditNames[c]));
        // Each edit is wide enough for five digits in the form's font.
        edit->setFixedWidth(metrics.horizontalAdvance(QStringLiteral("99999")));
        caption->setBuddy(edit);
        auto* label = new QLabel(page);
        label->setObjectName(QString::fromLatin1(kLabelNames[c]));
        label->setWordWrap(true);
        // Wide enough for "Prior (100.0%):", the longest caption the wheel breakdown sets.
        caption->setMinimumWidth(metrics.horizontalAdvance(QStringLiteral("Prior (100.0%):X")));
        grid->addWidget(caption, c, 0);
        grid->addWidget(edit, c, 1, Qt::AlignTop);
        grid->addWidget(label, c, 2);
        captions_[std::size_t(c)] = caption;
        edits_[std::size_t(c)] = edit;
        labels_[std::size_t(c)] = label;
        // The lambda captures the category index, so one handler serves all four edits.
        connect(edit, &QLineEdit::textChanged, this, [this, c] { CountTextChange(c); });
    }
    // These named members point to the same widgets as the arrays, so either form of access
    // reaches the same edit.
    HotPercent = captions_[scHot];
    PriorPercent = captions_[scPrior];
    ColdPercent = captions_[scCold];
    DuePercent = captions_[scDue];
    HotText = edits_[scHot];
    PriorText = edits_[scPrior];
    ColdText = edits_[scCold];
    DueText = edits_[scDue];
    HotLabel = labels_[scHot];
    PriorLabel = labels_[scPrior];
    ColdLabel = labels_[scCold];
    DueLabel = labels_[scDue];

    Label16 = new QLabel(QStringLiteral("Bonus Number:"), page);
    Label16->setObjectName(QStringLiteral("Label16"));
    BonusText = new QLineEdit(QStringLiteral("0"), page);
    BonusText->setObjectName(QStringLiteral("BonusText"));
    // Two characters, matching the two-digit bonus field written on tickets.
    BonusText->setMaxLength(2);
    BonusText->setFixedWidth(metrics.horizontalAdvance(QStringLiteral("99999")));
    Label16->setBuddy(BonusText);
    // Both stay hidden until RecommendOwnTickets or RecommendWheel finds that the game has a
    // bonus.
    Label16->hide();
    BonusText->hide();
    grid->addWidget(Label16, kSmartCategories, 0);
    grid->addWidget(BonusText, kSmartCategories, 1);
    grid->setColumnStretch(2, 1);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(Label15);
    layout->addLayout(grid);
    layout->addStretch();
}

bool TSmartForm::Wheel() const {
    // Item 1 of the Tickets method choice means a wheel; any other item means own tickets.
    return Tickets->ItemIndex() == 1;
}

bool TSmartForm::DailyMillions() const {
    return Lottery().GameType == shell::gtDailyMillions;
}

int TSmartForm::Available(int category) const {
    return analysis_.Available(category, DailyMillions());
}

const TTicketStore& TSmartForm::ResultTickets() const {
    // Returns the store of whichever list is visible. When TicketList is hidden, the sorted store
    // is the one on screen.
    return TicketList->isHidden() ? TicketModel2.Store() : TicketModel.Store();
}

void TSmartForm::CountTextChange(int category) {
    QLineEdit* edit = edits_[std::size_t(category)];
    QLabel* label = labels_[std::size_t(category)];
    const QString name = SmartCategoryName(category);
    // An empty edit is allowed while typing. It clears only a wheel's number list, so an own
    // ticket's percent label stays.
    if (edit->text().isEmpty()) {
        if (Wheel())
            label->clear();
        return;
    }
    int value = 0;
    try {
        // A value that is not a number shows the conversion message and leaves the text as typed.
        value = kit::TextToInteger(edit->text());
    } catch (const kit::EConvertError& error) {
        kit::ShowMessage(error.Message());
        return;
    }
    // Setting the edit runs this rule again for the value put in its place.
    if (value < 0) {
        kit::ShowMessage(
            QStringLiteral("The number of %1 numbers cannot be less than 0.").arg(name));
        edit->setText(QStringLiteral("0"));
        return;
    }
    const int available = Available(category);
    // For example, with 7 hot numbers available, typing 9 shows the message and the edit becomes
    // 7.
    if (value > available) {
        kit::ShowMessage(QStringLiteral("You have entered a value greater than the number of %1 "
                                        "numbers that are available.")
                             .arg(name));
        edit->setText(QString::number(available));
        return;
    }
    if (Wheel()) {
        const QStringList& list = analysis_.Numbers[std::size_t(category)];
        QString text;
        // Lists the first `value` numbers of the category in analysis order, stopping early if the
        // list is shorter.
        for (int i = 0; i < value && i < list.size(); ++i)
            text += list.at(i) + QLatin1Char(' ');
        label->setText(text);
    }
}

// Fills the count edits from the analysis fractions of playCount_. In wheel mode the percent goes
// into the caption; for own tickets it goes into the label, and the count is capped at what is
// available.
void TSmartForm::FillRecommendedCounts(bool wheel) {
    for (int c = 0; c < kSmartCategories; ++c) {
        const double fraction = analysis_.Fractions[std::size_t(c)];
        const QString percent = SmartPercentText(fraction) + QStringLiteral("%):");
        int count = SmartRoundedCount(fraction, playCount_);
        if (wheel) {
            captions_[std::size_t(c)]->setText(SmartCategoryName(c) + QStringLiteral(" (") +
                                               percent);
        } else {
            labels_[std::size_t(c)]->setText(QStringLiteral("(") + percent);
            count = std::min(count, Available(c));
            captions_[std::size_t(c)]->setText(OwnCaption(c));
        }
        // The count edit rule caps a wheel's count, with its message.
        edits_[std::size_t(c)]->setText(QString::number(count));
    }
    std::array<int, kSmartCategories> counts{};
    std::array<int, kSmartCategories> available{};
    for (int c = 0; c < kSmartCategories; ++c) {
        // The counts are read back from the edits rather than from `count`, because
        // CountTextChange may have replaced the text.
        counts[std::size_t(c)] = kit::TextToInteger(edits_[std::size_t(c)]->text());
        // The wheel path counts the plain lists only.
        available[std::size_t(c)] =
            wheel ? int(analysis_.Numbers[std::size_t(c)].size()) : Available(c);
    }
    const std::array<int, kSmartCategories> before = counts;
    // Only edits whose count AdjustSmartCounts changed are written again, so unchanged edits do
    // not re-run the edit rule.
    AdjustSmartCounts(counts, playCount_, available);
    for (int c = 0; c < kSmartCategories; ++c)
        if (counts[std::size_t(c)] != before[std::size_t(c)])
            edits_[std::size_t(c)]->setText(QString::number(counts[std::size_t(c)]));
}

void TSmartForm::RecommendOwnTickets() {
    Label15->setText(QStringLiteral("Based on an analysis of previous drawings, it is "
                                    "recommended that each ticket have the following breakdown:"));
    // Only these three game types get a game-specific bonus caption; the others keep "Bonus
    // Number:".
    if (shell::HasBonusColumn(Lottery())) {
        BonusText->show();
        Label16->show();
        switch (Lottery().GameType) {
        case shell::gtNYLuckyDay:
            Label16->setText(QStringLiteral("Lucky Number:"));
            break;
        case shell::gtKeystone:
            Label16->setText(QStringLiteral("Key Ball:"));
            break;
        case shell::gtPowerball:
            Label16->setText(QStringLiteral("Powerball:"));
            break;
        default:
            break;
        }
    }
    // Must be set before FillRecommendedCounts, which splits this count across categories.
    playCount_ = SmartPlayCount(Lottery());
    FillRecommendedCounts(false);
    // Own tickets skip page 1, which is used only for choosing a wheel.
    ShowPage(2);
    HotText->setFocus();
    PreviousBtn->setEnabled(true);
}

void TSmartForm::RecommendWheel() {
    TWheel wheel;
    // If no wheel is read, the form stays on page 1 and the wheel from the last successful read is
    // kept.
    if (!ReadSelectedWheel(wheel, kMaxWheelNumbers))
        return;
    wheel_ = std::move(wheel);
    if (WheelHasBonus(Lottery())) {
        BonusText->show();
        Label16->show();
        if (Lottery().GameType == shell::gtKeystone)
            Label16->setText(QStringLiteral("Key Ball:"));
        else if (Lottery().GameType == shell::gtPowerball)
            Label16->setText(QStringLiteral("Powerball:"));
    }
    // The wheel's N is the total that the category counts must add up to.
    playCount_ = wheel_.N;
    Label15->setText(QStringLiteral("Based on an analysis of previous drawings, it is "
                                    "recommended that you play the following %1 numbers:")
                         .arg(playCount_));
    // Clearing the edits runs CountTextChange with empty text, which clears each wheel label
    // before the counts are filled again.
    for (QLineEdit* edit : edits_)
        edit->clear();
    FillRecommendedCounts(true);
    ShowPage(2);
    HotText->setFocus();
}

bool TSmartForm::CountTest() {
    // A count that is not a number stops the test before the sum is compared.
    int sum = 0;
    try {
        for (QLineEdit* edit : edits_)
            sum += kit::TextToInteger(edit->text());
    } catch (const kit::EConvertError& error) {
        kit::ShowMessage(error.Message());
        return false;
    }
    // The sum must equal playCount_ exactly; both too few and too many are refused with different
    // messages.
    if (sum < playCount_) {
        kit::ShowMessage(
            QStringLiteral("You must select a minimum of %1 numbers.").arg(playCount_));
        return false;
    }
    if (sum > playCount_) {
        kit::ShowMessage(
            Wheel() ? QStringLiteral("You have selected more numbers than are in the wheel. You "
                                     "must select only %1 numbers.")
                          .arg(playCount_)
                    : QStringLiteral("You have selected too many numbers. You must select only "
                                     "%1 numbers.")
                          .arg(playCount_));
        return false;
    }
    return true;
}

void TSmartForm::MakeOwnTickets() {
    TSmartTicketRequest request;
    for (int c = 0; c < kSmartCategories; ++c)
        request.Counts[std::size_t(c)] = kit::TextToInteger(edits_[std::size_t(c)]->text());
    request.Bonus = BonusText->text();
    request.Tickets = NumberOfTickets->value();
    // The bonus text is checked only for games with a bonus column, and a bad value sends focus
    // back to BonusText.
    if (shell::HasBonusColumn(Lottery())) {
        if (const auto problem = CheckFavorites(Lottery(), QStringList(), request.Bonus)) {
            kit::RefuseEntry(BonusText, problem->Message);
            return;
        }
    }
    // Refusals are checked before seeding, so a refused request does not change the seed.
    const QString refusal = SmartTicketsRefusal(analysis_, Lottery(), request);
    if (!refusal.isEmpty()) {
        kit::ShowMessage(refusal);
        return;
    }
    TTicketStore drawn;
    TTicketStore sorted;
    try {
        const kit::TBusyCursor busy;
        // Each run of tickets is seeded again from the time of day.
        SeedRandomFromClock();
        MakeSmartTickets(analysis_, Lottery(), request, drawn, sorted);
    } catch (const EDrawError& error) {
        kit::ShowMessage(error.Message());
        return;
    } catch (const EPlayFileError& error) {
        kit::ShowMessage(error.Message());
        return;
    }
    HideWheelLabels();
    TicketModel.SetStore(std::move(drawn));
    TicketModel2.SetStore(std::move(sorted));
    // Lucky Day has no sorted view: the drawn list is shown, and the Sorted box and sorted list
    // are hidden.
    if (Lottery().GameType == shell::gtNYLuckyDay) {
        // Lucky Day tickets are shown as drawn: month, day, then the rest.
        Sorted->hide();
        TicketList2->hide();
        TicketList->show();
    }
    K = SmartPlayCount(Lottery());
    // Next is disabled on the result page; Previous leads back to page 2.
    NextBtn->setEnabled(false);
    ShowPage(ResultPage());
}

void TSmartForm::MakeWheelTickets() {
    std::vector<std::string> chosen;
    QString played;
    try {
        // Takes the first `count` numbers of each category in the order hot, prior, cold, due,
        // which is the same order the wheel label showed.
        for (int c = 0; c < kSmartCategories; ++c) {
            const QStringList& list = analysis_.Numbers[std::size_t(c)];
            const int count = kit::TextToInteger(edits_[std::size_t(c)]->text());
            for (int i = 0; i < count && i < list.size(); ++i) {
                chosen.push_back(NumberField(kit::TextToInteger(list.at(i))));
                played += list.at(i) + QLatin1Char(' ');
            }
        }
    } catch (const kit::EConvertError& error) {
        kit::ShowMessage(error.Message());
        return;
    }
    std::string bonus;
    if (WheelHasBonus(Lottery())) {
        if (const auto problem = CheckFavorites(Lottery(), QStringList(), BonusText->text())) {
            kit::RefuseEntry(BonusText, problem->Message);
            return;
        }
        bonus = FavoriteBonusField(BonusText->text()).toStdString();
    }
    try {
        // Every wheel ticket gets the same bonus field, taken from the bonus edit.
        ShowWheelTickets(wheel_, played, chosen, false, [bonus] { return bonus; });
    } catch (const EPlayFileError& error) {
        kit::ShowMessage(error.Message());
        return;
    }
    // The sorted list is built from the tickets ShowWheelTickets put into TicketModel.
    TicketModel2.SetStore(SortedTicketRows(TicketModel.Store()));
}

void TSmartForm::SortedClick() {
    // Shows exactly one of the two lists, so ResultTickets follows whichever one the user sees.
    const bool sorted = Sorted->isChecked();
    TicketList2->setVisible(sorted);
    TicketList->setVisible(!sorted);
}

void TSmartForm::NextBtnClick() {
    switch (CurrentPage()) {
    case 0:
        if (Wheel()) {
            ShowPage(1);
            PreviousBtn->setEnabled(true);
            // Next is enabled only when there is at least one wheel to choose and FileListBox1 is
            // not empty.
            NextBtn->setEnabled(WheelList->count() > 0 && !FileListBox1.isEmpty());
        } else {
            RecommendOwnTickets();
        }
        break;
    case 1:
        RecommendWheel();
        break;
    case 2:
        // On page 2, invalid counts keep the form on that page and show CountTest's message.
        if (!CountTest())
            return;
        if (Wheel())
            MakeWheelTickets();
        else
            MakeOwnTickets();
        break;
    default:
        break;
    }
}

void TSmartForm::PreviousBtnClick() {
    switch (CurrentPage()) {
    case 1:
        ShowPage(0);
        PreviousBtn->setEnabled(false);
        NextBtn->setEnabled(true);
        break;
    case 2:
        // For a wheel, Back from page 2 returns to the wheel list; for own tickets, it returns to
        // page 0.
        if (Wheel()) {
            ShowPage(1);
        } else {
            ShowPage(0);
            PreviousBtn->setEnabled(false);
        }
        NextBtn->setEnabled(true);
        break;
    case 3:
        ShowPage(2);
        NextBtn->setEnabled(true);
        break;
    default:
        break;
    }
}

void RunSmartNumbers(QWidget* owner, const shell::TLotteryInfo& info, tbl::TEngine& drawings) {
    TSmartSettings settings;
    settings.TotalDrawings = shell::TotalDrawings;
    settings.DrawingCutoff = shell::DrawingCutoffCount;
    settings.HotCutoff = shell::HotCutoffCount;
    try {
        // The P1 field width is read before the form exists. If it fails, the error is shown and
        // no window opens.
        settings.P1Width = drawings.FieldWidth("P1");
    } catch (const std::exception& error) {
        kit::ShowMessage(QString::fromStdString(error.what()));
        return;
    }
    TSmartForm form(info, drawings, settings, owner);
    // Runs the activation step before the modal loop starts.
    form.FormActivate();
    kit::ExecModal(form);
}

} // namespace play
