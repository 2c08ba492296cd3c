/*
 * Builds the bonus-option dialog: three radio buttons in an exclusive group whose ids 0 to 2 are
 * the shared bonus mode. The global BonusForm is the route through which BonusMode and
 * SetBonusMode read and set that mode.
 */
#include "shell/Bonus.h"

#include "kit/Help.h"
#include "shell/HelpContext.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace shell {

// Null until the main block creates the dialog, and reset by its destructor, so BonusMode falls
// back to 0 outside that span.
TBonusForm* BonusForm = nullptr;

TBonusForm::TBonusForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("BonusForm"));
    setWindowTitle(QStringLiteral("Bonus Number Options"));
    RadioGroup1 = new QGroupBox(this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    SetHelpContext(RadioGroup1, 293);
    group_ = new QButtonGroup(this);
    auto* items = new QVBoxLayout(RadioGroup1);
    const char* texts[] = {"Use Regular Numbers Only", "Use Regular and Bonus Numbers",
                           "Use Bonus Numbers Only"};
    for (int i = 0; i < 3; ++i) {
        Items[i] = new QRadioButton(QString::fromLatin1(texts[i]), RadioGroup1);
        // The id given here is what ItemIndex returns, so the order of texts fixes the mode
        // numbers.
        group_->addButton(Items[i], i);
        items->addWidget(Items[i]);
    }
    // Item 0 starts checked, so a new dialog reports mode 0, the same as no dialog at all.
    Items[0]->setChecked(true);

    CloseBtn = new QPushButton(QStringLiteral("&Close"), this);
    CloseBtn->setDefault(true);
    SetHelpContext(CloseBtn, 296);
    HelpBtn = new QPushButton(QStringLiteral("&Help"), this);
    connect(CloseBtn, &QPushButton::clicked, this, &TBonusForm::CloseBtnClick);
    connect(HelpBtn, &QPushButton::clicked, this, &TBonusForm::HelpBtnClick);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CloseBtn);
    buttons->addWidget(HelpBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(RadioGroup1);
    layout->addLayout(buttons);
    SetHelpContext(this, 145);
    InstallContextHelp(this);
}

TBonusForm::~TBonusForm() {
    // Only the registered instance clears the global; another dialog going away leaves it alone.
    if (BonusForm == this)
        BonusForm = nullptr;
}

int TBonusForm::ItemIndex() const {
    return group_->checkedId();
}

void TBonusForm::SetItemIndex(int index) {
    // An index outside 0 to 2 is ignored and the current choice stays.
    if (index >= 0 && index < 3)
        Items[index]->setChecked(true);
}

void TBonusForm::CloseBtnClick() {
    accept();
}

void TBonusForm::HelpBtnClick() {
    kit::ShowHelp(145);
}

int BonusMode() {
    // With no dialog the mode is 0, regular numbers only.
    return BonusForm ? BonusForm->ItemIndex() : 0;
}

void SetBonusMode(int mode) {
    if (BonusForm)
        BonusForm->SetItemIndex(mode);
}

} // namespace shell
