// The calendar dialog: its date arithmetic and the dialog driven through its buttons.
#include "shell/Cal.h"
#include "kit/Conversions.h"
#include "xbase/XbDate.h"

#include <QCalendarWidget>
#include <QDate>
#include <QLabel>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace shell;

namespace {

// Stepping from by steps months must give to.
struct StepCase {
    TCalendarDate from;
    int steps;
    TCalendarDate to;
};

// The day is clamped to the length of the target month: Jan 31 + 1 gives Feb 28 in 2003 and Feb 29
// in 2004. Dec 31, 2003 + 2 wraps the year and clamps to Feb 29, 2004. Jan 2003 - 13 gives Dec
// 2001.
TEST(CalendarDates, MonthStepsWrapTheYearAndClampTheDay) {
    const StepCase cases[] = {
        {{2001, 1, 15}, -1, {2000, 12, 15}},  {{2001, 12, 15}, 1, {2002, 1, 15}},
        {{2003, 1, 31}, 1, {2003, 2, 28}},    {{2004, 1, 31}, 1, {2004, 2, 29}},
        {{2003, 3, 31}, -1, {2003, 2, 28}},   {{2003, 5, 31}, 1, {2003, 6, 30}},
        {{2003, 7, 31}, 1, {2003, 8, 31}},    {{2003, 12, 31}, 2, {2004, 2, 29}},
        {{2003, 1, 10}, -13, {2001, 12, 10}}, {{2003, 1, 10}, 24, {2005, 1, 10}},
    };
    for (const StepCase& c : cases)
        EXPECT_EQ(StepMonths(c.from, c.steps), c.to)
            << c.from.Year << "-" << c.from.Month << "-" << c.from.Day << " by " << c.steps;
}

TEST(CalendarDates, YearStepsKeepTheMonthAndClampTheLeapDay) {
    // Only the leap day can need clamping: Feb 29 + 1 year gives Feb 28, while + 4 lands in a leap
    // year again.
    EXPECT_EQ(StepYears({2004, 2, 29}, 1), (TCalendarDate{2005, 2, 28}));
    EXPECT_EQ(StepYears({2004, 2, 29}, 4), (TCalendarDate{2008, 2, 29}));
    EXPECT_EQ(StepYears({2001, 7, 4}, -1), (TCalendarDate{2000, 7, 4}));
}

TEST(CalendarDates, MonthNamesAndLengths) {
    EXPECT_EQ(MonthName(1), "January");
    EXPECT_EQ(MonthName(9), "September");
    EXPECT_EQ(MonthName(12), "December");
    // Month numbers outside 1..12 give an empty name, not an error.
    EXPECT_EQ(MonthName(0), "");
    EXPECT_EQ(MonthName(13), "");
    EXPECT_EQ(DaysInMonth(2003, 2), 28);
    EXPECT_EQ(DaysInMonth(2000, 2), 29);
    // 1900 is divisible by 100 but not by 400, so it is not a leap year; 2000 is.
    EXPECT_EQ(DaysInMonth(1900, 2), 28);
    EXPECT_EQ(DaysInMonth(2003, 4), 30);
    EXPECT_EQ(DaysInMonth(2003, 12), 31);
}

TEST(CalendarDates, EncodeAndDecodeRoundTripAndRefuseNoDates) {
    // Dates are encoded as day numbers from xb::JulianDay, which Decode turns back into year,
    // month and day.
    const std::int32_t day = xb::JulianDay(2003, 2, 5);
    EXPECT_EQ(DecodeCalendarDate(day), (TCalendarDate{2003, 2, 5}));
    EXPECT_EQ(EncodeCalendarDate(2003, 2, 5), day);
    // Feb 30 cannot be encoded, and the blank date cannot be decoded; both throw
    // kit::EConvertError.
    EXPECT_THROW(EncodeCalendarDate(2003, 2, 30), kit::EConvertError);
    EXPECT_THROW(DecodeCalendarDate(xb::kBlankDate), kit::EConvertError);
}

TEST(CalendarForm, StartsOnTodayWeeksFromSunday) {
    TCalendarForm form;
    const QDate today = QDate::currentDate();
    EXPECT_EQ(form.windowTitle(), "Calendar");
    EXPECT_EQ(form.Date(), (TCalendarDate{today.year(), today.month(), today.day()}));
    // Weeks start on Sunday, and the month and year labels follow the shown date.
    EXPECT_EQ(form.Calendar1->firstDayOfWeek(), Qt::Sunday);
    EXPECT_EQ(form.MonthLabel->text(), MonthName(today.month()));
    EXPECT_EQ(form.YearLabel->text(), QString::number(today.year()));
}

TEST(CalendarForm, MonthButtonsWrapTheYear) {
    TCalendarForm form;
    form.SetDate({2001, 1, 15});
    // SpinButton1 steps by months. Its down button from January wraps to December of the year
    // before, and the labels and the calendar widget follow.
    form.SpinButton1->DownButton->click();
    EXPECT_EQ(form.Date(), (TCalendarDate{2000, 12, 15}));
    EXPECT_EQ(form.MonthLabel->text(), "December");
    EXPECT_EQ(form.YearLabel->text(), "2000");
    EXPECT_EQ(form.Calendar1->monthShown(), 12);
    EXPECT_EQ(form.Calendar1->yearShown(), 2000);

    form.SetDate({2001, 12, 15});
    form.SpinButton1->UpButton->click();
    EXPECT_EQ(form.Date(), (TCalendarDate{2002, 1, 15}));
    EXPECT_EQ(form.MonthLabel->text(), "January");
    EXPECT_EQ(form.YearLabel->text(), "2002");
}

TEST(CalendarForm, YearButtonsKeepTheMonth) {
    TCalendarForm form;
    form.SetDate({2001, 7, 4});
    // SpinButton2 steps by years and leaves the month and day alone.
    form.SpinButton2->UpButton->click();
    EXPECT_EQ(form.Date(), (TCalendarDate{2002, 7, 4}));
    EXPECT_EQ(form.MonthLabel->text(), "July");
    EXPECT_EQ(form.YearLabel->text(), "2002");
    form.SpinButton2->DownButton->click();
    form.SpinButton2->DownButton->click();
    EXPECT_EQ(form.Date(), (TCalendarDate{2000, 7, 4}));
    EXPECT_EQ(form.YearLabel->text(), "2000");
}

TEST(CalendarForm, APresetOnThe31stStepsToShorterMonthsWithoutError) {
    TCalendarForm form;
    form.SetDate({2003, 1, 31});
    // From Jan 31 the up button clamps to Feb 28 instead of producing an invalid date.
    form.SpinButton1->UpButton->click();
    EXPECT_EQ(form.Date(), (TCalendarDate{2003, 2, 28}));
    EXPECT_EQ(form.MonthLabel->text(), "February");

    form.SetDate({2004, 2, 29});
    form.SpinButton2->UpButton->click();
    EXPECT_EQ(form.Date(), (TCalendarDate{2005, 2, 28}));
}

TEST(CalendarForm, PresettingPartByPartFromThe31stGivesTheDateAsked) {
    // The calendar shows the 31st; the caller sets year, month and day one after the other.
    TCalendarForm form;
    form.SetDate({2003, 3, 31});
    // After SetMonth(4) the 31st cannot stand in April; SetDay(15) must still give exactly April
    // 15.
    form.SetYear(2003);
    form.SetMonth(4);
    form.SetDay(15);
    EXPECT_EQ(form.Date(), (TCalendarDate{2003, 4, 15}));

    form.SetDate({2003, 1, 31});
    form.SetYear(2004);
    // From Jan 31 the month set to February of leap year 2004 clamps to the 29th, and SetDay(31)
    // then clamps to the 29th too.
    form.SetMonth(2);
    EXPECT_EQ(form.Date(), (TCalendarDate{2004, 2, 29}));
    form.SetDay(31);
    EXPECT_EQ(form.Date(), (TCalendarDate{2004, 2, 29}));
    EXPECT_EQ(form.MonthLabel->text(), "February");
    EXPECT_EQ(form.YearLabel->text(), "2004");
}

} // namespace
