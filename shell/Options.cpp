/*
 * Implements the print-range dialog: All, or a Range of positions From..To, with To filled from
 * the drawing count of the attached Engine. Each showing, through Execute or otherwise, resets to
 * All, From 1 and To the count via FormActivate, so no range carries over between uses. The single
 * instance lives in PrintOptions, which the destructor clears when that instance goes. Callers set
 * Engine, PrintRangeForSearch, the caption and the help contexts before Execute, and read FromText
 * and ToText afterwards.
 */
#include "shell/Options.h"

#include "engine/TblEngine.h"
#include "kit/Dialogs.h"
#include "kit/Help.h"
#include "shell/HelpContext.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace shell {

// Null until first needed; RunDrawingSearch creates the dialog on demand while this is still null.
TPrintOptions* PrintOptions = nullptr;

namespace {

// Help topics for the drawing search and the drawing list, chosen by PrintRangeForSearch.
constexpr int kSearchHelpTopic = 133;
constexpr int kDrawingListHelpTopic = 146;

} // namespace

// Starts with All checked and the range boxes disabled; To stays empty until FormActivate fills
// it.
TPrintOptions::TPrintOptions(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Print Options"));

    DrawingsGroup = new QGroupBox(QStringLiteral("Drawings"), this);
    AllButton = new QRadioButton(QStringLiteral("All"), DrawingsGroup);
    RangeButton = new QRadioButton(QStringLiteral("Range"), DrawingsGroup);
    AllButton->setChecked(true);
    FromText = new QLineEdit(QStringLiteral("1"), DrawingsGroup);
    ToText = new QLineEdit(DrawingsGroup);
    FromText->setEnabled(false);
    ToText->setEnabled(false);
    auto* fromLabel = new QLabel(QStringLiteral("From:"), DrawingsGroup);
    fromLabel->setBuddy(FromText);
    auto* toLabel = new QLabel(QStringLiteral("To:"), DrawingsGroup);
    toLabel->setBuddy(ToText);

    auto* group = new QGridLayout(DrawingsGroup);
    group->addWidget(AllButton, 0, 0);
    group->addWidget(RangeButton, 1, 0);
    group->addWidget(fromLabel, 1, 1);
    group->addWidget(FromText, 1, 2);
    group->addWidget(toLabel, 1, 3);
    group->addWidget(ToText, 1, 4);

    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
    HelpBtn = new QPushButton(QStringLiteral("&Help"), this);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    buttons->addWidget(HelpBtn);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(DrawingsGroup);
    layout->addLayout(buttons);

    connect(AllButton, &QRadioButton::clicked, this, &TPrintOptions::AllButtonClick);
    connect(RangeButton, &QRadioButton::clicked, this, &TPrintOptions::RangeButtonClick);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QPushButton::clicked, this, &TPrintOptions::HelpBtnClick);
    InstallContextHelp(this);
}

// Clears the global only while it still points here, so destroying another instance leaves it
// alone.
TPrintOptions::~TPrintOptions() {
    if (PrintOptions == this)
        PrintOptions = nullptr;
}

// Gives 0 with no engine, no table or an inactive table, so To then shows 0.
int TPrintOptions::DrawingCount() const {
    if (Engine == nullptr || Engine->Table() == nullptr || !Engine->Table()->Active())
        return 0;
    return Engine->Count();
}

// The help topic is set before showing, so context help on the dialog itself matches the caller.
// FormActivate runs here and again from showEvent, and both give the same start state.
int TPrintOptions::Execute() {
    SetHelpContext(this, PrintRangeForSearch ? kSearchHelpTopic : kDrawingListHelpTopic);
    FormActivate();
    return kit::ExecModal(*this);
}

void TPrintOptions::showEvent(QShowEvent* event) {
    FormActivate();
    QDialog::showEvent(event);
}

void TPrintOptions::SetHelpContexts(int all, int range, int from, int to, int ok, int cancel) {
    SetHelpContext(AllButton, all);
    SetHelpContext(RangeButton, range);
    SetHelpContext(FromText, from);
    SetHelpContext(ToText, to);
    SetHelpContext(OKBtn, ok);
    SetHelpContext(CancelBtn, cancel);
}

void TPrintOptions::FormActivate() {
    FromText->setText(QStringLiteral("1"));
    ToText->setText(QString::number(DrawingCount()));
    AllButton->setChecked(true);
    AllButtonClick();
}

// Also reached from FormActivate with All just checked, so it refreshes To with the current
// drawing count each time.
void TPrintOptions::AllButtonClick() {
    if (AllButton->isChecked()) {
        ToText->setText(QString::number(DrawingCount()));
        FromText->setText(QStringLiteral("1"));
        FromText->setEnabled(false);
        ToText->setEnabled(false);
    } else {
        FromText->setEnabled(true);
        ToText->setEnabled(true);
    }
}

// Enables the boxes exactly when Range is checked and keeps whatever texts they already hold.
void TPrintOptions::RangeButtonClick() {
    const bool range = RangeButton->isChecked();
    FromText->setEnabled(range);
    ToText->setEnabled(range);
}

void TPrintOptions::HelpBtnClick() {
    kit::ShowHelp(PrintRangeForSearch ? kSearchHelpTopic : kDrawingListHelpTopic);
}

} // namespace shell
