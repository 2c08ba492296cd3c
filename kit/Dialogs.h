#pragma once

// Message boxes, confirmations, modal dialogs and file pickers. Everything modal the program
// shows goes through here, so that a test can answer it with a DialogRecorder instead of
// blocking on a window nobody will click.

#include <QString>
#include <deque>
#include <functional>
#include <vector>

class QDialog;
class QFileDialog;
class QWidget;

namespace kit {

enum class Answer { Ok, Yes, No, Cancel };

// Information box with an OK button, titled "Sortilan".
void ShowMessage(const QString& text);
// Confirmation with Yes and No; returns Answer::Yes or Answer::No.
Answer AskYesNo(const QString& text);
// Confirmation with Yes, No and Cancel.
Answer AskYesNoCancel(const QString& text);
// Shows a dialog modally and returns its result code.
int ExecModal(QDialog& dialog);
// File pickers, starting in `folder` with `fileName` offered (a wildcard name such as "*.dbf"
// is left to the filter); an empty result means the user cancelled. The open picker accepts
// only a file that exists. `filter` is Qt's ("Text (*.x);;Other (*.y)") or pairs separated by
// "|" ("Lotto Data Files (*.DBF)|*.dbf"). defaultExt (without the dot) is added to a typed name
// that has no extension. A picker with a help context has a Help button that shows that topic.
QString PickOpenFile(QWidget* parent, const QString& title, const QString& folder,
                     const QString& fileName, const QString& filter, const QString& defaultExt,
                     int helpContext = 0);
QString PickSaveFile(QWidget* parent, const QString& title, const QString& folder,
                     const QString& fileName, const QString& filter, const QString& defaultExt,
                     int helpContext = 0);
// The open picker for a file the command is about to delete: its action button reads "Delete"
// (the command still asks before it deletes anything).
QString PickFileToDelete(QWidget* parent, const QString& title, const QString& folder,
                         const QString& fileName, const QString& filter, const QString& defaultExt,
                         int helpContext = 0);

// Progress windows call this at each step they show, with themselves; while a DialogRecorder
// lives it hands them to the recorder's `onProgress`.
void NoteProgress(QDialog& window);

// Gives a file dialog a Help button showing topic `helpContext` of the main help file (the
// dialog is shown as Qt's own, which can hold the button).
void AddFileDialogHelp(QFileDialog& dialog, int helpContext);

// Test hook: while a DialogRecorder lives, no box or dialog blocks. Messages are recorded
// (text and kind); information boxes answer Ok, confirmations take the next answer from
// `answers` (Yes when it is empty); ExecModal calls `onModal` with the dialog (the test drives its
// controls and returns the result code); file pickers return the paths queued in `files` (empty
// when none); progress windows are passed to `onProgress` at each step (the test may press their
// Cancel); `onMessage` is called with each message while it is up (the test may run events
// there, as a message box's own event loop does). Recorders nest: the newest one answers.
class DialogRecorder {
public:
    DialogRecorder();
    ~DialogRecorder();
    DialogRecorder(const DialogRecorder&) = delete;
    DialogRecorder& operator=(const DialogRecorder&) = delete;

    struct Message {
        QString kind; // "info", "yesno", "yesnocancel"
        QString text;
    };
    std::vector<Message> messages;
    std::deque<Answer> answers;
    std::deque<QString> files;
    std::function<int(QDialog&)> onModal; // default: returns QDialog::Rejected
    std::function<void(const Message&)> onMessage;
    std::function<void(QDialog&)> onProgress;
    int progressSteps = 0;               // steps the progress windows showed
    int modalCount = 0;                  // dialogs passed to ExecModal
    std::vector<QString> pickerTitles;   // titles of the file pickers asked for
    std::vector<int> pickerHelpContexts; // their help contexts (0: none)
    std::vector<QString> pickerButtons;  // what their action buttons read: Open, Save, Delete

private:
    DialogRecorder* previous_;
};

} // namespace kit
