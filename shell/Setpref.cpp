/*
 * Builds the cutoff dialog: a label, a spin box for the value, and OK, Cancel and Help buttons
 * laid out in a grid. The calling command fills in the label, bounds and value. OK commits any
 * text still being typed into the spin box before it accepts. The Help button picks its topic from
 * whichever label text the command set.
 */
#include "shell/Setpref.h"

#include "kit/Help.h"
#include "shell/HelpContext.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include <limits>

namespace shell {

TSetForm::TSetForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("SetForm"));
    Label1 = new QLabel(this);
    HotCutoff = new QSpinBox(this);
    HotCutoff->setObjectName(QStringLiteral("HotCutoff"));
    // The form itself allows any non-negative int; tighter bounds are for the command to set.
    HotCutoff->setRange(0, std::numeric_limits<int>::max());
    Label1->setBuddy(HotCutoff);
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
    HelpBtn = new QPushButton(QStringLiteral("&Help"), this);
    connect(OKBtn, &QPushButton::clicked, this, &TSetForm::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TSetForm::CancelBtnClick);
    connect(HelpBtn, &QPushButton::clicked, this, &TSetForm::HelpBtnClick);

    auto* layout = new QGridLayout(this);
    layout->addWidget(Label1, 0, 0);
    layout->addWidget(HotCutoff, 0, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    buttons->addWidget(HelpBtn);
    layout->addLayout(buttons, 1, 0, 1, 2);
    InstallContextHelp(this);
}

int TSetForm::HelpTopic() const {
    // Only the exact drawing-cutoff label selects 143; any other label text, including the
    // hot-number one, gives 144.
    return Label1->text() == QLatin1String(DrawingCutoffLabel) ? 143 : 144;
}

void TSetForm::FormActivate() {
    HotCutoff->setFocus();
}

void TSetForm::OKBtnClick() {
    // A value typed but not yet committed by Enter or a focus change would otherwise not reach
    // value() when the caller reads it after accept.
    HotCutoff->interpretText();
    accept();
}

void TSetForm::CancelBtnClick() {
    reject();
}

void TSetForm::HelpBtnClick() {
    kit::ShowHelp(HelpTopic());
}

} // namespace shell
