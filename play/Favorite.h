// The favourite numbers window: the user types each ticket (typed tickets, page 4), or picks a
// wheel and types its n favourite numbers (page 2), which are spread over the wheel's tickets
// (page 3). Pages: 0 method, 1 wheel list, 2 favourites, 3 wheel tickets, 4 typed tickets.
#ifndef SORTILAN_PLAY_FAVORITE_H
#define SORTILAN_PLAY_FAVORITE_H

#include "play/PlayFrame.h"

#include <QStringList>

#include <array>
#include <optional>

class QLineEdit;

namespace play {

// The typed-ticket boxes of a lottery: k regular fields, then the bonus box where the game
// has one (Powerball's sixth, Keystone's seventh, Lucky Day's fourth box).
struct TTypedTicketSize {
    int K = 0;
    int Total = 0;
    bool Bonus() const { return Total > K; }
};
TTypedTicketSize TypedTicketSize(const shell::TLotteryInfo& info);
// What Label12 says about the last column of a typed ticket; empty when it stays hidden.
QString TypedTicketLabelText(const shell::TLotteryInfo& info);

// A favourite that cannot be played: the index of its box (0-based; -1 for the bonus box)
// and why.
struct TFavoriteProblem {
    int Box = 0;
    QString Message;
};
// Where favourites are typed: the n numbers a wheel spreads over its tickets (every box filled,
// n different numbers), or one typed ticket of the game (boxes may still be empty; the digit
// games may repeat a digit, Daily Millions a number in another colour pair, and the Lucky Day
// fields are a month, a day and a two-digit year).
enum class TFavoriteUse { Wheel, TypedTicket };
// Checks favourites before they are used: whole numbers within the lottery's range (card codes
// for the card games), no repeats where the game has none, and the bonus within its range (a
// card rank 10, J, Q, K, A for the Tri-State card game) when `bonus` is given. A repeat is
// reported against the later box, or against `judged` (the box just left) when it is one of
// the two.
std::optional<TFavoriteProblem> CheckFavorites(const shell::TLotteryInfo& info,
                                               const QStringList& favorites,
                                               const std::optional<QString>& bonus,
                                               TFavoriteUse use = TFavoriteUse::Wheel,
                                               int judged = -1);
// The ticket field of a favourite (two digits, or a card code of three characters).
std::string FavoriteField(const shell::TLotteryInfo& info, const QString& text);
// The bonus field of a favourite bonus: upper case, a leading "0" before one character.
QString FavoriteBonusField(const QString& text);

class TFavForm : public TPlayForm {
    Q_OBJECT
public:
    static constexpr int HelpTopic = 141;
    static constexpr int MaxFavorites = 50;

    TFavForm(const shell::TLotteryInfo& info, QWidget* parent = nullptr);

    // Page 2.
    QLabel* Label9;
    std::array<QLineEdit*, MaxFavorites + 1> EditBoxes{}; // 1..50
    QLabel* Label10;
    QLineEdit* BonusText;
    // Page 4.
    QLabel* Label8;
    QListView* TicketList2;
    TTicketListModel TicketModel2;
    QLabel* Label11;
    std::vector<QLineEdit*> FavBoxes; // Fav1 .. FavN
    QLabel* Label12;
    QPushButton* SaveButton2;
    QPushButton* PrintButton2;
    kit::TReportSystem ReportSystem2;

    void NextBtnClick() override;
    void PreviousBtnClick() override;
    void FormShow();
    void TicketList2Click();
    // Leaving a box rebuilds the ticket being edited after checking its entries as the entry
    // page checks favourites; false when an entry was refused (the message is shown, the box at
    // fault has the focus and the line is unchanged). `left` is the box left (0-based), -1
    // when the entries are used without one being left (Save, Print).
    bool Fav1Exit(int left = -1);
    void SaveButton2Enter();
    void SaveButton2Click();
    void PrintButton2Click();

    // The typed ticket being edited (0-based).
    std::size_t EditedTicket() const { return edited_; }
    bool TypedTicketsUnsaved() const { return typedDirty_; }

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildEntryPage(QWidget* page);
    void BuildTypedPage(QWidget* page);
    void StartTypedTickets();
    void ShowFavoriteBoxes();
    void ApplyFavorites();
    void LoadTypedTicket(std::size_t index);
    bool ConfirmDiscardTypedTickets();

    TTypedTicketSize typed_;
    TWheel wheel_;
    std::size_t edited_ = 0;
    bool typedDirty_ = false;
    bool shown_ = false;
    bool exiting_ = false;
    bool refused_ = false; // the last exit refused a box of the edited ticket
};

void RunFavoriteNumbers(QWidget* owner, const shell::TLotteryInfo& info);

} // namespace play

#endif
