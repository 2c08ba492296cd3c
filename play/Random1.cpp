/*
 * The random-numbers play window adds only the result page to the frame's method and wheel pages.
 * Next on page 0 either draws own tickets straight to the result page or moves to the wheel list.
 * Next on page 1 draws random numbers for the selected wheel and applies it. Previous returns from
 * the result page to the page that produced it, as the method radio says. A draw or wheel error is
 * shown and leaves the window on its current page.
 */
#include "play/Random1.h"

#include "kit/BusyCursor.h"
#include "kit/Dialogs.h"
#include "play/RandomSource.h"
#include "play/RandomTickets.h"
#include "play/core/PlayFiles.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>

namespace play {

TRandomForm1::TRandomForm1(const shell::TLotteryInfo& info, QWidget* parent)
    : TPlayForm(TKind::Random, info, parent) {
    setObjectName(QStringLiteral("RandomForm1"));
    setWindowTitle(QStringLiteral("Play Random Numbers"));
    // The added page follows the frame's pages 0 and 1, which is why the result page is set to 2.
    BuildResultPage(AddPage(QStringLiteral("Tickets")));
    SetResultPage(2);
    SetHelpContexts({325, 326, 327, 328, 329, 330, 331, 332, 333, 334, HelpTopic});
    resize(sizeHint().expandedTo(QSize(560, 420)));
}

void TRandomForm1::showEvent(QShowEvent* event) {
    TPlayForm::showEvent(event);
    // shown_ makes the focus step run on the first show only, not again each time the window
    // reappears.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TRandomForm1::FormShow() {
    NumberOfTickets->setFocus();
}

void TRandomForm1::NextBtnClick() {
    if (CurrentPage() == 0) {
        if (Tickets->ItemIndex() == 1) {
            ShowPage(1);
            PreviousBtn->setEnabled(true);
            // Next on the wheel page is enabled only when at least one wheel is listed.
            NextBtn->setEnabled(WheelList->count() > 0 && !FileListBox1.isEmpty());
            return;
        }
        MakeOwnTickets();
    } else if (CurrentPage() == 1) {
        MakeWheelTickets();
    }
}

void TRandomForm1::PreviousBtnClick() {
    const int page = CurrentPage();
    if (page == 1) {
        ShowPage(0);
        PreviousBtn->setEnabled(false);
        NextBtn->setEnabled(true);
    } else if (page == ResultPage()) {
        if (Tickets->ItemIndex() == 1) {
            ShowPage(1);
        } else {
            ShowPage(0);
            // Page 0 has no page before it, so Previous is disabled there; going back to the wheel
            // page leaves it enabled.
            PreviousBtn->setEnabled(false);
            NumberOfTickets->setFocus();
        }
        NextBtn->setEnabled(true);
    }
}

void TRandomForm1::MakeOwnTickets() {
    const QString refusal = OwnTicketsRefusal(Lottery());
    if (!refusal.isEmpty()) {
        kit::ShowMessage(refusal);
        return;
    }
    const int count = NumberOfTickets->value();
    TTicketStore tickets(PlayLayout(Lottery(), OwnTicketSize(Lottery())));
    try {
        const kit::TBusyCursor busy;
        SeedRandomFromClock();
        tickets.Reserve(static_cast<std::size_t>(count));
        std::string row;
        // Tickets are numbered from 1, and `row` is reused as the buffer each draw fills.
        for (int i = 1; i <= count; ++i) {
            DrawOwnTicketInto(Lottery(), row);
            tickets.Append(static_cast<std::uint32_t>(i), row);
        }
    } catch (const EDrawError& error) {
        kit::ShowMessage(error.Message());
        return;
    }
    HideWheelLabels();
    // K is what a save writes as numbers per ticket.
    K = OwnTicketSize(Lottery());
    TicketModel.SetStore(std::move(tickets));
    PreviousBtn->setEnabled(true);
    NextBtn->setEnabled(false);
    ShowPage(ResultPage());
}

void TRandomForm1::MakeWheelTickets() {
    TWheel wheel;
    // ReadSelectedWheel has already shown why the wheel cannot be used.
    if (!ReadSelectedWheel(wheel, kMaxWheelNumbers))
        return;
    const QString refusal = WheelNumbersRefusal(Lottery(), wheel.N);
    if (!refusal.isEmpty()) {
        kit::ShowMessage(WheelList->currentItem()->text() + QStringLiteral(": ") + refusal);
        return;
    }
    try {
        SeedRandomFromClock();
        const std::vector<int> numbers = DrawWheelNumbers(Lottery(), wheel.N);
        // Quinto and California Decco numbers are shown and stored as card codes, not as two-digit
        // fields.
        const bool cards =
            Lottery().GameType == shell::gtQuinto || Lottery().GameType == shell::gtCaliforniaDecco;
        std::vector<std::string> chosen;
        QString played;
        for (const int number : numbers) {
            const QString text = cards ? CardCodeOfNumber(number) : QString::number(number);
            chosen.push_back(cards ? text.toStdString() : NumberField(number));
            played += text + QLatin1Char(' ');
        }
        // The bonus callback captures its own copy of the lottery info.
        const shell::TLotteryInfo info = Lottery();
        // Empty wheel rows give no ticket, and a bonus is drawn once for each non-empty row.
        ShowWheelTickets(wheel, played, chosen, true,
                         [info] { return DrawWheelBonus(info).toStdString(); });
    } catch (const EDrawError& error) {
        kit::ShowMessage(error.Message());
        return;
    } catch (const EPlayFileError& error) {
        kit::ShowMessage(error.Message());
        return;
    }
    // Previous is enabled only after the wheel tickets were made without error.
    PreviousBtn->setEnabled(true);
}

void RunRandomNumbers(QWidget* owner, const shell::TLotteryInfo& info) {
    TRandomForm1 form(info, owner);
    // The wheel list is filled before the modal run starts.
    form.FormActivate();
    kit::ExecModal(form);
}

} // namespace play
