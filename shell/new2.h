// The lottery definition dialog: defines a new lottery and creates its drawing file set, or
// edits the definition of the open one.
#ifndef SORTILAN_SHELL_NEW2_H
#define SORTILAN_SHELL_NEW2_H

#include "shell/LotteryInfo.h"

#include <QDialog>
#include <array>
#include <cstdint>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace shell {

class TMainForm;

// The dialog's mode: 1 defines a new lottery, 0 edits the open one.
extern std::uint8_t NewFileMode;

// The question before a new set replaces the files of an older one.
inline constexpr char ReplaceSetQuestion[] =
    "A file already exists for this lottery. If you continue, all data in the file will be "
    "erased. Do you wish to continue?";
inline constexpr char SetCreatedMessage[] =
    "A new Lotto file has been created. Use the Drawings command in the Edit menu to enter the "
    "previous drawings.";
// Refusal of a definition for which no file name can be formed.
inline constexpr char NoStemMessage[] =
    "No drawing file name can be formed for this lottery. Check the game type, the country, "
    "the state and the numbers drawn.";

class TNewForm : public QDialog {
    Q_OBJECT
public:
    explicit TNewForm(TMainForm& main, QWidget* parent = nullptr);

    // Puts every field of a definition into its control (edit mode) and turns off the seven
    // controls that fix the table's layout.
    void LoadDefinition(const TLotteryInfo& info);
    // The definition the controls hold, strings cut to their widths.
    TLotteryInfo TakeOver() const;

    QTabWidget* Notebook;
    QComboBox* GameType;
    QLineEdit* Description;
    QComboBox* Country;
    QComboBox* State;
    QSpinBox* NumbersDrawn;
    QSpinBox* BonusNumbers;
    QSpinBox* HighestNumber;
    QSpinBox* LowestNumber;
    std::array<QCheckBox*, 7> DrawDays{}; // Sunday .. Saturday
    QCheckBox* Sunday;
    QCheckBox* Monday;
    QCheckBox* Tuesday;
    QCheckBox* Wednesday;
    QCheckBox* Thursday;
    QCheckBox* Friday;
    QCheckBox* Saturday;
    QGroupBox* BetSlipInfo;
    QSpinBox* TicketsPerSlip;
    QSpinBox* RowsPerTicket;
    QSpinBox* ColumnsPerTicket;
    QCheckBox* HorizontalTickets;
    std::array<QCheckBox*, 7> Matches{}; // ZeroMatches .. SixMatches
    QCheckBox* ZeroMatches;
    QCheckBox* OneMatch;
    QCheckBox* TwoMatches;
    QCheckBox* ThreeMatches;
    QCheckBox* FourMatches;
    QCheckBox* FiveMatches;
    QCheckBox* SixMatches;
    QCheckBox* AllowDuplicates;
    QSpinBox* HighestBonus;
    QLineEdit* CommissionName;
    QLineEdit* CommissionAddress;
    QLineEdit* CommissionCity;
    QLineEdit* CommissionState;
    QLineEdit* CommissionZipCode;
    QLineEdit* CommissionPhone;
    QLineEdit* CommissionFax;
    QLineEdit* CommissionEmail;
    QLineEdit* CommissionWWW;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;

public slots:
    void FormActivate();
    // The user picked a game type or a state (not run when the program selects one).
    void GameTypeChange(int index);
    void StateChange(int index);
    void OKBtnClick();
    void CancelBtnClick();
    void HelpBtnClick();

private:
    void BuildGamePage(QWidget* page);
    void BuildMorePage(QWidget* page);
    void BuildBonusPage(QWidget* page);
    void BuildCommissionPage(QWidget* page);
    void FillCommission(const char* name, const char* address, const char* city, const char* state,
                        const char* zip, const char* phone);
    void EmptyCommission();

    TMainForm& main_;
};

} // namespace shell

#endif
