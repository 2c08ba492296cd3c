/*
 * Converts between julian day numbers and calendar dates and steps dates by months or years,
 * clamping the day to the month reached. It also runs a modal calendar dialog whose
 * QCalendarWidget selection is the only store of Year, Month and Day. Every setter and spin button
 * goes through ShowDate, which clamps the date, selects it, turns the grid to its month and
 * relabels through FormActivate. PickDateWithCalendar presets the dialog from a date box, shows it
 * and writes the chosen day back into the box.
 */
#include "shell/Cal.h"
#include "kit/Dialogs.h"
#include <QLineEdit>

#include "kit/Conversions.h"
#include "kit/Help.h"
#include "shell/HelpContext.h"
#include "xbase/XbDate.h"

#include <QCalendarWidget>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace shell {

namespace {

constexpr int kCalendarHelpTopic = 126;

// Year and month are clamped before the day, because the day's upper limit depends on both;
// 2023-02-31 becomes 2023-02-28.
TCalendarDate Clamped(TCalendarDate date) {
    date.Year = std::clamp(date.Year, xb::kMinYear, xb::kMaxYear);
    date.Month = std::clamp(date.Month, 1, 12);
    date.Day = std::clamp(date.Day, 1, DaysInMonth(date.Year, date.Month));
    return date;
}

} // namespace

TCalendarDate DecodeCalendarDate(std::int32_t julian) {
    TCalendarDate date;
    // A day number that FromJulian cannot split raises EConvertError, with the number in the
    // message.
    if (!xb::FromJulian(julian, date.Year, date.Month, date.Day))
        throw kit::EConvertError(QStringLiteral("'%1' is not a valid date").arg(julian));
    return date;
}

std::int32_t EncodeCalendarDate(int year, int month, int day) {
    if (!xb::IsValidDate(year, month, day))
        throw kit::EConvertError(QStringLiteral("'%1/%2/%3' is not a valid date")
                                     .arg(month, 2, 10, QChar(u'0'))
                                     .arg(day, 2, 10, QChar(u'0'))
                                     .arg(year, 4, 10, QChar(u'0')));
    return xb::JulianDay(year, month, day);
}

QString MonthName(int month) {
    static const char* const names[] = {"January",   "February", "March",    "April",
                                        "May",       "June",     "July",     "August",
                                        "September", "October",  "November", "December"};
    if (month < 1 || month > 12)
        return {};
    return QString::fromLatin1(names[month - 1]);
}

int DaysInMonth(int year, int month) {
    // February's 28 becomes 29 in leap years; any month outside 1 to 12 gives 0.
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && xb::IsLeapYear(year) ? 29 : days[month - 1];
}

TCalendarDate StepMonths(TCalendarDate date, int months) {
    // Counting months from year 0 turns wrapping into plain division: March 2023 gives 2023*12+2 =
    // 24278, and stepping -3 gives 24275, which is year 2022 remainder 11, so December 2022.
    const int index = date.Year * 12 + (date.Month - 1) + months;
    date.Year = index / 12;
    date.Month = index % 12 + 1;
    // The day is clamped to the month reached: 31 March stepped back one month becomes 28 or 29
    // February.
    return Clamped(date);
}

TCalendarDate StepYears(TCalendarDate date, int years) {
    // Only the year moves; Clamped then turns 29 February into 28 in a common year and pulls the
    // year back into the xb range.
    date.Year += years;
    return Clamped(date);
}

TSpinButton::TSpinButton(QWidget* parent) : QWidget(parent) {
    UpButton = new QToolButton(this);
    UpButton->setArrowType(Qt::UpArrow);
    DownButton = new QToolButton(this);
    DownButton->setArrowType(Qt::DownArrow);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(UpButton);
    layout->addWidget(DownButton);
}

TCalendarForm::TCalendarForm(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Calendar"));

    Calendar1 = new QCalendarWidget(this);
    Calendar1->setFirstDayOfWeek(Qt::Sunday);
    // The widget's own navigation is hidden because the spin buttons and labels above the grid
    // replace it.
    Calendar1->setNavigationBarVisible(false);
    Calendar1->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // The widget's range matches the xb year limits that Clamped enforces, so every clamped year
    // can be selected.
    Calendar1->setMinimumDate(QDate(xb::kMinYear, 1, 1));
    Calendar1->setMaximumDate(QDate(xb::kMaxYear, 12, 31));
    // Today is the starting date, and PickDateWithCalendar replaces it when the box holds a date.
    Calendar1->setSelectedDate(QDate::currentDate());
    SetHelpContext(Calendar1, 211);

    SpinButton1 = new TSpinButton(this);
    SetHelpContext(SpinButton1, 209);
    MonthLabel = new QLabel(this);
    MonthLabel->setMinimumWidth(90);
    YearLabel = new QLabel(this);
    SpinButton2 = new TSpinButton(this);
    SetHelpContext(SpinButton2, 210);

    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setDefault(true);
    SetHelpContext(OKBtn, 212);
    CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
    SetHelpContext(CancelBtn, 213);
    HelpBtn = new QPushButton(QStringLiteral("&Help"), this);

    auto* heading = new QHBoxLayout;
    heading->addWidget(SpinButton1);
    heading->addWidget(MonthLabel);
    heading->addStretch();
    heading->addWidget(YearLabel);
    heading->addWidget(SpinButton2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    buttons->addWidget(HelpBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(heading);
    layout->addWidget(Calendar1);
    layout->addLayout(buttons);

    connect(SpinButton1->DownButton, &QToolButton::clicked, this,
            &TCalendarForm::SpinButton1DownClick);
    connect(SpinButton1->UpButton, &QToolButton::clicked, this, &TCalendarForm::SpinButton1UpClick);
    connect(SpinButton2->DownButton, &QToolButton::clicked, this,
            &TCalendarForm::SpinButton2DownClick);
    connect(SpinButton2->UpButton, &QToolButton::clicked, this, &TCalendarForm::SpinButton2UpClick);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QPushButton::clicked, this, &TCalendarForm::HelpBtnClick);
    // A day picked in the grid may lie in the next or previous month's overflow cells.
    connect(Calendar1, &QCalendarWidget::selectionChanged, this, &TCalendarForm::FormActivate);
    SetHelpContext(this, kCalendarHelpTopic);
    InstallContextHelp(this);

    // Fills the month and year labels before the first show, even when no date is ever preset.
    FormActivate();
}

int TCalendarForm::Year() const {
    return Calendar1->selectedDate().year();
}
int TCalendarForm::Month() const {
    return Calendar1->selectedDate().month();
}
int TCalendarForm::Day() const {
    return Calendar1->selectedDate().day();
}

TCalendarDate TCalendarForm::Date() const {
    return {Year(), Month(), Day()};
}

void TCalendarForm::SetYear(int year) {
    // The other parts come from the current selection and ShowDate clamps the day, so SetMonth(2)
    // on 31 January gives the last day of February.
    TCalendarDate date = Date();
    date.Year = year;
    ShowDate(date);
}

void TCalendarForm::SetMonth(int month) {
    TCalendarDate date = Date();
    date.Month = month;
    ShowDate(date);
}

void TCalendarForm::SetDay(int day) {
    TCalendarDate date = Date();
    date.Day = day;
    ShowDate(date);
}

void TCalendarForm::SetDate(TCalendarDate date) {
    ShowDate(date);
}

void TCalendarForm::ShowDate(TCalendarDate date) {
    // Clamping first ensures the QDate built below is a real date within the widget's range.
    date = Clamped(date);
    const QDate shown(date.Year, date.Month, date.Day);
    Calendar1->setSelectedDate(shown);
    // The grid is turned to the selected month explicitly, and then the labels are refreshed,
    // because the labels follow the selection rather than the page.
    Calendar1->setCurrentPage(shown.year(), shown.month());
    FormActivate();
}

void TCalendarForm::FormActivate() {
    MonthLabel->setText(MonthName(Month()));
    YearLabel->setText(QString::number(Year()));
}

void TCalendarForm::SpinButton1DownClick() {
    ShowDate(StepMonths(Date(), -1));
}
void TCalendarForm::SpinButton1UpClick() {
    ShowDate(StepMonths(Date(), 1));
}
void TCalendarForm::SpinButton2DownClick() {
    ShowDate(StepYears(Date(), -1));
}
void TCalendarForm::SpinButton2UpClick() {
    ShowDate(StepYears(Date(), 1));
}

void TCalendarForm::HelpBtnClick() {
    kit::ShowHelp(kCalendarHelpTopic);
}

void TCalendarForm::showEvent(QShowEvent* event) {
    // Relabels from the selected date each time the dialog is shown, before the base class shows
    // it.
    FormActivate();
    QDialog::showEvent(event);
}

bool PickDateWithCalendar(QWidget* parent, QLineEdit& dateBox) {
    TCalendarForm calendar(parent);
    // When the box's text does not parse, or parses to the blank date, the calendar stays on
    // today.
    std::int32_t shown = xb::kBlankDate;
    if (xb::TextToJulian(dateBox.text().toStdString(), shown) && shown != xb::kBlankDate)
        calendar.SetDate(DecodeCalendarDate(shown));
    // Cancel or closing the dialog leaves the box untouched and returns false.
    if (kit::ExecModal(calendar) != QDialog::Accepted)
        return false;
    const QString picked =
        kit::DateToText(EncodeCalendarDate(calendar.Year(), calendar.Month(), calendar.Day()));
    // Picking the date already shown counts as no change, so the caller gets false.
    if (picked == dateBox.text())
        return false;
    dateBox.setText(picked);
    return true;
}

} // namespace shell
