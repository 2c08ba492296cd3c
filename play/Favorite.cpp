/*
 * Plays favorite numbers in one of two ways. In the wheel path, the user picks a wheel and types
 * its N favorite numbers, plus a bonus for some games; CheckFavorites validates them,
 * FavoriteField converts them, and ShowWheelTickets turns them into tickets. In the typed path,
 * the user fills a list of blank tickets box by box: every focus-out from a box runs Fav1Exit,
 * which validates and stores that ticket, and Tab onto Save moves to the next ticket. The flags
 * edited_, refused_, typedDirty_ and exiting_ tie the list, the boxes and the event filter
 * together, and typedDirty_ makes closing or restarting ask before typed tickets are dropped.
 */
#include "play/Favorite.h"

#include "kit/Conversions.h"
#include "kit/Dialogs.h"
#include "kit/RefusedEntry.h"
#include "play/RandomTickets.h"
#include "play/core/PlayFiles.h"
#include "shell/HelpContext.h"

#include <QEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <map>

namespace play {

namespace {

// Card games hold card codes instead of integers, so their entries go through CardEntry and their
// boxes accept three characters.
bool IsCardLottery(const shell::TLotteryInfo& info) {
    return info.GameType == shell::gtQuinto || info.GameType == shell::gtCaliforniaDecco;
}

// The games whose wheel path asks for a bonus number; TriState counts only when it has five
// regular numbers.
bool HasWheelBonus(const shell::TLotteryInfo& info) {
    const int type = info.GameType;
    return type == shell::gtBigGame || type == shell::gtKeystone || type == shell::gtPowerball ||
           (type == shell::gtTriState && shell::RegularCount(info) == 5);
}

// A card code typed by the user ("ah", "10s", "0QD") as the three characters a ticket holds.
QString CardEntry(const QString& text) {
    // A two-character code gets a leading '0' so that every code is three characters wide; longer
    // text is cut to three characters.
    QString code = text.trimmed().toUpper().left(3);
    if (code.size() == 2)
        code.prepend(QLatin1Char('0'));
    return code;
}

bool IsDigitLottery(const shell::TLotteryInfo& info) {
    return info.GameType == shell::gtPick34Daily || info.GameType == shell::gtPick34Midday;
}

// The values a favourite box takes: the lottery's numbers (two digits at most), but the month,
// day and year of a typed Lucky Day ticket.
struct TFavoriteRange {
    int Low;
    int High;
};
// For Lucky Day typed tickets, boxes 0, 1 and 2 are month, day and year, e.g. box 1 takes 1..31.
// Every other box takes the lottery's range clamped to 0..99, because a box holds at most two
// digits.
TFavoriteRange FavoriteRange(const shell::TLotteryInfo& info, TFavoriteUse use, int box) {
    static constexpr TFavoriteRange kLuckyDayDate[] = {{1, 12}, {1, 31}, {0, 99}};
    if (use == TFavoriteUse::TypedTicket && info.GameType == shell::gtNYLuckyDay && box < 3)
        return kLuckyDayDate[box];
    return {std::max<int>(info.LowestNumber, 0), std::min<int>(info.HighestNumber, 99)};
}

// The text is normalised first, so "j" becomes "0J" and matches, while "10" is already two
// characters and stays as it is.
bool IsTriStateRank(const QString& text) {
    static const QStringList kRanks = {"10", "0J", "0Q", "0K", "0A"};
    return kRanks.contains(FavoriteBonusField(text));
}

const QString kUnsavedTypedTickets =
    QStringLiteral("The favorite number tickets you typed have not been saved. Do you want to "
                   "discard them?");

} // namespace

// Each pair gives K, the boxes taken by numbers, and Total, all boxes shown; Total is one more
// than K where the last box is a bonus. Daily Millions is six regular boxes with no bonus.
TTypedTicketSize TypedTicketSize(const shell::TLotteryInfo& info) {
    switch (info.GameType) {
    case shell::gtBigGame:
    case shell::gtPowerball:
        return {5, 6};
    case shell::gtDailyMillions:
        return {6, 6};
    case shell::gtCaliforniaDecco:
        return {4, 4};
    case shell::gtKeystone:
        return {6, 7};
    case shell::gtNYLuckyDay:
        return {3, 4};
    case shell::gtTriState:
        if (shell::RegularCount(info) == 5)
            return {5, 6};
        break;
    default:
        break;
    }
    const int regular = shell::RegularCount(info);
    // Games with 20 or more regular numbers are capped at ten boxes, e.g. a regular count of 20
    // gives {10, 10}.
    const int k = regular >= 20 ? 10 : regular;
    return {k, k};
}

// An empty result hides Label12 on the typed page and leaves it out of the printout header.
QString TypedTicketLabelText(const shell::TLotteryInfo& info) {
    switch (info.GameType) {
    case shell::gtBigGame:
    case shell::gtNYLuckyDay:
        return QStringLiteral("The last column is the bonus number");
    case shell::gtTriState:
        return shell::RegularCount(info) == 5
                   ? QStringLiteral("The last column is the bonus number")
                   : QString();
    case shell::gtPowerball:
        return QStringLiteral("The last column is the Powerball");
    case shell::gtKeystone:
        return QStringLiteral("The last column is the Key ball");
    case shell::gtDailyMillions:
        return QStringLiteral("The columns represent R R W W B B");
    default:
        return QString();
    }
}

// Returns the first problem found, or nullopt. Box is the zero-based favorite index, or -1 for the
// bonus. `judged` is the box being left and only decides who gets blamed for a repeat.
std::optional<TFavoriteProblem> CheckFavorites(const shell::TLotteryInfo& info,
                                               const QStringList& favorites,
                                               const std::optional<QString>& bonus,
                                               TFavoriteUse use, int judged) {
    const bool typed = use == TFavoriteUse::TypedTicket;
    // A typed ticket of the digit games or of Lucky Day may repeat a value; Daily Millions
    // repeats none within a colour pair (boxes 1-2, 3-4, 5-6).
    const bool repeatsAllowed =
        typed && (IsDigitLottery(info) || info.GameType == shell::gtNYLuckyDay);
    const bool perColorPair = typed && info.GameType == shell::gtDailyMillions;
    // Keys are normalised values, so "07" and "7", or "ah" and "0AH", collide.
    std::map<QString, int> seen; // value (with its colour pair) -> box
    for (int i = 0; i < favorites.size(); ++i) {
        const QString& text = favorites.at(i);
        // Only typed tickets skip empty boxes; the wheel path refuses empty boxes before calling
        // here.
        if (typed && text.trimmed().isEmpty())
            continue; // the ticket is still being typed
        const QString box = QStringLiteral("Favorite number %1").arg(i + 1);
        QString key;
        if (IsCardLottery(info)) {
            // Cards are compared by their normalised three-character code, and codes that name no
            // card are refused.
            key = CardEntry(text);
            if (!shell::CardFromCode(key))
                return TFavoriteProblem{i, box + QStringLiteral(": '%1' is not a card.").arg(text)};
        } else {
            int value = 0;
            try {
                // Non-numeric text raises EConvertError, whose message is passed on as the
                // refusal.
                value = kit::TextToInteger(text);
            } catch (const kit::EConvertError& error) {
                return TFavoriteProblem{i, box + QStringLiteral(": ") + error.Message()};
            }
            const TFavoriteRange range = FavoriteRange(info, use, i);
            if (value < range.Low || value > range.High)
                return TFavoriteProblem{i,
                                        box + QStringLiteral(": %1 is not a number from %2 to %3.")
                                                  .arg(value)
                                                  .arg(range.Low)
                                                  .arg(range.High)};
            key = QString::number(value);
        }
        if (repeatsAllowed)
            continue;
        if (perColorPair)
            key += QLatin1Char('/') + QString::number(i / 2);
        // emplace keeps the first box for a key; on a repeat, `earlier` points at that first box.
        const auto [earlier, first] = seen.emplace(key, i);
        if (!first) {
            // The box being left takes the blame. Example: boxes 0 and 3 both hold 7. With judged
            // 0, box 0 is blamed; with judged 3 or any other box, box 3 (the later one) is blamed.
            const int blamed = earlier->second == judged ? judged : i;
            return TFavoriteProblem{
                blamed, QStringLiteral("Favorite number %1: %2 is entered twice%3.")
                            .arg(blamed + 1)
                            .arg(favorites.at(blamed))
                            .arg(perColorPair ? QStringLiteral(" in its colour pair") : QString())};
        }
    }
    // A typed ticket may leave its bonus empty while it is still being typed.
    if (bonus && !(typed && bonus->trimmed().isEmpty())) {
        const QString box = QStringLiteral("Bonus number");
        // The TriState bonus is a card rank, not a number.
        if (info.GameType == shell::gtTriState) {
            if (!IsTriStateRank(*bonus))
                return TFavoriteProblem{-1, box + QStringLiteral(": '%1' is not one of 10, J, Q, "
                                                                 "K and A.")
                                                      .arg(*bonus)};
        } else {
            int value = 0;
            try {
                value = kit::TextToInteger(*bonus);
            } catch (const kit::EConvertError& error) {
                return TFavoriteProblem{-1, box + QStringLiteral(": ") + error.Message()};
            }
            // The value must lie within 1..HighestBonus and also fit two digits.
            if (value < 1 || value > info.HighestBonus || value > 99)
                return TFavoriteProblem{-1, box + QStringLiteral(": %1 is not a number from 1 to "
                                                                 "%2.")
                                                      .arg(value)
                                                      .arg(info.HighestBonus)};
        }
    }
    return std::nullopt;
}

// Call only with text that CheckFavorites accepted: a number that cannot be parsed makes
// TextToInteger raise.
std::string FavoriteField(const shell::TLotteryInfo& info, const QString& text) {
    if (IsCardLottery(info))
        return CardEntry(text).toStdString();
    return NumberField(kit::TextToInteger(text));
}

// Pads a one-character bonus to two characters, e.g. "j" becomes "0J" and "7" becomes "07".
QString FavoriteBonusField(const QString& text) {
    QString field = text.trimmed().toUpper();
    if (field.size() == 1)
        field.prepend(QLatin1Char('0'));
    return field;
}

// The three pages added here are pages 2, 3 and 4: favorite entry, ticket results and typed
// tickets. These are the numbers NextBtnClick, PreviousBtnClick and StartTypedTickets switch on.
TFavForm::TFavForm(const shell::TLotteryInfo& info, QWidget* parent)
    : TPlayForm(TKind::Favorite, info, parent), typed_(TypedTicketSize(info)) {
    setObjectName(QStringLiteral("FavForm"));
    setWindowTitle(QStringLiteral("Play Favorite Numbers"));
    BuildEntryPage(AddPage(QStringLiteral("Enter Favorite Numbers")));
    BuildResultPage(AddPage(QStringLiteral("Tickets")));
    SetResultPage(3);
    BuildTypedPage(AddPage(QStringLiteral("Enter Favorite Tickets")));
    SetHelpContexts({313, 314, 315, 316, 317, 318, 319, 322, 323, 324, HelpTopic});
    resize(sizeHint().expandedTo(QSize(600, 440)));
}

void TFavForm::BuildEntryPage(QWidget* page) {
    Label9 = new QLabel(page);
    Label9->setObjectName(QStringLiteral("Label9"));
    auto* grid = new QGridLayout;
    // Wide enough for the widest text a box takes, plus padding.
    const int boxWidth = QFontMetrics(font()).horizontalAdvance(QStringLiteral("0AHX")) + 12;
    // EditBoxes is indexed from 1. All boxes start hidden, and ShowFavoriteBoxes shows the first
    // wheel_.N of them. The grid has ten per row, so box 11 goes to row 1, column 0.
    for (int i = 1; i <= MaxFavorites; ++i) {
        auto* box = new QLineEdit(page);
        box->setObjectName(QStringLiteral("Edit%1").arg(i));
        box->setMaxLength(3);
        box->setFixedWidth(boxWidth);
        box->hide();
        shell::SetHelpContext(box, 320);
        grid->addWidget(box, (i - 1) / 10, (i - 1) % 10);
        EditBoxes[static_cast<std::size_t>(i)] = box;
    }
    Label10 = new QLabel(QStringLiteral("Enter a favorite number for the bonus number:"), page);
    Label10->setObjectName(QStringLiteral("Label10"));
    BonusText = new QLineEdit(page);
    BonusText->setObjectName(QStringLiteral("BonusText"));
    BonusText->setMaxLength(2);
    BonusText->setFixedWidth(boxWidth);
    shell::SetHelpContext(BonusText, 320);
    Label10->setBuddy(BonusText);
    Label10->hide();
    BonusText->hide();
    auto* bonus = new QHBoxLayout;
    bonus->addWidget(Label10);
    bonus->addWidget(BonusText);
    bonus->addStretch();
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(Label9);
    layout->addLayout(grid);
    layout->addLayout(bonus);
    layout->addStretch();
}

void TFavForm::BuildTypedPage(QWidget* page) {
    Label8 = new QLabel(page);
    Label8->setObjectName(QStringLiteral("Label8"));
    TicketList2 = new QListView(page);
    TicketList2->setObjectName(QStringLiteral("TicketList2"));
    SetUpTicketListView(*TicketList2, TicketModel2);
    shell::SetHelpContext(TicketList2, 322);
    // Moving the current row, by mouse, keys or code, loads that ticket into the boxes through
    // TicketList2Click.
    connect(TicketList2->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { TicketList2Click(); });
    Label11 = new QLabel(page);
    Label11->setObjectName(QStringLiteral("Label11"));
    auto* boxes = new QHBoxLayout;
    const bool cards = IsCardLottery(Lottery());
    const int boxWidth = QFontMetrics(font()).horizontalAdvance(QStringLiteral("0AHX")) + 12;
    for (int i = 1; i <= typed_.Total; ++i) {
        auto* box = new QLineEdit(page);
        box->setObjectName(QStringLiteral("Fav%1").arg(i));
        // Number boxes of card games take a three-character code; all other boxes, the bonus
        // included, take two characters.
        box->setMaxLength(cards && i <= typed_.K ? 3 : 2);
        box->setFixedWidth(boxWidth);
        shell::SetHelpContext(box, 321);
        // The filter sees each box lose focus, which is when the ticket is checked and stored.
        box->installEventFilter(this);
        boxes->addWidget(box);
        FavBoxes.push_back(box);
    }
    boxes->addStretch();
    Label12 = new QLabel(QStringLiteral("The last column is the bonus number"), page);
    Label12->setObjectName(QStringLiteral("Label12"));
    // The default text is replaced by the game's own note, or the label is hidden when the game
    // has none.
    const QString label12 = TypedTicketLabelText(Lottery());
    Label12->setVisible(!label12.isEmpty());
    if (!label12.isEmpty())
        Label12->setText(label12);
    SaveButton2 = new QPushButton(QStringLiteral("&Save"), page);
    SaveButton2->setObjectName(QStringLiteral("SaveButton2"));
    // As the default button, Save is pressed by Enter in a box. The filter watches it to turn a
    // Tab into "next ticket".
    SaveButton2->setDefault(true);
    SaveButton2->installEventFilter(this);
    shell::SetHelpContext(SaveButton2, 323);
    PrintButton2 = new QPushButton(QStringLiteral("&Print"), page);
    PrintButton2->setObjectName(QStringLiteral("PrintButton2"));
    // Print must not become the default, so Enter keeps going to Save.
    PrintButton2->setAutoDefault(false);
    shell::SetHelpContext(PrintButton2, 324);
    connect(SaveButton2, &QPushButton::clicked, this, &TFavForm::SaveButton2Click);
    connect(PrintButton2, &QPushButton::clicked, this, &TFavForm::PrintButton2Click);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(SaveButton2);
    buttons->addWidget(PrintButton2);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(Label8);
    layout->addWidget(TicketList2, 1);
    layout->addWidget(Label11);
    layout->addLayout(boxes);
    layout->addWidget(Label12);
    layout->addLayout(buttons);
    // Tab order: the list, the boxes, Save, Print.
    QWidget* previous = TicketList2;
    for (QLineEdit* box : FavBoxes) {
        setTabOrder(previous, box);
        previous = box;
    }
    setTabOrder(previous, SaveButton2);
    setTabOrder(SaveButton2, PrintButton2);

    // The typed-ticket printout reuses the titles of the result page's report.
    ReportSystem2.SetupTitle = ReportSystem1.SetupTitle;
    ReportSystem2.StatusTitle = ReportSystem1.StatusTitle;
    ReportSystem2.PreviewTitle = ReportSystem1.PreviewTitle;
    ReportSystem2.OnPrintHeader = [this](kit::TBaseReport& report) {
        QStringList notes;
        // The bonus or colour note is printed above the tickets, followed by a blank line.
        if (!Label12->isHidden())
            notes << Label12->text() << QString();
        PrintHeader(report, notes,
                    QStringLiteral("Favorite Number Tickets (") + Lottery().Description +
                        QLatin1Char(')'));
    };
    ReportSystem2.OnPrint = [this](kit::TBaseReport& report) {
        PrintTicketLines(report, TicketModel2.Store());
    };
}

void TFavForm::showEvent(QShowEvent* event) {
    TPlayForm::showEvent(event);
    // The first-show steps run once, not on every re-show.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TFavForm::FormShow() {
    NumberOfTickets->setFocus();
}

bool TFavForm::ConfirmDiscardTypedTickets() {
    // Nothing to lose, or the user agreed to drop the typed tickets.
    return !typedDirty_ || kit::AskYesNo(kUnsavedTypedTickets) == kit::Answer::Yes;
}

void TFavForm::done(int result) {
    if (!ConfirmDiscardTypedTickets())
        return;
    TPlayForm::done(result);
}

void TFavForm::NextBtnClick() {
    switch (CurrentPage()) {
    case 0:
        // Choice 1 takes the wheel path. Next stays on only when wheel files are listed to pick
        // from.
        if (Tickets->ItemIndex() == 1) {
            ShowPage(1);
            PreviousBtn->setEnabled(true);
            NextBtn->setEnabled(!FileListBox1.isEmpty());
        } else {
            StartTypedTickets();
        }
        break;
    case 1:
        // When the selected wheel cannot be read, the form stays on the wheel page.
        if (ReadSelectedWheel(wheel_, MaxFavorites))
            ShowFavoriteBoxes();
        break;
    case 2:
        ApplyFavorites();
        break;
    default:
        break;
    }
}

void TFavForm::PreviousBtnClick() {
    switch (CurrentPage()) {
    case 1:
        // The wheel page may have turned Next off (no wheel of the chosen type); the first
        // page always goes on.
        ShowPage(0);
        PreviousBtn->setEnabled(false);
        NextBtn->setEnabled(true);
        break;
    case 2:
        // Leaving the entry page clears and hides every box, so the next wheel shows only its own
        // N boxes, empty.
        for (int i = 1; i <= MaxFavorites; ++i) {
            EditBoxes[static_cast<std::size_t>(i)]->clear();
            EditBoxes[static_cast<std::size_t>(i)]->hide();
        }
        BonusText->clear();
        BonusText->hide();
        Label10->hide();
        ShowPage(1);
        break;
    case 3:
        ShowPage(2);
        NextBtn->setEnabled(true);
        break;
    // The typed tickets stay in TicketModel2 and typedDirty_ is kept, so starting again asks
    // before they are dropped.
    case 4:
        ShowPage(0);
        NextBtn->setEnabled(true);
        PreviousBtn->setEnabled(false);
        NumberOfTickets->setFocus();
        break;
    default:
        break;
    }
}

// Builds `count` blank tickets numbered 1..count and shows the typed page with ticket 1 in the
// boxes.
void TFavForm::StartTypedTickets() {
    if (!ConfirmDiscardTypedTickets())
        return;
    for (QLineEdit* box : FavBoxes)
        box->clear();
    const int count = NumberOfTickets->value();
    Label8->setText(QStringLiteral("%1 Tickets").arg(count));
    Label11->setText(QStringLiteral("Ticket 1"));
    TTicketStore tickets(PlayLayout(Lottery(), typed_.K));
    tickets.Reserve(static_cast<std::size_t>(count));
    // A row of spaces trims to empty in every field, so the boxes show empty and CheckFavorites
    // skips them.
    const std::string empty(static_cast<std::size_t>(tickets.Layout().RowBytes()), ' ');
    for (int i = 1; i <= count; ++i)
        tickets.Append(static_cast<std::uint32_t>(i), empty);
    TicketModel2.SetStore(std::move(tickets));
    // A fresh list has nothing to save and no refused box.
    typedDirty_ = false;
    refused_ = false;
    edited_ = 0;
    ShowPage(4);
    TicketList2->setCurrentIndex(TicketModel2.index(0));
    PreviousBtn->setEnabled(true);
    NextBtn->setEnabled(false);
    FavBoxes.front()->setFocus();
}

void TFavForm::ShowFavoriteBoxes() {
    for (int i = 1; i <= MaxFavorites; ++i)
        EditBoxes[static_cast<std::size_t>(i)]->setVisible(i <= wheel_.N);
    Label9->setText(QStringLiteral("Enter %1 of your favorite numbers to play:").arg(wheel_.N));
    // Big Game and five-number TriState keep the label's default bonus text.
    if (HasWheelBonus(Lottery())) {
        if (Lottery().GameType == shell::gtKeystone)
            Label10->setText(QStringLiteral("Enter a favorite number for the Key ball number:"));
        else if (Lottery().GameType == shell::gtPowerball)
            Label10->setText(QStringLiteral("Enter a favorite number for the Powerball number:"));
        Label10->show();
        BonusText->show();
    }
    ShowPage(2);
    EditBoxes[1]->setFocus();
}

void TFavForm::ApplyFavorites() {
    QStringList favorites;
    // Empty boxes are refused here with their own message, since CheckFavorites (wheel use) would
    // only report unreadable text.
    for (int j = 1; j <= wheel_.N; ++j) {
        QLineEdit* box = EditBoxes[static_cast<std::size_t>(j)];
        if (box->text().trimmed().isEmpty()) {
            kit::ShowMessage(
                QStringLiteral("All favorite numbers must be entered before proceeding."));
            box->setFocus();
            return;
        }
        favorites << box->text();
    }
    const bool bonus = HasWheelBonus(Lottery());
    if (bonus && BonusText->text().trimmed().isEmpty()) {
        kit::ShowMessage(QStringLiteral("A bonus number must be entered before proceeding."));
        BonusText->setFocus();
        return;
    }
    const std::optional<QString> bonusValue =
        bonus ? std::optional<QString>(BonusText->text()) : std::nullopt;
    if (const auto problem = CheckFavorites(Lottery(), favorites, bonusValue)) {
        // Problem boxes are zero-based and EditBoxes is one-based, hence Box + 1.
        kit::RefuseEntry(problem->Box < 0 ? BonusText
                                          : EditBoxes[static_cast<std::size_t>(problem->Box + 1)],
                         problem->Message);
        return;
    }
    std::vector<std::string> chosen;
    QString played;
    for (const QString& favorite : favorites) {
        chosen.push_back(FavoriteField(Lottery(), favorite));
        played += favorite.trimmed().toUpper() + QLatin1Char(' ');
    }
    const std::string bonusField = FavoriteBonusField(BonusText->text()).toStdString();
    try {
        // Every wheel ticket gets the same bonus field from the lambda.
        ShowWheelTickets(wheel_, played, chosen, false, [bonusField] { return bonusField; });
    } catch (const EPlayFileError& error) {
        kit::ShowMessage(error.Message());
    }
}

void TFavForm::TicketList2Click() {
    const QModelIndex current = TicketList2->currentIndex();
    if (TicketModel2.Store().Empty() || !current.isValid())
        return;
    // While a box of the edited ticket holds a refused value, the selection snaps back to that
    // ticket. The blocker keeps this snap-back from re-entering the handler.
    if (refused_ && static_cast<std::size_t>(current.row()) != edited_) {
        // A box of the ticket being edited holds a refused value (its message was shown as the
        // box was left): the ticket stays the edited one, its box keeps the focus.
        const QSignalBlocker quiet(TicketList2->selectionModel());
        TicketList2->setCurrentIndex(TicketModel2.index(static_cast<int>(edited_)));
        return;
    }
    LoadTypedTicket(static_cast<std::size_t>(current.row()));
    FavBoxes.front()->setFocus();
}

// Makes `index` the edited ticket and clears any refusal before filling the boxes.
void TFavForm::LoadTypedTicket(std::size_t index) {
    edited_ = index;
    refused_ = false;
    const TTicketStore& tickets = TicketModel2.Store();
    Label11->setText(QStringLiteral("Ticket %1").arg(tickets.Number(index)));
    // Fields are stored padded, so they are trimmed for display; the bonus goes to the box after
    // the K number boxes.
    for (int i = 0; i < typed_.K; ++i)
        FavBoxes[static_cast<std::size_t>(i)]->setText(
            QString::fromLatin1(tickets.Field(index, i).data(),
                                static_cast<int>(tickets.Field(index, i).size()))
                .trimmed());
    if (typed_.Bonus()) {
        const std::string_view bonus = tickets.Bonus(index);
        FavBoxes[static_cast<std::size_t>(typed_.K)]->setText(
            QString::fromLatin1(bonus.data(), static_cast<int>(bonus.size())).trimmed());
    }
}

// Checks the edited ticket's boxes and, when they pass, stores them as its row. `left` is the box
// being left, used to blame repeats; Save and Print call it without one. Returns false after
// showing the refusal.
bool TFavForm::Fav1Exit(int left) {
    TTicketStore const& tickets = TicketModel2.Store();
    // Nothing to store while the list is empty or `edited_` is past its end.
    if (tickets.Empty() || edited_ >= tickets.Count())
        return true;
    QStringList entries;
    for (int i = 0; i < typed_.K; ++i)
        entries << FavBoxes[static_cast<std::size_t>(i)]->text();
    QString bonus;
    if (typed_.Bonus())
        bonus = FavBoxes[static_cast<std::size_t>(typed_.K)]->text().toUpper();
    // The entry page's checks first (range, repeats, cards, bonus), then the ticket's fields.
    std::optional<int> refusedBox;
    QString refusal;
    std::string row;
    QStringList normalised;
    // A bonus problem (Box -1) points at the bonus box, index K.
    if (const auto problem = CheckFavorites(
            Lottery(), entries, typed_.Bonus() ? std::optional<QString>(bonus) : std::nullopt,
            TFavoriteUse::TypedTicket, left)) {
        refusedBox = problem->Box < 0 ? typed_.K : problem->Box;
        refusal = problem->Message;
    } else if (const auto fieldProblem =
                   TicketRowFromEntries(tickets.Layout(), entries, bonus, row, normalised)) {
        refusedBox = fieldProblem->Entry;
        refusal = fieldProblem->Message;
    }
    if (refusedBox) {
        // The line stays as it was; the box at fault keeps (or gets back) the focus.
        refused_ = true;
        // The message box takes the focus; with `exiting_` set, that focus-out does not run the
        // check again. The rollback restores the flag afterwards.
        const QScopedValueRollback guard(exiting_, true);
        kit::RefuseEntry(
            FavBoxes[static_cast<std::size_t>(std::clamp(*refusedBox, 0, typed_.Total - 1))],
            refusal);
        return false;
    }
    refused_ = false;
    // The boxes then show the entries exactly as stored, e.g. a padded card code.
    for (int i = 0; i < normalised.size() && i < static_cast<int>(FavBoxes.size()); ++i)
        FavBoxes[static_cast<std::size_t>(i)]->setText(normalised.at(i));
    // The row is replaced, and the list marked unsaved, only when it really changed, so leaving an
    // untouched box adds nothing to save.
    if (std::string(tickets.Row(edited_)) != row) {
        TicketModel2.Replace(edited_, row);
        typedDirty_ = true;
    }
    return true;
}

void TFavForm::SaveButton2Enter() {
    const std::size_t count = TicketModel2.Store().Count();
    // On the last ticket Tab stays on Save. Example: with 5 tickets and edited_ 4, 4 + 1 >= 5, so
    // nothing moves.
    if (count == 0 || edited_ + 1 >= count)
        return;
    const std::size_t next = edited_ + 1;
    TicketList2->setCurrentIndex(TicketModel2.index(static_cast<int>(next)));
    LoadTypedTicket(next);
    FavBoxes.front()->setFocus();
}

void TFavForm::SaveButton2Click() {
    // The boxes being typed are stored first; a refusal stops the save.
    if (!Fav1Exit())
        return;
    // The unsaved flag is cleared only when the save succeeded.
    if (SaveTickets(TicketModel2.Store(), typed_.K))
        typedDirty_ = false;
}

void TFavForm::PrintButton2Click() {
    // Prints only after the current boxes have passed and been stored.
    if (!Fav1Exit())
        return;
    ReportSystem2.RunReport(this);
}

bool TFavForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut && !exiting_) {
        // A message box or a menu taking the focus is no exit from the box.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Focus lost to another window or a popup, such as a message box, is not leaving the box.
        const bool left = reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
        const auto box = std::find(FavBoxes.begin(), FavBoxes.end(), watched);
        if (box != FavBoxes.end() && left) {
            const QScopedValueRollback guard(exiting_, true);
            Fav1Exit(static_cast<int>(box - FavBoxes.begin()));
        }
    } else if (event->type() == QEvent::FocusIn && watched == SaveButton2) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Only Tab onto Save moves to the next ticket; a click goes to SaveButton2Click instead.
        if (reason == Qt::TabFocusReason)
            SaveButton2Enter();
    }
    // Every event still passes on to the base filter; none is consumed here.
    return TPlayForm::eventFilter(watched, event);
}

void RunFavoriteNumbers(QWidget* owner, const shell::TLotteryInfo& info) {
    TFavForm form(info, owner);
    // FormActivate runs before the modal loop, so the form is prepared before it is shown.
    form.FormActivate();
    kit::ExecModal(form);
}

} // namespace play
