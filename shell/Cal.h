// The calendar dialog: the user picks a date by month, year and day. The drawing editor and
// the winnings editor create it for one use, preset it, show it modally and read it back.
#ifndef SORTILAN_SHELL_CAL_H
#define SORTILAN_SHELL_CAL_H

#include <QDialog>
#include <QString>
#include <cstdint>

class QCalendarWidget;
class QLabel;
class QPushButton;
class QToolButton;

class QLineEdit;

namespace shell {

// A calendar date split into its parts.
struct TCalendarDate {
    int Year = 0;
    int Month = 0;
    int Day = 0;
    bool operator==(const TCalendarDate&) const = default;
};

// The calendar parts of a julian day number; raises kit::EConvertError for the blank date and
// for day numbers that are no date.
TCalendarDate DecodeCalendarDate(std::int32_t julian);
// The julian day number of year, month and day; raises kit::EConvertError when they are no
// calendar date.
std::int32_t EncodeCalendarDate(int year, int month, int day);

// "January" .. "December" for months 1 to 12; empty otherwise.
QString MonthName(int month);
int DaysInMonth(int year, int month);

// The date `months` months on (back when negative): the year changes when the month wraps
// past December or January, and the day is clamped to the length of the month reached.
TCalendarDate StepMonths(TCalendarDate date, int months);
// The date `years` years on, same month, the day clamped (29 February to 28 February).
TCalendarDate StepYears(TCalendarDate date, int years);

// An up/down button pair.
class TSpinButton : public QWidget {
    Q_OBJECT
public:
    explicit TSpinButton(QWidget* parent = nullptr);
    QToolButton* UpButton;
    QToolButton* DownButton;
};

class TCalendarForm : public QDialog {
    Q_OBJECT
public:
    explicit TCalendarForm(QWidget* parent = nullptr);

    // The date of Calendar1. Setting one part keeps the others; a day the month lacks is
    // clamped to the month's last day, so every preset and every step gives a real date.
    int Year() const;
    int Month() const;
    int Day() const;
    void SetYear(int year);
    void SetMonth(int month);
    void SetDay(int day);
    TCalendarDate Date() const;
    // Sets the whole date at once (clamped the same way).
    void SetDate(TCalendarDate date);

    QCalendarWidget* Calendar1;
    QLabel* MonthLabel;
    QLabel* YearLabel;
    TSpinButton* SpinButton1; // month back and forward
    TSpinButton* SpinButton2; // year back and forward
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;

public slots:
    void FormActivate();
    void SpinButton1DownClick();
    void SpinButton1UpClick();
    void SpinButton2DownClick();
    void SpinButton2UpClick();
    void HelpBtnClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ShowDate(TCalendarDate date);
};

// The calendar button beside a date box: the calendar opens on the box's date (or today when
// the box holds none) and the day chosen goes into the box. True when the box's text changed.
bool PickDateWithCalendar(QWidget* parent, QLineEdit& dateBox);

} // namespace shell

#endif
