/*
 * Builds the wheel picker dialog and fills it from the wheels folder. BuildList asks ListWheels
 * for the entries that match a mask and keeps them in entries_. It writes each summary line to
 * WheelList and each file name to the hidden FileListBox1, row for row, so SelectedEntry can map
 * the current row back to its entry. FormActivate reads shell::NewWheel, which the caller sets
 * beforehand, to pick the help contexts of the delete or the edit command. OK and a double-click
 * close the dialog through accept, and Cancel through reject.
 */
#include "play/Opwheel.h"

#include "kit/Help.h"
#include "kit/ProgramFolder.h"
#include "shell/HelpContext.h"
#include "shell/Main.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace play {

TOpenWheelForm::TOpenWheelForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("OpenWheelForm"));
    setWindowTitle(QStringLiteral("Open Wheeling System"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    shell::InstallContextHelp(this);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    WheelList = new QListWidget(this);
    WheelList->setObjectName(QStringLiteral("WheelList"));
    Label1->setBuddy(WheelList);
    FileListBox1 = new QListWidget(this);
    FileListBox1->setObjectName(QStringLiteral("FileListBox1"));
    FileListBox1->hide();
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    HelpBtn = new QPushButton(QStringLiteral("&Help"), this);
    HelpBtn->setObjectName(QStringLiteral("HelpBtn"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* button : {OKBtn, CancelBtn, HelpBtn})
        buttons->addWidget(button);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(WheelList, 1);
    layout->addLayout(buttons);
    // The width fits a long sample summary line in the list's font, plus 60 pixels of margin; the
    // height is twenty text lines.
    const QFontMetrics metrics(WheelList->font());
    resize(metrics.horizontalAdvance(QStringLiteral("99 numbers, 1000000 tickets 6/6  "
                                                    "(ABCDEFGHIJKL.F06)")) +
               60,
           metrics.height() * 20);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QPushButton::clicked, this, &TOpenWheelForm::HelpBtnClick);
    connect(WheelList, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
}

void TOpenWheelForm::FormActivate() {
    // NewWheel equal to 1 selects the delete command's help contexts; any other value selects
    // those of the edit command.
    const bool deleting = shell::NewWheel == 1;
    shell::SetHelpContext(WheelList, deleting ? 191 : 194);
    shell::SetHelpContext(OKBtn, deleting ? 192 : 195);
    shell::SetHelpContext(CancelBtn, deleting ? 193 : 196);
    shell::SetHelpContext(this, deleting ? 124 : 147);
}

void TOpenWheelForm::BuildList(const QString& mask) {
    // All three lists are emptied before ListWheels runs, so when it throws, the dialog shows
    // nothing and SelectedEntry returns null.
    WheelList->clear();
    FileListBox1->clear();
    entries_.clear();
    entries_ = ListWheels(kit::WheelsDirectory(), mask);
    for (const TWheelListEntry& entry : entries_) {
        auto* item = new QListWidgetItem(entry.Item, WheelList);
        // An unreadable file stays in the list, with the reason as its tooltip.
        if (!entry.Readable)
            item->setToolTip(entry.Error);
        FileListBox1->addItem(entry.FileName);
    }
    if (!entries_.empty())
        WheelList->setCurrentRow(0);
}

const TWheelListEntry* TOpenWheelForm::SelectedEntry() const {
    const int row = WheelList->currentRow();
    // The returned pointer points into entries_ and stays valid only until the next BuildList.
    if (row < 0 || row >= static_cast<int>(entries_.size()))
        return nullptr;
    return &entries_[static_cast<std::size_t>(row)];
}

void TOpenWheelForm::HelpBtnClick() {
    kit::ShowHelp(shell::NewWheel == 1 ? 124 : 147);
}

} // namespace play
