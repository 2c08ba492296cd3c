/*
 * Implements the drawings editor, a dialog showing one drawing of the open table in a date box and
 * up to 24 number boxes bound through TDataBinder, over a grid of all drawings kept in step by
 * TTableModel and TGridCursor, plus the checks, date arithmetic, printing and totals it uses. Add
 * appends a blank record for the boxes to edit; Save checks the date, the boxes and repeats, then
 * copies the boxes into the record and posts it. Every move away first calls ResolvePendingDrawing
 * to save or drop unsaved entries. After each write the new totals go to the shared counts and
 * DrawingsWritten.
 */
#include "shell/Drawings.h"

#include "kit/Conversions.h"
#include "kit/Dialogs.h"
#include "kit/Help.h"
#include "shell/Cal.h"
#include "shell/DataBinding.h"
#include "shell/DrawingFiles.h"
#include "shell/Guarded.h"
#include "shell/HelpContext.h"
#include "shell/Options.h"
#include "xbase/XbDate.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace shell {

namespace {

// Help topic of the editor as a whole: the Help button shows it and the window uses it as its
// context help.
constexpr int kEditorHelpTopic = 127;
// Indices of the two bonus boxes in Box(); 0 to 21 are the regular boxes PText[0] to PText[21].
constexpr int kB1Box = 22;
constexpr int kB2Box = 23;

// The number boxes: 22 regular ones in rows of eight, then the two bonus boxes.
constexpr int kRegularBoxes = 22;
constexpr int kAllBoxes = 24;
constexpr int kBoxesPerRow = 8;

// A box wide enough for `sample` in the box's font, with its frame and margins.
int BoxWidthFor(const QLineEdit& edit, const QString& sample) {
    // Text width plus both frames, 4 pixels and room for one more digit.
    const int frame = edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &edit);
    return edit.fontMetrics().horizontalAdvance(sample) + 2 * frame + 4 +
           edit.fontMetrics().horizontalAdvance(QLatin1Char('0'));
}

const QString kNoDrawDaysHint = QStringLiteral(
    "To have the program automatically calculate the next drawing date, select the LOTTERY "
    "INFO command from the EDIT menu and place a check next to the days this lottery is drawn "
    "on.");
const QString kDateHint = QStringLiteral("type it as month/day/year, for example 02/05/2003");

// Number fields are named "P1" to "P22", as NumberFieldName names them.
QString FieldName(int position) {
    return QStringLiteral("P%1").arg(position);
}

// Only ASCII digits, at least one of them: signs, spaces and an empty text are not numbers.
bool IsDigits(const QString& text) {
    return !text.isEmpty() &&
           std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// A card rank as the Tri-State card game's bonus holds it: "A", "2" .. "10", "J", "Q", "K",
// a one-character rank also with a leading "0" ("0J", "07").
bool IsCardRank(QString text) {
    // A leading zero is dropped only from a two-character text: "07" gives "7", "0J" gives "J";
    // "010" is compared as it stands and fails.
    if (text.size() == 2 && text[0] == u'0')
        text = text.mid(1);
    static const QStringList ranks = {
        QStringLiteral("A"), QStringLiteral("2"),  QStringLiteral("3"), QStringLiteral("4"),
        QStringLiteral("5"), QStringLiteral("6"),  QStringLiteral("7"), QStringLiteral("8"),
        QStringLiteral("9"), QStringLiteral("10"), QStringLiteral("J"), QStringLiteral("Q"),
        QStringLiteral("K")};
    return ranks.contains(text);
}

// A box name in the middle of a sentence: "number 4", "the bonus number".
QString LowerFirst(QString text) {
    if (!text.isEmpty())
        text[0] = text[0].toLower();
    return text;
}

// True for an empty date box such as "  /  /    " and also for an empty text, since all_of holds
// over no characters.
bool IsBlankDateText(const QString& text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c == u' ' || c == u'/'; });
}

} // namespace

// Maps a Julian day number to 1 to 7: 10 gives (11 % 7) + 1 = 5; consecutive days step through 1
// to 7 and wrap.
int WeekdayOf(std::int32_t julian) {
    return (julian + 1) % 7 + 1;
}

std::optional<std::int32_t> CalculateNextDrawDate(std::int32_t last,
                                                  const std::array<bool, 7>& drawDays) {
    // Steps through the seven days after `last`, wrapping weekday 7 to 1; DrawDays[0] is weekday
    // 1. Last on weekday 6 with only DrawDays[1] set: day 1 is weekday 7, day 2 weekday 1, day 3
    // weekday 2, so the result is last + 3. With no day set every step fails and the result is
    // nullopt.
    int weekday = WeekdayOf(last);
    for (int days = 1; days <= 7; ++days) {
        weekday = weekday == 7 ? 1 : weekday + 1;
        if (drawDays[weekday - 1])
            return last + days;
    }
    return std::nullopt;
}

QString ZeroFilled(const QString& text, int fieldWidth) {
    // Pads only a single character in a two-wide field: "7" gives "07"; one-wide fields, an empty
    // text and a text already two long stay as they are.
    if (fieldWidth == 2 && text.size() == 1)
        return QStringLiteral("0") + text;
    return text;
}

QString NumberBoxName(const TLotteryInfo& info, const TNumberBox& box) {
    // Bonus boxes are numbered only when the lottery has two bonus numbers; a single bonus is "The
    // Powerball" or "The bonus number".
    if (!box.Bonus)
        return QStringLiteral("Number %1").arg(box.Position);
    if (info.BonusNumbers == 2)
        return QStringLiteral("Bonus number %1").arg(box.BonusIndex);
    if (info.GameType == gtPowerball)
        return QStringLiteral("The Powerball");
    return QStringLiteral("The bonus number");
}

QString CheckDrawnNumber(const TLotteryInfo& info, const TNumberBox& box, const QString& text) {
    const QString entry = text.trimmed();
    const QString name = NumberBoxName(info, box);
    QString expected;
    bool good = false;
    // Three rules, first match wins: card games take a card in every box, the Tri-State game with
    // five regular numbers takes a card rank in its bonus, and every other box takes a whole
    // number in range.
    if (IsCardGame(info)) {
        expected = QStringLiteral("a card such as AC, 10H or QS");
        good = CardFromValue(entry).has_value();
    } else if (box.Bonus && info.GameType == gtTriState && RegularCount(info) == 5) {
        expected = QStringLiteral("a card rank: A, 2 to 10, J, Q or K");
        good = IsCardRank(entry);
    } else {
        const int low = info.LowestNumber;
        int high = info.HighestNumber;
        // A bonus with its own column is checked against HighestBonus alone; one without may reach
        // the larger of the two highest numbers.
        if (box.Bonus)
            high = HasBonusColumn(info) ? info.HighestBonus
                                        : std::max(info.HighestNumber, info.HighestBonus);
        expected = QStringLiteral("a number from %1 to %2").arg(low).arg(high);
        // IsDigits keeps texts such as "-3" or "4 5" away from the range test.
        if (IsDigits(entry)) {
            const int value = entry.toInt();
            good = value >= low && value <= high;
        }
    }
    if (good)
        return {};
    // Two messages: an empty box asks for the expected entry, a wrong one quotes the trimmed text
    // back.
    if (entry.isEmpty())
        return QStringLiteral("%1 is empty: type %2.").arg(name, expected);
    return QStringLiteral("%1 holds '%2', which is not %3.").arg(name, entry, expected);
}

QString CheckDrawDate(const QString& text) {
    // A blank date has its own message; anything else must parse with kit::TextToDate, whose
    // EConvertError becomes the second message.
    if (IsBlankDateText(text))
        return QStringLiteral("The drawing has no date: %1.").arg(kDateHint);
    try {
        kit::TextToDate(text);
    } catch (const kit::EConvertError&) {
        return QStringLiteral("The date '%1' is not a valid date: %2.")
            .arg(text.trimmed(), kDateHint);
    }
    return {};
}

bool DrawnWithoutRepeats(const TLotteryInfo& info) {
    // The two digit games never count as drawn without repeats, whatever AllowDuplicates says.
    const bool digitGame = info.GameType == gtPick34Daily || info.GameType == gtPick34Midday;
    return !info.AllowDuplicates && !digitGame;
}

TRepeat FindRepeatedNumber(const TLotteryInfo& info, const std::vector<TBoxText>& boxes) {
    TRepeat repeat;
    if (!DrawnWithoutRepeats(info))
        return repeat;
    // Regular numbers come from one pool (Daily Millions: one pool per colour group); a pool
    // bonus is drawn from that pool too, a bonus ball of its own from another.
    const auto pool = [&info](const TNumberBox& box) -> int {
        if (box.Bonus)
            return HasPoolBonus(info) ? 0 : -1;
        return info.GameType == gtDailyMillions ? ColorGroup(box.Position) : 0;
    };
    // Each pair is tried once with the outer loop over the later box, so the repeat reported is
    // the one whose second box comes first: with P2 = P5 and P1 = P3, the pair P1 and P3 is found.
    for (std::size_t second = 0; second < boxes.size(); ++second) {
        for (std::size_t first = 0; first < second; ++first) {
            const int firstPool = pool(boxes[first].Box);
            if (firstPool < 0 || firstPool != pool(boxes[second].Box))
                continue;
            const QString a = boxes[first].Text.trimmed();
            const QString b = boxes[second].Text.trimmed();
            // Numbers match as text or by value, so "07" and "7" repeat; cards match when
            // CardFromValue reads the same card from both.
            const bool same =
                IsCardGame(info)
                    ? CardFromValue(a) == CardFromValue(b)
                    : (a == b || (IsDigits(a) && IsDigits(b) && a.toInt() == b.toInt()));
            // Empty boxes never count as repeating one another.
            if (a.isEmpty() || !same)
                continue;
            repeat.Found = true;
            repeat.First = boxes[first].Box;
            repeat.Second = boxes[second].Box;
            repeat.Message =
                QStringLiteral("%1 and %2 both hold %3: the numbers of this lottery are drawn "
                               "without repeats. Correct one of them, or allow duplicates in "
                               "the lottery's information.")
                    .arg(NumberBoxName(info, repeat.First),
                         LowerFirst(NumberBoxName(info, repeat.Second)), b);
            // Stops at the first repeat; SavePendingDrawing focuses its second box.
            return repeat;
        }
    }
    return repeat;
}

QString PackFailedMessage(const QString& date, const QString& reason) {
    return QStringLiteral("The drawing on %1 has been deleted, but the drawing file could not be "
                          "packed (%2). The deleted drawing stays hidden and is removed from the "
                          "file the next time a drawing is deleted.")
        .arg(date, reason);
}

QString UnsavedDrawingQuestion(const QString& dateText) {
    const QString date = dateText.trimmed();
    // Without a date the question speaks of the new drawing instead of a dated one.
    return IsBlankDateText(date)
               ? QStringLiteral("The new drawing has not been saved. Do you want to save it?")
               : QStringLiteral("The drawing on %1 has not been saved. Do you want to save it?")
                     .arg(date);
}

QString DeleteDrawingQuestion(const QString& dateText) {
    const QString date = dateText.trimmed();
    return IsBlankDateText(date)
               ? QStringLiteral("Are you sure you want to delete the new drawing?")
               : QStringLiteral("Are you sure you want to delete the drawing on %1?").arg(date);
}

// Printed columns by numbers drawn: 3 or 4 give three columns, 5 to 8 give two, any other count
// gives one.
int DrawingListColumns(int numbersDrawn) {
    if (numbersDrawn == 3 || numbersDrawn == 4)
        return 3;
    if (numbersDrawn >= 5 && numbersDrawn <= 8)
        return 2;
    return 1;
}

QString DrawingListNumber(int position) {
    // The position padded to five digits: 7 gives "00007)  ".
    return QString::number(position).rightJustified(5, u'0') + QStringLiteral(")  ");
}

QString DrawingListText(const QString& dateText, const QStringList& numbers) {
    // Date, two spaces, then each number followed by one space.
    QString line = dateText + QStringLiteral("  ");
    for (const QString& number : numbers)
        line += number + QLatin1Char(' ');
    return line;
}

void PrintDrawingListHeader(kit::TBaseReport& report, const QString& description) {
    // Program header, three blank lines, then the underlined title centred on the paper; the top
    // margin and the section start are moved so the list begins below the header.
    kit::PrintProgramHeaderLine(report);
    report.NextLine();
    report.NextLine();
    report.NextLine();
    report.SetUnderlineStyle(true);
    report.PrintCentredAt(report.PaperWidth() / 2, description + QStringLiteral(" Drawing List"));
    report.SetUnderlineStyle(false);
    report.SetBoldStyle(false);
    report.SetMarginTop(1.5);
    report.SectionTopAtCursor();
    report.CursorHome();
}

void PrintDrawingList(kit::TBaseReport& report, tbl::TTable& table, tbl::TEngine& engine,
                      int numbersDrawn, int from, int to) {
    // Columns share the section width less the gaps: a 7.5-wide section with three columns gives
    // (7.5 - 2 * 0.5) / 3, about 2.17 each.
    constexpr double columnSpacing = 0.5;
    const int columns = DrawingListColumns(numbersDrawn);
    const double left = report.SectionLeftEdge();
    const double columnWidth =
        (report.SectionRightEdge() - left - columnSpacing * (columns - 1)) / columns;
    QStringList fields;
    for (int position = 1; position <= numbersDrawn; ++position)
        fields.append(FieldName(position));

    // The walk moves the table; the bookmark and the suspended controls keep the boxes and the
    // grid still, and restore returns to the drawing shown and resumes them on both the normal and
    // the failing path.
    const tbl::TBookmark bookmark = table.TakeBookmark();
    table.SuspendControls();
    const auto restore = [&] {
        table.ReturnToBookmark(bookmark);
        table.ReleaseBookmark(bookmark);
        table.ResumeControls();
    };
    try {
        // An empty table skips the walk entirely.
        if (engine.Count() > 0) {
            table.FirstRecord();
            int position = 1;
            // Positions are 1-based in date order; the walk skips to `from` one record at a time
            // and stops after `to` or at the end.
            while (!table.Eof() && position < from) {
                table.NextRecord();
                ++position;
            }
            int column = 0;
            while (!table.Eof() && position <= to) {
                // A full section starts the next column at its top, and after the last column a
                // new page back in column 0.
                if (report.LinesLeftInSection() < 1) {
                    if (++column < columns) {
                        report.CursorHome();
                    } else {
                        column = 0;
                        report.StartNewPage();
                    }
                }
                QStringList numbers;
                for (const QString& field : fields)
                    numbers.append(QString::fromStdString(engine.FieldText(field.toStdString())));
                report.SetBoldStyle(true);
                report.PrintLeftAt(left + column * (columnWidth + columnSpacing),
                                   DrawingListNumber(position));
                report.SetBoldStyle(false);
                report.PrintLine(DrawingListText(
                    QString::fromStdString(engine.FieldDateText(DateFieldName)), numbers));
                table.NextRecord();
                ++position;
            }
        }
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

TDrawingTotals ReadDrawingTotals(tbl::TEngine& engine) {
    // Counted as the walks see them: a drawing deleted but not yet packed away is not one.
    return DrawingTotalsOf(engine, CountDrawings(*engine.Table()));
}

TDrawingTotals DrawingTotalsOf(tbl::TEngine& engine, std::int32_t drawings) {
    TDrawingTotals totals;
    totals.TotalDrawings = drawings;
    // The cutoff is 50 drawings, or fewer when the table holds fewer: 30 drawings give 30.
    totals.DrawingCutoffCount = std::min(totals.TotalDrawings, DefaultDrawingCutoff);
    if (totals.TotalDrawings > 0) {
        // Leaves the table on the latest drawing; SavePendingDrawing and DeleteButtonClick move it
        // again afterwards when they need another one.
        engine.GoBottom();
        totals.LastDrawDate = QString::fromStdString(engine.FieldDateText(DateFieldName));
    }
    return totals;
}

void ApplyDrawingTotals(const TDrawingTotals& totals) {
    // Only the two counts go to the shared values; the last draw date travels with the
    // DrawingsWritten signal.
    TotalDrawings = totals.TotalDrawings;
    DrawingCutoffCount = totals.DrawingCutoffCount;
}

TDrawingsForm::TDrawingsForm(tbl::TTable& table, tbl::TEngine& engine, const TLotteryInfo& info,
                             QWidget* parent)
    : QDialog(parent), table_(table), engine_(engine), info_(info) {
    setObjectName(QStringLiteral("DrawingsForm"));
    setWindowTitle(QStringLiteral("Edit Drawings"));

    auto* dateLabel = new QLabel(QStringLiteral("Date:"), this);
    DateEdit = new QLineEdit(this);
    DateEdit->setObjectName(QStringLiteral("DateEdit"));
    // Ten characters, as in mm/dd/yyyy.
    DateEdit->setMaxLength(10);
    DateEdit->setFixedWidth(BoxWidthFor(*DateEdit, QStringLiteral("00/00/00000")));
    dateLabel->setBuddy(DateEdit);
    SetHelpContext(DateEdit, 197);
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("..."));
    SpeedButton1->setToolTip(QStringLiteral("Calendar"));
    CalculateDate = new QCheckBox(QStringLiteral("Calculate Date"), this);
    CalculateDate->setObjectName(QStringLiteral("CalculateDate"));
    CalculateDate->setChecked(true);
    SetHelpContext(CalculateDate, 198);
    DrawLabel = new QLabel(QStringLiteral("Draw #:"), this);
    DrawLabel->setObjectName(QStringLiteral("DrawLabel"));

    // The 22 regular boxes first, named "P1Text" to "P22Text"; all start hidden, and
    // SetUpForLottery shows only those it binds to a field.
    for (int box = 0; box < kRegularBoxes; ++box) {
        QLineEdit* edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("P%1Text").arg(box + 1));
        PText[box] = edit;
    }
    BonusLabel = new QLabel(QStringLiteral("Bonus:"), this);
    BonusLabel->setObjectName(QStringLiteral("BonusLabel"));
    B1Text = new QLineEdit(this);
    B1Text->setObjectName(QStringLiteral("B1Text"));
    B2Text = new QLineEdit(this);
    B2Text->setObjectName(QStringLiteral("B2Text"));
    BonusLabel->setVisible(false);
    for (int box = 0; box < kAllBoxes; ++box) {
        QLineEdit* edit = Box(box);
        edit->setVisible(false);
        edit->setAlignment(Qt::AlignCenter);
        // The form watches each box for focus loss to zero-fill it (see eventFilter).
        edit->installEventFilter(this);
        SetHelpContext(edit, 199);
        // textEdited fires only on the user's typing, not on setText, so loading a drawing into
        // the boxes does not mark it modified.
        connect(edit, &QLineEdit::textEdited, this, [this, box] { NumberTextChange(box); });
    }

    const char* colourNames[] = {"R1", "R2", "W1", "W2", "B1", "B2"};
    std::array<QLabel**, 6> colourLabels = {&R1, &R2, &W1, &W2, &B1, &B2};
    for (int k = 0; k < 6; ++k) {
        // Each colour label shows the first letter of its name: "R", "W" or "B".
        auto* label = new QLabel(QString(QLatin1Char(colourNames[k][0])), this);
        label->setObjectName(QString::fromLatin1(colourNames[k]));
        label->setAlignment(Qt::AlignCenter);
        label->setVisible(false);
        *colourLabels[k] = label;
    }

    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setShowGrid(true);
    DBGrid1->verticalHeader()->setVisible(false);
    DBGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows are the font's height plus 6 pixels, and fixed.
    DBGrid1->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    DBGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    DBGrid1->horizontalHeader()->setHighlightSections(false);
    QPalette gridPalette = DBGrid1->palette();
    // The inactive colours copy the active ones, so the current row stays highlighted while the
    // focus is in a box.
    gridPalette.setColor(QPalette::Inactive, QPalette::Highlight,
                         gridPalette.color(QPalette::Active, QPalette::Highlight));
    gridPalette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                         gridPalette.color(QPalette::Active, QPalette::HighlightedText));
    DBGrid1->setPalette(gridPalette);
    SetHelpContext(DBGrid1, 200);

    const auto makeButton = [this](const char* name, const char* caption, int context) {
        auto* button = new QPushButton(QString::fromLatin1(caption), this);
        button->setObjectName(QString::fromLatin1(name));
        // Enter in a box never presses a button: the editor has no default button.
        button->setAutoDefault(false);
        button->setDefault(false);
        if (context != 0)
            SetHelpContext(button, context);
        return button;
    };
    AddButton = makeButton("AddButton", "&Add", 201);
    SaveButton = makeButton("SaveButton", "&Save", 202);
    AbortButton = makeButton("AbortButton", "A&bort", 203);
    DeleteButton = makeButton("DeleteButton", "&Delete", 204);
    PreviousButton = makeButton("PreviousButton", "P&revious", 205);
    NextButton = makeButton("NextButton", "&Next", 206);
    PrintButton = makeButton("PrintButton", "&Print", 207);
    OKBtn = makeButton("OKBtn", "&Close", 208);
    HelpBtn = makeButton("HelpBtn", "&Help", 0);

    // Date row, drawing number, three rows of eight number boxes (the colour labels under the
    // first), the bonus row; the grid takes what the window gives it; buttons on the right.
    auto* boxes = new QGridLayout;
    // Boxes are spaced by half a digit's width plus one pixel.
    boxes->setHorizontalSpacing(fontMetrics().horizontalAdvance(QLatin1Char('0')) / 2 + 1);
    boxes->addWidget(dateLabel, 0, 0);
    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(DateEdit);
    dateRow->addWidget(SpeedButton1);
    dateRow->addSpacing(fontMetrics().horizontalAdvance(QLatin1Char('0')));
    dateRow->addWidget(CalculateDate);
    dateRow->addStretch();
    boxes->addLayout(dateRow, 0, 1, 1, kBoxesPerRow);
    boxes->addWidget(DrawLabel, 1, 1, 1, kBoxesPerRow);
    for (int box = 0; box < kRegularBoxes; ++box) {
        const int row = box / kBoxesPerRow;
        // Regular boxes fill grid rows 2, 4 and 5, leaving row 3 for the colour labels: box 9
        // (P10) sits in row 4, column 2; box 16 (P17) in row 5, column 1.
        boxes->addWidget(PText[box], row == 0 ? 2 : 3 + row, 1 + box % kBoxesPerRow);
    }
    for (int k = 0; k < 6; ++k)
        boxes->addWidget(*colourLabels[k], 3, 1 + k);
    boxes->addWidget(BonusLabel, 6, 0);
    boxes->addWidget(B1Text, 6, 1);
    boxes->addWidget(B2Text, 6, 2);
    // The column past the boxes takes the spare width, so the boxes stay packed to the left.
    boxes->setColumnStretch(kBoxesPerRow + 1, 1);

    auto* left = new QVBoxLayout;
    left->addLayout(boxes);
    left->addWidget(DBGrid1, 1);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : {AddButton, SaveButton, AbortButton, DeleteButton, PreviousButton,
                                NextButton, PrintButton, OKBtn, HelpBtn})
        buttons->addWidget(button);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);

    // Both are given the table in SetUpForLottery; the grid gets its model before TGridCursor,
    // which works on both.
    DataSource1 = new TDataBinder(this);
    GridModel = new TTableModel(this);
    DBGrid1->setModel(GridModel);
    // The drawing shown is the grid's current row, however the row was reached.
    gridCursor_ =
        new TGridCursor(*DBGrid1, *GridModel, [this](int row) { return GridRowActivated(row); });

    ReportSystem1.SetupTitle = QStringLiteral("Drawing List Setup");
    ReportSystem1.StatusTitle = QStringLiteral("Drawing List Status");
    ReportSystem1.PreviewTitle = QStringLiteral("Drawing List Preview");
    ReportSystem1.Title = info_.Description + QStringLiteral(" Drawing List");
    ReportSystem1.StatusPrintFormat = QStringLiteral("Printing page %p");
    ReportSystem1.OnPrintHeader = [this](kit::TBaseReport& report) {
        PrintDrawingListHeader(report, info_.Description);
    };
    // The report reads printFrom_ and printTo_ when it runs, so PrintButtonClick sets them before
    // RunReport.
    ReportSystem1.OnPrint = [this](kit::TBaseReport& report) {
        PrintDrawingList(report, table_, engine_, info_.NumbersDrawn, printFrom_, printTo_);
    };

    connect(AddButton, &QPushButton::clicked, this, &TDrawingsForm::AddButtonClick);
    connect(SaveButton, &QPushButton::clicked, this, &TDrawingsForm::SaveButtonClick);
    connect(AbortButton, &QPushButton::clicked, this, &TDrawingsForm::AbortButtonClick);
    connect(DeleteButton, &QPushButton::clicked, this, &TDrawingsForm::DeleteButtonClick);
    connect(PreviousButton, &QPushButton::clicked, this, &TDrawingsForm::PreviousButtonClick);
    connect(NextButton, &QPushButton::clicked, this, &TDrawingsForm::NextButtonClick);
    connect(PrintButton, &QPushButton::clicked, this, &TDrawingsForm::PrintButtonClick);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(HelpBtn, &QPushButton::clicked, this, &TDrawingsForm::HelpBtnClick);
    connect(SpeedButton1, &QToolButton::clicked, this, &TDrawingsForm::SpeedButton1Click);
    // Only typing in the date box marks the drawing modified here; the number boxes do so in
    // NumberTextChange.
    connect(DateEdit, &QLineEdit::textEdited, this, [this] { modified_ = true; });
    // Each reload of the boxes from the table clears modified_ and updates the draw label.
    connect(DataSource1, &TDataBinder::Refreshed, this, &TDrawingsForm::BoxesReloaded);
    // The grid lists the drawings a user can see; its rows are the editor's count, so the
    // count follows every write to the table, the editor's own and any other.
    const auto countRows = [this] { drawings_ = GridModel->StoredRows(); };
    connect(GridModel, &QAbstractItemModel::modelReset, this, countRows);
    connect(GridModel, &QAbstractItemModel::rowsInserted, this, countRows);
    connect(GridModel, &QAbstractItemModel::rowsRemoved, this, countRows);

    SetHelpContext(this, kEditorHelpTopic);
    InstallContextHelp(this);

    Guarded([this] { SetUpForLottery(); });
    FormActivate();
}

TDrawingsForm::~TDrawingsForm() {
    // The binder and the model let go of the table first, so the cancel below is not reported to
    // them.
    DataSource1->SetDataSet(nullptr);
    GridModel->SetDataSet(nullptr);
    try {
        // The table is put back to browse state, dropping any unsaved append or edit.
        if (table_.Active() && table_.State() != tbl::TDataSetState::dsBrowse)
            table_.CancelEdit();
    } catch (const std::exception&) {
        // The window is going away; an unsaved change is dropped either way.
    }
}

QLineEdit* TDrawingsForm::Box(int box) const {
    if (box == kB1Box)
        return B1Text;
    if (box == kB2Box)
        return B2Text;
    return PText[box];
}

// Regular box k is position k + 1; a bonus box takes its position from the field it is bound to:
// B1 bound to "P6" gives 6, an unbound one 0.
TNumberBox TDrawingsForm::BoxInfo(int box) const {
    TNumberBox info;
    if (box < kB1Box) {
        info.Position = box + 1;
        return info;
    }
    info.Bonus = true;
    info.BonusIndex = box == kB1Box ? 1 : 2;
    info.Position = FieldOf(box).mid(1).toInt();
    return info;
}

// The binder is the one record of which field each box is bound to; an empty name marks a box in
// no use.
QString TDrawingsForm::FieldOf(int box) const {
    return DataSource1->DataField(Box(box));
}

void TDrawingsForm::SetUpForLottery() {
    // The colour labels appear only for Daily Millions.
    if (info_.GameType == gtDailyMillions)
        for (QLabel* label : {R1, R2, W1, W2, B1, B2})
            label->setVisible(true);

    DataSource1->SetDataSet(&table_);
    DataSource1->Bind(DateEdit, QString::fromLatin1(DateFieldName));
    // Counts are clamped to the 22 boxes and to two bonus numbers; bonus numbers are the last
    // fields. Seven numbers with two bonus: P1 to P5 in the regular boxes, P6 in B1, P7 in B2.
    const int numbers = std::clamp<int>(info_.NumbersDrawn, 0, 22);
    const int bonus = std::clamp<int>(info_.BonusNumbers, 0, std::min(2, numbers));
    const int regular = numbers - bonus;
    // A table that lacks a field of the definition shows the boxes it has.
    const auto bind = [this](QLineEdit* edit, int position) {
        const QString field = FieldName(position);
        if (table_.FieldIndex(field.toStdString()) < 0)
            return;
        edit->setVisible(true);
        DataSource1->Bind(edit, field);
        // A box takes no more characters than its field holds.
        edit->setMaxLength(engine_.FieldWidth(field.toStdString()));
    };
    for (int position = 1; position <= regular; ++position)
        bind(PText[position - 1], position);
    if (bonus >= 1)
        BonusLabel->setVisible(true);
    if (bonus == 1)
        bind(B1Text, numbers);
    if (bonus == 2) {
        bind(B1Text, numbers - 1);
        bind(B2Text, numbers);
    }
    // The editor opens on the latest drawing.
    engine_.GoBottom();

    // Each box fits its field's widest text, in the window's font.
    for (int box = 0; box < kAllBoxes; ++box) {
        QLineEdit* edit = Box(box);
        const QString field = FieldOf(box);
        if (field.isEmpty())
            continue;
        // The box is sized for as many 'W's as the field is wide, at least one.
        const int width = std::max(1, engine_.FieldWidth(field.toStdString()));
        edit->setFixedWidth(BoxWidthFor(*edit, QString(width, QLatin1Char('W'))));
    }
    GridModel->SetShowsPendingRecord(true);
    GridModel->SetDataSet(&table_);
    // Read once here; from now on the model's reset and row signals keep drawings_.
    drawings_ = GridModel->StoredRows();
    FitGridColumns();
    DataSource1->Refresh();
}

void TDrawingsForm::FitGridColumns() {
    // Every column shows its heading and its field's widest text whole; the grid is never
    // narrower than its columns, so it needs no horizontal scroll bar.
    QHeaderView* header = DBGrid1->horizontalHeader();
    const QFontMetrics metrics(DBGrid1->font());
    // Two digits' width of padding per column.
    const int padding = 2 * metrics.horizontalAdvance(QLatin1Char('0'));
    int total = 0;
    for (int column = 0; column < GridModel->columnCount(); ++column) {
        // Column k is the table's field k; a date column is sized for "00/00/00000", any other for
        // its width in 'W's.
        const tbl::TFieldDef& def = table_.FieldDef(column);
        const QString sample = def.Type == 'D' ? QStringLiteral("00/00/00000")
                                               : QString(std::max(1, def.Width), QLatin1Char('W'));
        const int width =
            std::max(header->sectionSizeHint(column), metrics.horizontalAdvance(sample) + padding);
        DBGrid1->setColumnWidth(column, width);
        total += width;
    }
    const int scrollBar =
        DBGrid1->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, DBGrid1);
    // Wide enough for all columns, both frames and a vertical scroll bar; at least four rows high
    // below the header.
    DBGrid1->setMinimumWidth(total + 2 * DBGrid1->frameWidth() + scrollBar);
    DBGrid1->setMinimumHeight(header->sizeHint().height() +
                              4 * DBGrid1->verticalHeader()->defaultSectionSize() +
                              2 * DBGrid1->frameWidth());
}

void TDrawingsForm::FormActivate() {
    // Runs at construction and on every show: it clears addingDrawing_, renames the bonus label
    // for Powerball and puts the focus on Add.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    addingDrawing_ = false;
    if (info_.GameType == gtPowerball)
        BonusLabel->setText(QStringLiteral("Powerball:"));
    Focus(AddButton);
    setWindowTitle(QStringLiteral("Edit Drawings (") + info_.Description + QStringLiteral(")"));
    QApplication::restoreOverrideCursor();
}

void TDrawingsForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormActivate();
    // Once shown, the grid selects and scrolls to the current drawing's row.
    gridCursor_->ShowCurrent();
}

bool TDrawingsForm::eventFilter(QObject* watched, QEvent* event) {
    // Focus leaving any number box zero-fills it; the event still goes on to the default handling.
    if (event->type() == QEvent::FocusOut)
        for (int box = 0; box < kAllBoxes; ++box)
            if (watched == Box(box))
                NumberTextExit(box);
    return QDialog::eventFilter(watched, event);
}

void TDrawingsForm::Focus(QWidget* widget) {
    widget->setFocus(Qt::OtherFocusReason);
}

void TDrawingsForm::HoldBoxes(bool hold) {
    DataSource1->SetHolding(hold);
}

void TDrawingsForm::ShowDrawLabel(std::int32_t number) {
    DrawLabel->setText(QStringLiteral("Draw #: ") + QString::number(number));
}

void TDrawingsForm::BoxesReloaded() {
    // A reload means the boxes match the record again, so nothing is modified. While adding, the
    // label keeps the number Add gave the new drawing; otherwise it shows the current drawing's
    // position in date order.
    modified_ = false;
    if (!addingDrawing_ && table_.Active())
        Guarded([this] { ShowDrawLabel(engine_.OrderRecNo()); });
}

QWidget* TDrawingsForm::NextFocusAfter(int box) const {
    // Focus order while adding: the next regular box, then B1 when there is a bonus, then B2 when
    // there are two, else Save. With 6 regular numbers and one bonus, box 5 (P6) goes to B1 and B1
    // goes to Save.
    const int bonus = std::clamp<int>(info_.BonusNumbers, 0, 2);
    const int regular = RegularCount(info_);
    if (box < kB1Box) {
        if (box + 1 < regular)
            return PText[box + 1];
        return bonus >= 1 ? static_cast<QWidget*>(B1Text) : SaveButton;
    }
    if (box == kB1Box && bonus == 2)
        return B2Text;
    return SaveButton;
}

void TDrawingsForm::NumberTextChange(int box) {
    QLineEdit* edit = Box(box);
    const QString upper = edit->text().toUpper();
    // Text is upper-cased as typed, with the cursor put back where it was, since setText moves it
    // to the end.
    if (upper != edit->text()) {
        const int cursor = edit->cursorPosition();
        edit->setText(upper);
        edit->setCursorPosition(cursor);
    }
    modified_ = true;
    // The focus moves on only while adding, once the box holds as many characters as its field: in
    // a 2-wide field, typing "1" then "2" moves to the next box.
    if (!addingDrawing_)
        return;
    const QString field = FieldOf(box);
    if (field.isEmpty())
        return;
    Guarded([&] {
        if (edit->text().size() == engine_.FieldWidth(field.toStdString()))
            Focus(NextFocusAfter(box));
    });
}

void TDrawingsForm::NumberTextExit(int box) {
    QLineEdit* edit = Box(box);
    const QString field = FieldOf(box);
    if (field.isEmpty())
        return;
    Guarded([&] {
        // Zero-fills by the field's width; only a text that changes marks the drawing modified.
        const QString filled = ZeroFilled(edit->text(), engine_.FieldWidth(field.toStdString()));
        if (filled != edit->text()) {
            edit->setText(filled);
            modified_ = true;
        }
    });
}

bool TDrawingsForm::SavePendingDrawing(bool showMostRecent) {
    // Without a pending drawing nothing is checked or posted, and only the reset, reload and
    // totals below run.
    if (HasPendingDrawing()) {
        // Every box is trimmed and zero-filled first, so the checks and the saved record see the
        // same text.
        for (int box = 0; box < kAllBoxes; ++box) {
            Box(box)->setText(Box(box)->text().trimmed());
            NumberTextExit(box);
        }
        if (const QString problem = CheckDrawDate(DateEdit->text()); !problem.isEmpty()) {
            kit::ShowMessage(problem);
            Focus(DateEdit);
            return false;
        }
        // Stored as the table shows dates, whatever form of a date was typed ("2/8/03").
        DateEdit->setText(kit::DateToText(kit::TextToDate(DateEdit->text())));
        std::vector<TBoxText> entries;
        // Only bound boxes are checked, in box order; the first problem is shown and its box
        // selected for retyping.
        for (int box = 0; box < kAllBoxes; ++box) {
            if (FieldOf(box).isEmpty())
                continue;
            const QString problem = CheckDrawnNumber(info_, BoxInfo(box), Box(box)->text());
            if (!problem.isEmpty()) {
                kit::ShowMessage(problem);
                Focus(Box(box));
                Box(box)->selectAll();
                return false;
            }
            entries.push_back({BoxInfo(box), Box(box)->text()});
        }
        if (const TRepeat repeat = FindRepeatedNumber(info_, entries); repeat.Found) {
            kit::ShowMessage(repeat.Message);
            // The second box of the repeat is focused: a bonus maps back to kB1Box or kB2Box by
            // its index, a regular box to its position less one.
            const int box = repeat.Second.Bonus ? (repeat.Second.BonusIndex == 1 ? kB1Box : kB2Box)
                                                : repeat.Second.Position - 1;
            Focus(Box(box));
            Box(box)->selectAll();
            return false;
        }
        // While the boxes are held, table events during the copy and the post cannot overwrite
        // what the user typed.
        HoldBoxes(true);
        try {
            // A stored drawing may still be in browse state; an appended one is already being
            // edited.
            if (table_.State() == tbl::TDataSetState::dsBrowse)
                table_.EditRecord();
            table_.UpdateFromControls();
            // The grid places the one drawing posted instead of reading the table again.
            GridModel->ExpectPostOfCurrent([this] { return engine_.OrderRecNo() - 1; });
            table_.PostEdit();
        } catch (...) {
            GridModel->CancelExpectedPost();
            HoldBoxes(false);
            throw;
        }
        // Cleared whether or not the model used it, so no later write is taken for this post.
        GridModel->CancelExpectedPost();
        HoldBoxes(false);
    }
    // RecNo is read after the post; DrawingTotalsOf then moves to the latest drawing, and only a
    // save that should not show it returns to `saved`.
    const std::uint32_t saved = table_.RecNo();
    addingDrawing_ = false;
    modified_ = false;
    leftRecord_ = 0;
    const TDrawingTotals totals = DrawingTotalsOf(engine_, drawings_);
    if (!showMostRecent && saved != 0)
        engine_.GoToRecord(saved);
    DataSource1->Refresh();
    Announce(totals);
    return true;
}

void TDrawingsForm::DropPendingDrawing() {
    // A drop cancels the edit state and, for a dropped append, returns to the drawing shown when
    // Add was pressed; leftRecord_ is cleared either way.
    const bool wasAdding = addingDrawing_;
    addingDrawing_ = false;
    modified_ = false;
    if (table_.Active() && table_.State() != tbl::TDataSetState::dsBrowse)
        table_.CancelEdit();
    // A new drawing dropped: back to the drawing the user was on when Add was pressed.
    if (wasAdding && leftRecord_ != 0 && table_.Active())
        engine_.GoToRecord(leftRecord_);
    leftRecord_ = 0;
    DataSource1->Refresh();
}

bool TDrawingsForm::ResolvePendingDrawing() {
    if (!HasPendingDrawing())
        return true;
    // Yes saves and passes on the save's result, so an entry that fails the checks keeps the user
    // where they are; No drops the entries; any other answer stops the move.
    switch (kit::AskYesNoCancel(UnsavedDrawingQuestion(DateEdit->text()))) {
    case kit::Answer::Yes:
        return SavePendingDrawing(false);
    case kit::Answer::No:
        DropPendingDrawing();
        return true;
    default:
        return false;
    }
}

void TDrawingsForm::Announce(const TDrawingTotals& totals) {
    ApplyDrawingTotals(totals);
    emit DrawingsWritten(totals);
}

void TDrawingsForm::GoToPosition(std::int32_t position) {
    // The grid lists the drawings in date order as the table holds them now: the drawing at a
    // position is its row's record, reached at once rather than by skipping there.
    const std::uint32_t recno = GridModel->RecordAt(std::min(position, drawings_) - 1);
    if (recno != 0)
        engine_.GoToRecord(recno);
}

void TDrawingsForm::AddButtonClick() {
    Guarded([this] {
        if (!ResolvePendingDrawing())
            return;
        // The count and leftRecord_ are taken before any move, so Abort can return to the drawing
        // shown.
        const std::int32_t count = drawings_;
        leftRecord_ = table_.RecNo();
        if (count > 0 && CalculateDate->isChecked()) {
            // The latest drawing's date is read before the append; the next date is counted from
            // it.
            engine_.GoBottom();
            const QString lastText = QString::fromStdString(engine_.FieldDateText(DateFieldName));
            // Set before the append, so the reload the append causes leaves the label to
            // ShowDrawLabel(count + 1).
            addingDrawing_ = true;
            table_.AppendBlankRecord();
            ShowDrawLabel(count + 1);
            std::int32_t last = xb::kBlankDate;
            // A date that does not parse, or a blank one, gives no calculation.
            const bool lastKnown =
                xb::TextToJulian(lastText.toStdString(), last) && last != xb::kBlankDate;
            const std::optional<std::int32_t> next =
                lastKnown ? CalculateNextDrawDate(last, info_.DrawDays) : std::nullopt;
            if (next) {
                // Written into the new record through the engine; the focus then goes to the first
                // number.
                engine_.ReplaceField(DateFieldName, tbl::TEngine::rfDateText,
                                     kit::DateToText(*next).toStdString());
                Focus(PText[0]);
            } else {
                Focus(DateEdit);
                // The hint is shown only when a last date was known but no draw day is set.
                if (lastKnown)
                    kit::ShowMessage(kNoDrawDaysHint);
            }
        } else {
            // With no drawings yet or Calculate Date off, the user types the date.
            Focus(DateEdit);
            addingDrawing_ = true;
            ShowDrawLabel(count + 1);
            table_.AppendBlankRecord();
        }
    });
}

void TDrawingsForm::SaveButtonClick() {
    Guarded([this] {
        // Save shows the latest drawing afterwards; only a save that passed its checks moves the
        // focus back to Add.
        if (SavePendingDrawing(true))
            Focus(AddButton);
    });
}

void TDrawingsForm::AbortButtonClick() {
    Guarded([this] {
        DropPendingDrawing();
        // The label goes back to the current drawing's position.
        ShowDrawLabel(engine_.OrderRecNo());
        Focus(AddButton);
    });
}

void TDrawingsForm::DeleteButtonClick() {
    Guarded([this] {
        if (addingDrawing_) {
            // The new drawing was never stored: deleting it drops it.
            if (kit::AskYesNo(DeleteDrawingQuestion(DateEdit->text())) != kit::Answer::Yes)
                return;
            DropPendingDrawing();
            Focus(AddButton);
            return;
        }
        // Nothing to delete without drawings or without a current record.
        if (drawings_ == 0 || table_.RecNo() == 0)
            return;
        // The date is read before the deletion, for the question and for a pack failure message.
        const QString date = QString::fromStdString(engine_.FieldDateText(DateFieldName));
        if (kit::AskYesNo(DeleteDrawingQuestion(date)) != kit::Answer::Yes)
            return;
        // Cancels the edit state first; no drawing is being added here, so the drop does not move
        // the table.
        DropPendingDrawing();
        // The deleted drawing's position in date order, taken before the deletion; the drawing
        // after it takes that position.
        const std::int32_t position = engine_.OrderRecNo();
        // The grid and the boxes read the table once, when the pack is done, instead of
        // after the deletion and again after the pack.
        table_.SuspendControls();
        QString packFailure;
        try {
            engine_.DeleteRecord();
            // The drawing is deleted (and hidden) whether or not the file can be packed now;
            // a failed pack is told, and a later one removes the record from the file.
            try {
                if (!engine_.Pack())
                    packFailure = QStringLiteral("the table could not be packed");
            } catch (const std::exception& error) {
                packFailure = QString::fromUtf8(error.what());
            }
        } catch (...) {
            // Controls are resumed on every path; only a failed deletion leaves by exception.
            table_.ResumeControls();
            throw;
        }
        table_.ResumeControls();
        const TDrawingTotals totals = DrawingTotalsOf(engine_, drawings_);
        // The drawing that followed the deleted one now has its position; the last drawing's
        // neighbour is the one before it.
        GoToPosition(std::min(position, totals.TotalDrawings));
        DataSource1->Refresh();
        Announce(totals);
        // A failed pack is told after the totals, since the drawing is already gone from the
        // count.
        if (!packFailure.isEmpty())
            kit::ShowMessage(PackFailedMessage(date, packFailure));
    });
}

void TDrawingsForm::NextButtonClick() {
    Guarded([this] {
        if (!ResolvePendingDrawing())
            return;
        addingDrawing_ = false;
        // A skip is tried only with drawings and when not past the end; the reload shows whatever
        // record the table is on.
        if (drawings_ > 0 && !engine_.Eof())
            engine_.Skip(1);
        DataSource1->Refresh();
    });
}

void TDrawingsForm::PreviousButtonClick() {
    Guarded([this] {
        if (!ResolvePendingDrawing())
            return;
        addingDrawing_ = false;
        if (drawings_ > 0 && !engine_.Bof())
            engine_.Skip(-1);
        DataSource1->Refresh();
    });
}

// Returns whether the table moved, which TGridCursor uses to put the grid back on the drawing's
// row; a failed save or a Cancel keeps the user on the unsaved drawing.
bool TDrawingsForm::GridRowActivated(int row) {
    bool moved = false;
    Guarded([&] {
        // The row of the drawing being added holds no stored drawing to go to.
        const std::uint32_t recno = GridModel->RecordAt(row);
        if (recno == 0 || !ResolvePendingDrawing())
            return;
        addingDrawing_ = false;
        engine_.GoToRecord(recno);
        DataSource1->Refresh();
        moved = true;
    });
    return moved;
}

void TDrawingsForm::SpeedButton1Click() {
    Guarded([this] {
        // Only a date picked in the calendar marks the drawing modified.
        if (PickDateWithCalendar(this, *DateEdit))
            modified_ = true;
    });
}

void TDrawingsForm::PrintButtonClick() {
    Guarded([this] {
        if (!ResolvePendingDrawing())
            return;
        addingDrawing_ = false;
        // The options dialog is made on first use, parented to the editor's parent window, and set
        // up afresh for this list each time.
        if (PrintOptions == nullptr)
            PrintOptions = new TPrintOptions(parentWidget());
        PrintOptions->Engine = &engine_;
        PrintOptions->PrintRangeForSearch = false;
        PrintOptions->setWindowTitle(QStringLiteral("Print Options"));
        PrintOptions->SetHelpContexts(214, 215, 216, 217, 218, 219);
        if (PrintOptions->Execute() != QDialog::Accepted)
            return;
        // The range is taken as 1-based positions in date order, which PrintDrawingList walks.
        printFrom_ = kit::TextToInteger(PrintOptions->FromText->text());
        printTo_ = kit::TextToInteger(PrintOptions->ToText->text());
        ReportSystem1.RunReport(this);
    });
}

void TDrawingsForm::HelpBtnClick() {
    kit::ShowHelp(kEditorHelpTopic);
}

void TDrawingsForm::done(int result) {
    // Accept and reject both come through done, so every way of closing resolves an unsaved
    // drawing first, and a Cancel keeps the window open.
    bool close = false;
    Guarded([&] { close = ResolvePendingDrawing(); });
    if (!close)
        return;
    addingDrawing_ = false;
    Guarded([this] {
        // Any edit state left, such as the one the set is opened in, is cancelled before the
        // window closes.
        if (table_.Active() && table_.State() != tbl::TDataSetState::dsBrowse)
            table_.CancelEdit();
    });
    QDialog::done(result);
}

} // namespace shell
