/*
 * Runs the drawing search in three steps. First a range dialog, then a dialog of number boxes with
 * a minimum hit count, then a walk over the drawings of the range. The walk lists the date and the
 * matched numbers of each drawing with enough hits. Box texts become entries by trimming, cutting
 * to SearchEntryWidth, upper-casing and zero-filling to the P1 field width, while field values are
 * cut and compared as table bytes. SearchDrawingLines also records which positions it actually
 * read, so the results label can show the narrowed range. Results go to the shared SrchListForm.
 */
#include "shell/Search.h"

#include "kit/Conversions.h"
#include "kit/Dialogs.h"
#include "kit/Help.h"
#include "shell/DrawingFiles.h"
#include "shell/Drawings.h"
#include "shell/Guarded.h"
#include "shell/HelpContext.h"
#include "shell/Main.h"
#include "shell/Options.h"
#include "shell/Srchlst.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>
#include <vector>

namespace shell {

namespace {

constexpr int kSearchHelpTopic = 132;

} // namespace

// Empty or blank boxes are dropped and duplicates are kept: boxes "7", " 7" and "" give two equal
// entries, each ZeroFilled to fieldWidth.
QStringList SearchEntries(const QStringList& boxTexts, int fieldWidth) {
    QStringList entries;
    for (const QString& text : boxTexts) {
        const QString entry = text.trimmed().left(SearchEntryWidth).toUpper();
        if (!entry.isEmpty())
            entries.append(ZeroFilled(entry, fieldWidth));
    }
    return entries;
}

namespace {

// The compared value of a field as UTF-8: its first three characters (bytes of the table's
// one-byte code page), the first blank removed.
std::string FieldValueBytes(const std::string& fieldText) {
    // Only the first SearchEntryWidth bytes are kept, and only the first space among them is
    // erased, so a value with two spaces keeps one.
    std::string value = fieldText.substr(0, SearchEntryWidth);
    const std::size_t blank = value.find(' ');
    if (blank != std::string::npos)
        value.erase(blank, 1);
    return value;
}

} // namespace

// The bytes are read as UTF-8, matching how SearchDrawingLines turns entries into bytes with
// toStdString before comparing.
QString SearchFieldValue(const std::string& fieldText) {
    return QString::fromStdString(FieldValueBytes(fieldText));
}

// Each entry is followed by a space, so the label ends in one.
QString SearchNumbersLabel(const QStringList& entries) {
    QString label = QStringLiteral("Search Numbers: ");
    for (const QString& entry : entries)
        label += entry + QLatin1Char(' ');
    return label;
}

QString SearchDrawingsLabel(const QString& fromText, const QString& toText) {
    return QStringLiteral("Drawings: ") + fromText + QStringLiteral(" to ") + toText;
}

// Positions are 1-based in table order from the top, and a From below 1 starts at the first
// drawing. First and Last record the first and last positions examined, hit or not; both stay 0
// when nothing was read.
TSearchWalk SearchDrawingLines(tbl::TEngine& engine, int positions, const QStringList& entries,
                               int minimumHits, int from, int to) {
    TSearchWalk walk;
    if (from > to)
        return walk;
    // One number field per position, from 1 to positions.
    std::vector<std::string> fields;
    for (int p = 1; p <= positions; ++p)
        fields.push_back(NumberFieldName(p));
    // Each distinct entry with how often it was typed: a value equal to it counts, and stands
    // in the hit text, that many times.
    std::vector<std::pair<std::string, int>> wanted;
    for (const QString& entry : entries) {
        const std::string bytes = entry.toStdString();
        auto found = std::find_if(wanted.begin(), wanted.end(),
                                  [&](const auto& item) { return item.first == bytes; });
        if (found == wanted.end())
            wanted.emplace_back(bytes, 1);
        else
            ++found->second;
    }
    // The engine and this table are walked together: the engine positions and reads fields, and
    // the table advances and reports the end.
    tbl::TTable& table = *engine.Table();

    engine.GoTop();
    int position = 1;
    // A From past the last drawing leaves the walk on the last one, examined when To reaches it.
    if (from > 1)
        position += engine.Skip(from - 1);
    std::string hitText;
    // Every drawing from there up to To; the end flag a Skip past the last drawing raised does
    // not hide the drawing the walk stands on.
    for (bool current = table.RecNo() != 0; current && position <= to; ++position) {
        int hits = 0;
        hitText.clear();
        for (const std::string& field : fields) {
            const std::string value = FieldValueBytes(engine.FieldText(field));
            for (const auto& [entry, times] : wanted) {
                if (entry != value)
                    continue;
                // An entry typed twice that matches a value once adds 2 hits and writes the value
                // twice into the hit text.
                hits += times;
                for (int k = 0; k < times; ++k)
                    hitText.append(value).push_back(' ');
            }
        }
        // The hits > 0 test keeps a minimum of 0 or less from listing drawings with no match.
        if (hits >= minimumHits && hits > 0)
            walk.Lines.append(
                QString::fromStdString(engine.FieldDateText(DateFieldName) + "  " + hitText));
        // Positions start at 1, so 0 marks First as not yet set.
        if (walk.First == 0)
            walk.First = position;
        walk.Last = position;
        table.NextRecord();
        // Reaching the end of the table stops the loop even if To lies further on.
        current = !table.Eof();
    }
    return walk;
}

// Reports only the first problem found, in the order checked; a range inside the table gives an
// empty string. Each text describes what SearchDrawingLines does with the same numbers.
QString SearchWarning(const QStringList& entries, int from, int to, int totalDrawings) {
    if (entries.isEmpty())
        return QStringLiteral("No numbers were typed to search for, so no drawing is listed.");
    // An empty drawing file shows its empty list without a word.
    if (totalDrawings == 0)
        return {};
    // This test comes before From > To, so From 0 with To -1 reports the low From.
    if (from < 1)
        return QStringLiteral("From %1 is below the first drawing; the search starts at drawing 1.")
            .arg(from);
    if (from > to)
        return QStringLiteral("From %1 is after To %2, so no drawing lies in the range.")
            .arg(from)
            .arg(to);
    if (from > totalDrawings)
        return QStringLiteral("From %1 is past the last drawing, %2; the search looks at drawing "
                              "%2 only.")
            .arg(from)
            .arg(totalDrawings);
    if (to > totalDrawings)
        return QStringLiteral("To %1 is past the last drawing; the search ends at drawing %2.")
            .arg(to)
            .arg(totalDrawings);
    return {};
}

TSearchResult DrawingSearch(tbl::TEngine& engine, const TLotteryInfo& info,
                            const QStringList& boxTexts, int minimumHits, bool includeBonus,
                            const QString& fromText, const QString& toText) {
    const int from = kit::TextToInteger(fromText);
    const int to = kit::TextToInteger(toText);
    // The entry width follows the table's P1 field, so every number field is compared at that
    // width.
    const QStringList entries = SearchEntries(boxTexts, engine.FieldWidth("P1"));
    TSearchResult result;
    result.NumbersLabel = SearchNumbersLabel(entries);
    // Without the bonus box only the regular positions are compared; RegularCount decides how
    // many.
    const int positions = includeBonus ? info.NumbersDrawn : RegularCount(info);
    // For example, From 1 and To 999 on 120 drawings gives First 1 and Last 120, so the label
    // reads 1 to 120. An empty walk keeps the typed texts.
    TSearchWalk walk = SearchDrawingLines(engine, positions, entries, minimumHits, from, to);
    result.Lines = std::move(walk.Lines);
    // The label names the drawings the walk read, which a range beyond the table narrows.
    result.DrawingsLabel = walk.First > 0 ? SearchDrawingsLabel(QString::number(walk.First),
                                                                QString::number(walk.Last))
                                          : SearchDrawingsLabel(fromText, toText);
    return result;
}

// fieldWidth is the P1 width; it decides when a full box moves focus on and how a box is
// zero-filled when left.
TSearchForm::TSearchForm(int fieldWidth, QWidget* parent)
    : QDialog(parent), fieldWidth_(fieldWidth) {
    setObjectName(QStringLiteral("SearchForm"));
    setWindowTitle(QStringLiteral("Search Drawings"));

    GroupBox1 = new QGroupBox(QStringLiteral("Numbers to Use in Search"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    SetHelpContext(GroupBox1, 252);
    auto* boxes = new QGridLayout(GroupBox1);
    // Box width is the font's advance for a sample text plus 12 pixels of margin.
    const int boxWidth = fontMetrics().horizontalAdvance(QStringLiteral("10CW")) + 12;
    for (int k = 1; k <= SearchBoxCount; ++k) {
        auto* edit = new QLineEdit(GroupBox1);
        edit->setObjectName(QStringLiteral("s%1").arg(k));
        edit->setMaxLength(SearchEntryWidth);
        edit->setAlignment(Qt::AlignCenter);
        edit->setMinimumWidth(boxWidth);
        SetHelpContext(edit, 252);
        boxes->addWidget(edit, (k - 1) / SearchBoxesPerRow, (k - 1) % SearchBoxesPerRow);
    }

    Label1 = new QLabel(QStringLiteral("Minimum number of hits per ticket:"), this);
    SpinEdit1 = new QSpinBox(this);
    SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    // The minimum hit count runs from 1 to MaxNumbersDrawn and starts at 3.
    SpinEdit1->setRange(1, MaxNumbersDrawn);
    SpinEdit1->setValue(3);
    SetHelpContext(SpinEdit1, 253);
    Label1->setBuddy(SpinEdit1);
    IncludeBonus = new QCheckBox(QStringLiteral("&Include Bonus Numbers in Search"), this);
    IncludeBonus->setObjectName(QStringLiteral("IncludeBonus"));
    // Hidden until RunDrawingSearch shows it for a lottery with bonus numbers.
    IncludeBonus->setVisible(false);
    SetHelpContext(IncludeBonus, 259);

    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    SetHelpContext(OKBtn, 254);
    CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    SetHelpContext(CancelBtn, 255);
    HelpBtn = new QPushButton(QStringLiteral("&Help"), this);
    HelpBtn->setObjectName(QStringLiteral("HelpBtn"));

    auto* minimum = new QHBoxLayout;
    minimum->addWidget(Label1);
    minimum->addWidget(SpinEdit1);
    minimum->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    buttons->addWidget(HelpBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1);
    layout->addLayout(minimum);
    layout->addWidget(IncludeBonus);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetMinimumSize);

    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QPushButton::clicked, this, &TSearchForm::HelpBtnClick);
    SetHelpContext(this, kSearchHelpTopic);
    InstallContextHelp(this);
    // FormCreate finds the boxes by their object names, so it must run after the loop above has
    // created and named them.
    FormCreate();
}

void TSearchForm::FormCreate() {
    for (int k = 1; k <= SearchBoxCount; ++k) {
        QLineEdit* edit = GroupBox1->findChild<QLineEdit*>(QStringLiteral("s%1").arg(k));
        // SearchEdits is indexed from 1, matching the box names.
        SearchEdits[k] = edit;
        edit->installEventFilter(this);
        // textEdited fires only on user edits, not on setText, so the upper-casing in
        // SearchEditChange does not call itself again.
        connect(edit, &QLineEdit::textEdited, this, [this, k] { SearchEditChange(k); });
    }
}

QStringList TSearchForm::BoxTexts() const {
    QStringList texts;
    for (int k = 1; k <= SearchBoxCount; ++k)
        texts.append(SearchEdits[k]->text());
    return texts;
}

void TSearchForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Focus goes to the first box once the base show is done.
    FormActivate();
}

void TSearchForm::FormActivate() {
    SearchEdits[1]->setFocus();
}

void TSearchForm::HelpBtnClick() {
    kit::ShowHelp(kSearchHelpTopic);
}

void TSearchForm::SearchEditChange(int k) {
    QLineEdit* edit = SearchEdits[k];
    const QString upper = edit->text().toUpper();
    if (upper != edit->text()) {
        // The cursor is saved and restored because setText moves it to the end.
        const int cursor = edit->cursorPosition();
        edit->setText(upper);
        edit->setCursorPosition(cursor);
    }
    // A box filled to the field width moves focus on; the last box passes it to the hit-count spin
    // box.
    if (edit->text().size() == fieldWidth_) {
        QWidget* next = k < SearchBoxCount ? static_cast<QWidget*>(SearchEdits[k + 1]) : SpinEdit1;
        next->setFocus();
    }
}

// On losing focus a box is zero-filled to the field width; setText is skipped when nothing
// changes.
void TSearchForm::SearchEditExit(int k) {
    QLineEdit* edit = SearchEdits[k];
    const QString filled = ZeroFilled(edit->text(), fieldWidth_);
    if (filled != edit->text())
        edit->setText(filled);
}

bool TSearchForm::eventFilter(QObject* watched, QEvent* event) {
    // Only FocusOut of the number boxes is handled, and the event still goes on to the base
    // filter.
    if (event->type() == QEvent::FocusOut) {
        for (int k = 1; k <= SearchBoxCount; ++k)
            if (watched == SearchEdits[k])
                SearchEditExit(k);
    }
    return QDialog::eventFilter(watched, event);
}

namespace {

// Creates the shared range dialog if needed and re-points it at the main table, with its caption
// and help contexts set again, since other callers may have changed them.
void RunDrawingSearch(TMainForm& main) {
    if (PrintOptions == nullptr)
        PrintOptions = new TPrintOptions(&main);
    PrintOptions->Engine = &main.Engine1;
    PrintOptions->PrintRangeForSearch = true;
    PrintOptions->setWindowTitle(QStringLiteral("Search Drawings Options"));
    PrintOptions->SetHelpContexts(220, 221, 222, 223, 224, 225);
    // Cancel in either dialog ends the command with nothing shown.
    if (PrintOptions->Execute() != QDialog::Accepted)
        return;
    const QString fromText = PrintOptions->FromText->text();
    const QString toText = PrintOptions->ToText->text();
    // Checked before the search dialog, so that a mistyped range costs no typing.
    const int from = kit::TextToInteger(fromText);
    const int to = kit::TextToInteger(toText);

    // The P1 width serves every box and every entry.
    const int fieldWidth = main.Engine1.FieldWidth("P1");
    TSearchForm form(fieldWidth, &main);
    // The bonus box shows only for lotteries with bonus numbers, and it always starts unticked.
    form.IncludeBonus->setVisible(LotteryInfo.BonusNumbers > 0);
    form.IncludeBonus->setChecked(false);
    if (kit::ExecModal(form) != QDialog::Accepted)
        return;

    const QStringList boxTexts = form.BoxTexts();
    // The warning is only shown and does not stop the search, since SearchDrawingLines copes with
    // the same cases itself.
    const QString warning =
        SearchWarning(SearchEntries(boxTexts, fieldWidth), from, to, main.Engine1.Count());
    if (!warning.isEmpty())
        kit::ShowMessage(warning);

    TSearchResult result;
    {
        // TBusyCursor is scoped to this block, so it covers only the search itself.
        TBusyCursor busy;
        result = DrawingSearch(main.Engine1, LotteryInfo, boxTexts, form.SpinEdit1->value(),
                               form.IncludeBonus->isChecked(), fromText, toText);
    }
    // The results form is created once and reused on later searches.
    if (SrchListForm == nullptr)
        SrchListForm = new TSrchListForm(&main);
    SrchListForm->ShowSearch(result.NumbersLabel, result.DrawingsLabel, result.Lines,
                             LotteryInfo.Description, LotteryInfo.NumbersDrawn);
    kit::ExecModal(*SrchListForm);
}

} // namespace

void SearchDrawingsCommand(TMainForm& main) {
    Guarded([&] { RunDrawingSearch(main); });
}

} // namespace shell
