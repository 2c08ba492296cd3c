// The wheel picker: lists the wheel files of the wheels folder that match a mask, one summary
// line each, for the edit and the delete commands.
#ifndef SORTILAN_PLAY_OPWHEEL_H
#define SORTILAN_PLAY_OPWHEEL_H

#include "play/core/WheelFile.h"

#include <QDialog>

#include <vector>

class QLabel;
class QListWidget;
class QPushButton;

namespace play {

class TOpenWheelForm : public QDialog {
    Q_OBJECT
public:
    explicit TOpenWheelForm(QWidget* parent = nullptr);

    // Lists the files of the wheels folder matching `mask`, sorted by name, and selects the
    // first. A missing folder raises EPlayFileError naming it and lists nothing.
    void BuildList(const QString& mask);
    // The entry of the selected line; null when none is selected.
    const TWheelListEntry* SelectedEntry() const;

    QLabel* Label1;
    QListWidget* WheelList;
    // The bare file names, line i describing file i of WheelList; never shown.
    QListWidget* FileListBox1;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;

public slots:
    void FormActivate();
    void HelpBtnClick();

private:
    std::vector<TWheelListEntry> entries_;
};

} // namespace play

#endif
