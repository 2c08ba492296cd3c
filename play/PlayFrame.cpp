/*
 * Provides the dialog that the smart, favourite and random ticket windows share, and the helpers
 * that turn a wheel into tickets. TPlayForm builds page 0 (the ticket method) and page 1 (the
 * wheel choice) itself; a subclass adds its result page through BuildResultPage and drives Next
 * and Previous. FormActivate lists the wheels that fit the lottery and the wheel type into
 * WheelList and FileListBox1, row for row. ReadSelectedWheel reads the selected file, and
 * ShowWheelTickets runs ApplyWheelRows to fill the ticket model and show the result page. Save and
 * Print then work from ResultTickets, taking the title and notes from whichever result labels are
 * visible.
 */
#include "play/PlayFrame.h"

#include "kit/BusyCursor.h"
#include "kit/Dialogs.h"
#include "kit/Help.h"
#include "kit/ProgramFolder.h"
#include "play/PlayReport.h"
#include "play/core/PlayFiles.h"
#include "shell/HelpContext.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

namespace play {

namespace {

// The three tables are indexed by the kind's integer value, so their entries must keep the order
// of TKind's enumerators.
const char* const kOwnTicketsItem[] = {"Create your own smart number tickets",
                                       "Create your own favorite number tickets",
                                       "Create your own random number tickets"};
const char* const kHowManyLabel[] = {"How many smart number tickets?",
                                     "How many favorite number tickets?",
                                     "How many random number tickets?"};
const char* const kTitleWord[] = {"Smart", "Favorite", "Random"};

int KindIndex(TPlayForm::TKind kind) {
    return static_cast<int>(kind);
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    // Auto-default is off so that Enter in a box does not press a navigation button; only a button
    // made default, such as Save, answers Enter.
    button->setAutoDefault(false);
    return button;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& caption) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

} // namespace

TRadioGroup::TRadioGroup(const QString& caption, const QStringList& items, QWidget* parent)
    : QGroupBox(caption, parent), group_(new QButtonGroup(this)) {
    auto* layout = new QVBoxLayout(this);
    for (int i = 0; i < items.size(); ++i) {
        auto* item = new QRadioButton(items.at(i), this);
        // Each button's id is its item index, so the checked id doubles as the selected index.
        group_->addButton(item, i);
        layout->addWidget(item);
        items_.push_back(item);
    }
    connect(group_, &QButtonGroup::idClicked, this, &TRadioGroup::Clicked);
}

int TRadioGroup::ItemIndex() const {
    // QButtonGroup gives -1 while no item is checked.
    return group_->checkedId();
}

void TRadioGroup::SetItemIndex(int index) {
    // An index outside the items is ignored, so the selection stays as it was.
    if (index >= 0 && index < static_cast<int>(items_.size()))
        items_[static_cast<std::size_t>(index)]->setChecked(true);
}

QString PlayBonusLabelText(const shell::TLotteryInfo& info) {
    switch (info.GameType) {
    case shell::gtBigGame:
        return QStringLiteral("The last column is the bonus number");
    case shell::gtDailyMillions:
        return QStringLiteral("The columns represent R R W W B B");
    case shell::gtKeystone:
        return QStringLiteral("The last column is the Key ball");
    case shell::gtPowerball:
        return QStringLiteral("The last column is the Powerball");
    case shell::gtTriState:
        // The Tri-State game gets the bonus note only when five regular numbers are drawn; any
        // other count shows none.
        return shell::RegularCount(info) == 5 ? QStringLiteral("The last column is the bonus")
                                              : QString();
    case shell::gtNYLuckyDay:
        return QStringLiteral("The last column is the Lucky Number");
    default:
        return QString();
    }
}

TWheelTypeRule WheelTypeRuleFor(const shell::TLotteryInfo& info) {
    // Counts of 20 and 22 follow the rule for 10. For example, a game of 22 regular numbers gets
    // Forced 1, so only abbreviated wheels; 3 or 4 get Forced 0, so only full wheels; any other
    // count keeps the rule's defaults.
    int r = shell::RegularCount(info);
    if (r == 20 || r == 22)
        r = 10;
    TWheelTypeRule rule;
    if (r == 3 || r == 4) {
        rule.AbbreviatedAllowed = false;
        rule.Forced = 0;
    } else if (r == 10) {
        rule.FullAllowed = false;
        rule.Forced = 1;
    }
    return rule;
}

QString WheelMask(const shell::TLotteryInfo& info, int wheelType) {
    // Type 0 looks for full wheels ("*.f") and any other value for abbreviated ones ("*.a"), each
    // followed by the lottery's suffix.
    return (wheelType == 0 ? QStringLiteral("*.f") : QStringLiteral("*.a")) +
           WheelSuffix(info.GameType, shell::RegularCount(info));
}

QString NoWheelText(const shell::TLotteryInfo& info, int wheelType) {
    const TWheelTypeRule rule = WheelTypeRuleFor(info);
    const bool full = wheelType == 0;
    const QString kind = full ? QStringLiteral("full") : QStringLiteral("abbreviated");
    const QString make =
        QStringLiteral("make %1 %2 wheel in the wheel editor (File > New > Wheeling System "
                       "File...) and save it under a name ending in .%3.")
            .arg(full ? QStringLiteral("a") : QStringLiteral("an"), kind,
                 (full ? QStringLiteral("F") : QStringLiteral("A")) +
                     WheelSuffix(info.GameType, shell::RegularCount(info)));
    QString text =
        QStringLiteral("The wheels folder holds no %1 wheel for this lottery. ").arg(kind);
    // When the rule forces a type the user cannot switch, so the text only says how to make a
    // wheel; otherwise it also offers the other type.
    if (rule.Forced >= 0)
        return text + QStringLiteral("This game can only use %1 wheels: ").arg(kind) + make;
    return text +
           QStringLiteral("Choose %1, or ")
               .arg(full ? QStringLiteral("Abbreviated") : QStringLiteral("Full")) +
           make;
}

TTicketLayout PlayLayout(const shell::TLotteryInfo& info, int k) {
    return TTicketLayout::For(info.GameType, k);
}

std::string NumberField(int number) {
    // Only the last two decimal digits are kept: 7 gives "07" and 123 gives "23".
    const char text[3] = {static_cast<char>('0' + (number / 10) % 10),
                          static_cast<char>('0' + number % 10), 0};
    return std::string(text, 2);
}

void ApplyWheelRows(const TWheel& wheel, const std::vector<std::string>& chosen, bool skipEmptyRows,
                    const std::function<std::string()>& bonus, TTicketStore& tickets) {
    const TTicketLayout& layout = tickets.Layout();
    const std::size_t width = static_cast<std::size_t>(layout.FieldWidth);
    const std::size_t rowBytes = static_cast<std::size_t>(layout.RowBytes());
    // Every field the wheel can name, cut or padded to the field width once: position 0 (an
    // empty cell) is blanks, position i the chosen number i.
    const int chosenCount = static_cast<int>(chosen.size());
    // A chosen text longer than the field is cut, and a shorter one is padded with blanks. For
    // example, with width 2 and chosen {"05", "12"} the table is "  0512", so position 2 reads
    // "12".
    std::vector<char> fields((chosen.size() + 1) * width, ' ');
    for (std::size_t i = 0; i < chosen.size(); ++i)
        std::copy_n(chosen[i].data(), std::min(width, chosen[i].size()),
                    fields.begin() + static_cast<std::ptrdiff_t>((i + 1) * width));
    // Wheel columns beyond the layout's K are not copied, and layout columns beyond the wheel's K
    // stay blank.
    const int columns = std::min(wheel.K, layout.K);
    char row[kMaxTicketRowBytes];
    // The row buffer is blanked once and then reused. Each row rewrites every copied column and,
    // for a bonus layout, the bonus field, so no text from the previous row is left.
    std::fill_n(row, rowBytes, ' ');
    tickets.Reserve(tickets.Count() + static_cast<std::size_t>(wheel.T));
    for (int r = 0; r < wheel.T; ++r) {
        // Ticket numbers follow the wheel row, so skipped empty rows leave gaps: keeping rows 1
        // and 3 gives tickets 1 and 3.
        const std::uint32_t number = static_cast<std::uint32_t>(r + 1);
        const std::uint8_t* cells = wheel.Positions.data() + static_cast<std::size_t>(r) * wheel.K;
        int any = 0;
        for (int column = 0; column < columns; ++column) {
            const int position = cells[column];
            // Position 0 is a blank cell. A position above the chosen count cannot be filled; it
            // ends the whole run with an EPlayFileError, and the rows already appended stay in the
            // store.
            if (position > chosenCount)
                throw EPlayFileError(QStringLiteral("Ticket %1 of the wheel plays number %2, but "
                                                    "only %3 numbers were chosen.")
                                         .arg(number)
                                         .arg(position)
                                         .arg(chosen.size()));
            char* to = row + static_cast<std::size_t>(column) * width;
            const char* from = fields.data() + static_cast<std::size_t>(position) * width;
            // Fields are two characters, or three for card codes: copies of a fixed size.
            if (width == 2)
                std::memcpy(to, from, 2);
            else
                std::memcpy(to, from, 3);
            // any stays 0 only when every copied cell is position 0, and that marks the row as
            // empty.
            any |= position;
        }
        const bool empty = any == 0;
        if (empty && skipEmptyRows)
            continue;
        char* bonusField = row + static_cast<std::size_t>(layout.K) * width;
        if (layout.Bonus) {
            // The bonus field is two characters wide. An empty row, or a missing bonus function,
            // leaves it blank; otherwise bonus is called once for the row, and only its first two
            // characters are used.
            bonusField[0] = bonusField[1] = ' ';
            if (!empty && bonus) {
                const std::string value = bonus();
                for (std::size_t c = 0; c < 2 && c < value.size(); ++c)
                    bonusField[c] = value[c];
            }
        }
        tickets.Append(number, std::string_view(row, rowBytes));
    }
}

QString PrizeGuaranteeText(int m, int c) {
    // The first argument fills the second placeholder: PrizeGuaranteeText(3, 4) reads "If 4
    // numbers played are correct, at least 1 ticket will match 3 numbers".
    return QStringLiteral("If %1 numbers played are correct, at least 1 ticket will match %2 "
                          "numbers")
        .arg(c)
        .arg(m);
}

TPlayForm::TPlayForm(TKind kind, const shell::TLotteryInfo& info, QWidget* parent)
    : QDialog(parent), kind_(kind), info_(info) {
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    shell::InstallContextHelp(this);
    Notebook1 = new QStackedWidget(this);
    Notebook1->setObjectName(QStringLiteral("Notebook1"));
    // Only pages 0 and 1 are built here; the subclass adds its result page with BuildResultPage.
    BuildMethodPage(AddPage(QStringLiteral("Select Ticket Method")));
    BuildWheelPage(AddPage(QStringLiteral("Select Wheeling System")));

    PreviousBtn = MakeButton(this, "PreviousBtn", QStringLiteral("Previous"));
    NextBtn = MakeButton(this, "NextBtn", QStringLiteral("Next"));
    CancelBtn = MakeButton(this, "CancelBtn", QStringLiteral("&Close"));
    HelpBtn = MakeButton(this, "HelpBtn", QStringLiteral("Help"));
    // Previous starts disabled because the dialog opens on the first page.
    PreviousBtn->setEnabled(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* button : {PreviousBtn, NextBtn, CancelBtn, HelpBtn})
        buttons->addWidget(button);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Notebook1, 1);
    layout->addLayout(buttons);

    connect(PreviousBtn, &QPushButton::clicked, this, [this] { PreviousBtnClick(); });
    connect(NextBtn, &QPushButton::clicked, this, [this] { NextBtnClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QPushButton::clicked, this, &TPlayForm::HelpBtnClick);
    connect(Tickets, &TRadioGroup::Clicked, this, &TPlayForm::TicketsClick);
    // Switching the wheel type reruns FormActivate, which lists the wheels of the new type.
    connect(WheelType, &TRadioGroup::Clicked, this, &TPlayForm::FormActivate);

    ReportSystem1.SetupTitle = QStringLiteral("Print Tickets Setup");
    ReportSystem1.StatusTitle = QStringLiteral("Print Tickets Status");
    ReportSystem1.PreviewTitle = QStringLiteral("Print Tickets Preview");
    // The report callbacks call ResultNotes, ResultTitle and ResultTickets when the report runs,
    // so they print whatever the result page holds at that moment.
    ReportSystem1.OnPrintHeader = [this](kit::TBaseReport& report) {
        PrintHeader(report, ResultNotes(), ResultTitle());
    };
    ReportSystem1.OnPrint = [this](kit::TBaseReport& report) {
        PrintTicketLines(report, ResultTickets());
    };
}

QWidget* TPlayForm::AddPage(const QString& caption) {
    auto* page = new QWidget(Notebook1);
    // The stacked widget shows no captions, so each caption is kept as its page's title and
    // accessible name.
    page->setWindowTitle(caption);
    page->setAccessibleName(caption);
    Notebook1->addWidget(page);
    return page;
}

void TPlayForm::BuildMethodPage(QWidget* page) {
    const int kind = KindIndex(kind_);
    Tickets = new TRadioGroup(QStringLiteral("Tickets"),
                              {QString::fromLatin1(kOwnTicketsItem[kind]),
                               QStringLiteral("Generate tickets by selecting a Wheeling System")},
                              page);
    Tickets->setObjectName(QStringLiteral("Tickets"));
    // The window opens with the own-tickets method selected.
    Tickets->SetItemIndex(0);
    Label3 = MakeLabel(page, "Label3", QString::fromLatin1(kHowManyLabel[kind]));
    NumberOfTickets = new QSpinBox(page);
    NumberOfTickets->setObjectName(QStringLiteral("NumberOfTickets"));
    // The count runs from 1 to 32000; a typed value outside that range is corrected to the nearest
    // end.
    NumberOfTickets->setRange(1, 32000);
    NumberOfTickets->setValue(1);
    NumberOfTickets->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    Label3->setBuddy(NumberOfTickets);
    auto* count = new QHBoxLayout;
    count->addWidget(Label3);
    count->addWidget(NumberOfTickets);
    count->addStretch();
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(Tickets);
    layout->addLayout(count);
    layout->addStretch();
}

void TPlayForm::BuildWheelPage(QWidget* page) {
    Label1 = MakeLabel(page, "Label1", QStringLiteral("Select a Wheel to Play:"));
    WheelType = new TRadioGroup(QStringLiteral("Wheel Type:"),
                                {QStringLiteral("Full"), QStringLiteral("Abbreviated")}, page);
    WheelType->setObjectName(QStringLiteral("WheelType"));
    // Abbreviated is selected by default; FormActivate overrides it when the lottery forces a
    // type.
    WheelType->SetItemIndex(1);
    WheelList = new QListWidget(page);
    WheelList->setObjectName(QStringLiteral("WheelList"));
    // The list is at least as wide as a long sample summary line, so entries are not cut off.
    WheelList->setMinimumWidth(QFontMetrics(WheelList->font())
                                   .horizontalAdvance(QStringLiteral(
                                       "99 numbers, 999999 tickets 99/99  (XXXXXXXX.X99)X")));
    Label1->setBuddy(WheelList);
    NoWheelLabel = MakeLabel(page, "NoWheelLabel", QString());
    NoWheelLabel->setWordWrap(true);
    NoWheelLabel->hide();
    auto* list = new QVBoxLayout;
    list->addWidget(Label1);
    list->addWidget(WheelList, 1);
    list->addWidget(NoWheelLabel);
    auto* layout = new QHBoxLayout(page);
    layout->addLayout(list, 1);
    layout->addWidget(WheelType, 0, Qt::AlignTop);
}

void TPlayForm::BuildResultPage(QWidget* page, QWidget* besideList) {
    Label2 = MakeLabel(page, "Label2", QStringLiteral("Tickets:"));
    TicketList = new QListView(page);
    TicketList->setObjectName(QStringLiteral("TicketList"));
    SetUpTicketListView(*TicketList, TicketModel);
    Label2->setBuddy(TicketList);
    Label4 = MakeLabel(page, "Label4", QStringLiteral("Prize Guarantee:"));
    Label5 = MakeLabel(page, "Label5", QString());
    Label6 = MakeLabel(page, "Label6", QStringLiteral("Numbers Played:"));
    Label7 = MakeLabel(page, "Label7", QString());
    Label7->setWordWrap(true);
    BonusLabel = MakeLabel(page, "BonusLabel", QString());
    // These labels stay hidden until ShowWheelTickets shows the wheel labels or FormActivate the
    // bonus label. ResultTitle and ResultNotes decide what to print from their visibility.
    for (QLabel* label : {Label4, Label5, Label6, Label7, BonusLabel})
        label->hide();
    SaveButton = MakeButton(page, "SaveButton", QStringLiteral("&Save"));
    SaveButton->setDefault(true);
    PrintButton = MakeButton(page, "PrintButton", QStringLiteral("&Print"));
    connect(SaveButton, &QPushButton::clicked, this, &TPlayForm::SaveButtonClick);
    connect(PrintButton, &QPushButton::clicked, this, &TPlayForm::PrintButtonClick);

    auto* lists = new QHBoxLayout;
    lists->addWidget(TicketList, 1);
    // besideList is optional; when given, it shares the row with the ticket list at equal stretch.
    if (besideList)
        lists->addWidget(besideList, 1);
    auto* info = new QGridLayout;
    info->addWidget(Label4, 0, 0);
    info->addWidget(Label5, 0, 1);
    info->addWidget(Label6, 1, 0, Qt::AlignTop);
    info->addWidget(Label7, 1, 1);
    info->addWidget(BonusLabel, 2, 0, 1, 2);
    info->setColumnStretch(1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(SaveButton);
    buttons->addWidget(PrintButton);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(Label2);
    layout->addLayout(lists, 1);
    layout->addLayout(info);
    layout->addLayout(buttons);
}

void TPlayForm::SetHelpContexts(const THelpContexts& contexts) {
    // helpTopic_ is the topic the Help button opens. TicketList, SaveButton and PrintButton exist
    // only after BuildResultPage, so this must run after it.
    helpTopic_ = contexts.Window;
    shell::SetHelpContext(this, contexts.Window);
    shell::SetHelpContext(Tickets, contexts.Tickets);
    shell::SetHelpContext(NumberOfTickets, contexts.NumberOfTickets);
    shell::SetHelpContext(PreviousBtn, contexts.Previous);
    shell::SetHelpContext(NextBtn, contexts.Next);
    shell::SetHelpContext(CancelBtn, contexts.Cancel);
    shell::SetHelpContext(WheelList, contexts.WheelList);
    shell::SetHelpContext(WheelType, contexts.WheelType);
    shell::SetHelpContext(TicketList, contexts.TicketList);
    shell::SetHelpContext(SaveButton, contexts.Save);
    shell::SetHelpContext(PrintButton, contexts.Print);
}

int TPlayForm::CurrentPage() const {
    return Notebook1->currentIndex();
}

void TPlayForm::ShowPage(int page) {
    Notebook1->setCurrentIndex(page);
}

bool TPlayForm::AnyWheelFits() const {
    const TWheelTypeRule rule = WheelTypeRuleFor(info_);
    // Type 0 is full and type 1 abbreviated; a type the rule forbids is skipped.
    for (int type = 0; type < 2; ++type) {
        if ((type == 0 && !rule.FullAllowed) || (type == 1 && !rule.AbbreviatedAllowed))
            continue;
        try {
            if (!ListWheels(kit::WheelsDirectory(), WheelMask(info_, type)).empty())
                return true;
        } catch (const EPlayFileError&) {
            // A wheels folder that cannot be listed counts as holding no wheel.
            return false;
        }
    }
    return false;
}

void TPlayForm::FormActivate() {
    // The busy cursor covers the folder listing and is restored when the method returns.
    const kit::TBusyCursor busy;
    const QString bonusText = PlayBonusLabelText(info_);
    if (!bonusText.isEmpty()) {
        BonusLabel->setText(bonusText);
        BonusLabel->show();
    }
    // Each activation resets the count to one ticket.
    NumberOfTickets->setValue(1);
    const TWheelTypeRule rule = WheelTypeRuleFor(info_);
    // A forced type is selected and the radio group disabled, so the other type cannot be listed.
    if (rule.Forced >= 0) {
        WheelType->SetItemIndex(rule.Forced);
        WheelType->setEnabled(false);
    }
    std::vector<TWheelListEntry> wheels;
    QString folderProblem;
    try {
        wheels = ListWheels(kit::WheelsDirectory(), WheelMask(info_, WheelType->ItemIndex()));
    } catch (const EPlayFileError& error) {
        folderProblem = error.Message();
    }
    WheelList->clear();
    FileListBox1.clear();
    for (const TWheelListEntry& wheel : wheels) {
        WheelList->addItem(wheel.Item);
        // FileListBox1 keeps each file name at the row of its summary line, and ReadSelectedWheel
        // relies on that.
        FileListBox1 << wheel.FileName;
    }
    if (!wheels.empty())
        WheelList->setCurrentRow(0);
    // Next on the wheel page is off without a wheel; the page says why and how to get one.
    NoWheelLabel->setText(NoWheelText(info_, WheelType->ItemIndex()));
    NoWheelLabel->setVisible(wheels.empty());
    // Next is changed only while the wheel page is shown; on other pages it keeps its state.
    if (CurrentPage() == 1)
        NextBtn->setEnabled(!wheels.empty());
    // When the shown type has no wheel, the other allowed type is checked as well; the wheel
    // method is removed only when neither type has one.
    if (wheels.empty() && !AnyWheelFits())
        HideWheelMethod();
    // A folder error is shown only on the wheel page; on the method page it stays silent and just
    // leaves the list empty.
    if (!folderProblem.isEmpty() && CurrentPage() == 1)
        kit::ShowMessage(folderProblem);
}

void TPlayForm::HideWheelMethod() {
    // The own-tickets item is selected before the group is hidden, so the hidden group cannot
    // leave the wheel method in force.
    Tickets->SetItemIndex(0);
    Tickets->hide();
}

void TPlayForm::TicketsClick() {
    // The ticket count applies only to own tickets, so it is disabled for the wheel method.
    const bool own = Tickets->ItemIndex() == 0;
    NumberOfTickets->setEnabled(own);
    Label3->setEnabled(own);
    if (own)
        NumberOfTickets->setFocus();
}

bool TPlayForm::ReadSelectedWheel(TWheel& wheel, int maxNumbers) {
    const int selected = WheelList->currentRow();
    // The current row must have a file name in FileListBox1; with no selection the user gets a
    // message and the method returns false.
    if (selected < 0 || selected >= FileListBox1.size()) {
        kit::ShowMessage(QStringLiteral("Select a wheel to play."));
        return false;
    }
    const QString path = kit::WheelsDirectory() + FileListBox1.at(selected);
    try {
        wheel = ReadWheelFile(path);
    } catch (const EPlayFileError& error) {
        kit::ShowMessage(error.Message());
        return false;
    }
    // A wheel of more numbers than the window can take is refused after reading; wheel already
    // holds it, but false tells the caller not to use it.
    if (wheel.N > maxNumbers) {
        kit::ShowMessage(QStringLiteral("%1: the wheel plays %2 numbers; this window can play "
                                        "at most %3.")
                             .arg(FileListBox1.at(selected))
                             .arg(wheel.N)
                             .arg(maxNumbers));
        return false;
    }
    return true;
}

void TPlayForm::ShowWheelTickets(const TWheel& wheel, const QString& numbersPlayed,
                                 const std::vector<std::string>& chosen, bool skipEmptyRows,
                                 const std::function<std::string()>& bonus) {
    const kit::TBusyCursor busy;
    // The store's layout takes the wheel's K, so the ticket width follows the wheel.
    TTicketStore tickets(PlayLayout(info_, wheel.K));
    ApplyWheelRows(wheel, chosen, skipEmptyRows, bonus, tickets);
    // K, N, T, M and C are stored only after ApplyWheelRows succeeds. If it throws, the previous
    // values, the model and the page stay as they were, and the exception reaches the caller.
    K = wheel.K;
    N = wheel.N;
    T = wheel.T;
    M = wheel.M;
    C = wheel.C;
    Label5->setText(PrizeGuaranteeText(M, C));
    Label7->setText(numbersPlayed);
    TicketModel.SetStore(std::move(tickets));
    for (QLabel* label : {Label4, Label5, Label6, Label7})
        label->show();
    // Next is disabled on the result page, which is the last step of the wheel method.
    NextBtn->setEnabled(false);
    ShowPage(resultPage_);
}

void TPlayForm::HideWheelLabels() {
    for (QLabel* label : {Label4, Label5, Label6, Label7})
        label->hide();
}

bool TPlayForm::SaveTickets(const TTicketStore& tickets, int k, const QString& given) {
    // A given path skips the file dialog; cancelling the dialog returns false without writing
    // anything.
    QString path = given;
    if (path.isEmpty())
        path = kit::PickSaveFile(
            this, QStringLiteral("Save Ticket File"), kit::ProgramFolder(), QStringLiteral("*.tic"),
            QStringLiteral("Ticket Files (*.TIC)|*.tic"), QStringLiteral("TIC"));
    if (path.isEmpty())
        return false;
    try {
        const kit::TBusyCursor busy;
        // The description is converted to Latin-1 for the file, so characters outside that set are
        // not kept as typed.
        WriteTicketFile(path, k, info_.GameType, info_.Description.toLatin1(), tickets);
    } catch (const EPlayFileError& error) {
        kit::ShowMessage(error.Message());
        return false;
    }
    return true;
}

void TPlayForm::SaveButtonClick() {
    // Saves with the current K, which ShowWheelTickets sets for wheel results.
    SaveTickets(ResultTickets(), K);
}

void TPlayForm::PrintButtonClick() {
    ReportSystem1.RunReport(this);
}

void TPlayForm::HelpBtnClick() {
    kit::ShowHelp(helpTopic_);
}

QString TPlayForm::ResultTitle() const {
    const QString word = QString::fromLatin1(kTitleWord[KindIndex(kind_)]);
    // A hidden guarantee label means no wheel was used, so the title names only the kind and the
    // lottery.
    if (Label5->isHidden())
        return word + QStringLiteral(" Number Tickets (") + info_.Description + QLatin1Char(')');
    // A wheel counts as full when M and C both equal K. For example, K 6, M 6 and C 6 give "Full
    // Wheel", while M 3 and C 4 give "Abbreviated Wheel".
    const bool full = M == K && C == K;
    return word +
           (full ? QStringLiteral(" Number Full Wheel - ")
                 : QStringLiteral(" Number Abbreviated Wheel - ")) +
           QStringLiteral("%1 numbers, %2 tickets (").arg(N).arg(T) + info_.Description +
           QLatin1Char(')');
}

QStringList TPlayForm::ResultNotes() const {
    QStringList notes;
    // Each empty string in the notes becomes a blank line when PrintHeader prints them.
    if (!Label5->isHidden())
        notes << QStringLiteral("Prize Guarantee: ") + Label5->text() << QString();
    if (!Label7->isHidden()) {
        notes << QStringLiteral("Numbers Played: ") + Label7->text();
        // The bonus note follows the numbers played and adds that the bonus is outside the
        // guarantee; without numbers played, the note is printed on its own.
        if (!BonusLabel->isHidden())
            notes << BonusLabel->text() + QStringLiteral(". It is not included in the prize "
                                                         "guarantee for the wheel.");
        notes << QString();
    } else if (!BonusLabel->isHidden()) {
        notes << BonusLabel->text() << QString();
    }
    return notes;
}

void TPlayForm::PrintHeader(kit::TBaseReport& report, const QStringList& notes,
                            const QString& title) const {
    // The callback prints the notes first, then the underlined title centred on the paper.
    PrintPlayPageHeader(report, [&report, &notes, &title] {
        for (const QString& note : notes) {
            if (note.isEmpty())
                report.NextLine();
            else
                report.PrintLine(note);
        }
        report.SetUnderlineStyle(true);
        report.PrintCentredAt(report.PaperWidth() / 2, title);
        report.NextLine();
    });
}

void TPlayForm::PrintTicketLines(kit::TBaseReport& report, const TTicketStore& tickets) const {
    // Three columns for lotteries of fewer than 9 numbers drawn, else two.
    const int columns = info_.NumbersDrawn < 9 ? 3 : 2;
    PrintInColumns(report, tickets.Count(), columns, [&tickets](std::size_t i) {
        const QString line = tickets.Line(i);
        // A start of 0 or less means no fields were found, so the whole line goes in the first
        // part.
        const int start = TicketLineFieldsStart(line);
        // The number, its point and blank, and one more blank in bold; the fields after.
        return start > 0 ? TColumnLine{line.left(start) + QLatin1Char(' '), line.mid(start)}
                         : TColumnLine{line, QString()};
    });
}

} // namespace play
