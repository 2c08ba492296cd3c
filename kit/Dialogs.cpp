#include "kit/Dialogs.h"

#include "kit/Help.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>

namespace kit {

namespace {

DialogRecorder* activeRecorder = nullptr;

const QString kTitle = QStringLiteral("Sortilan");

Answer Recorded(const QString& kind, const QString& text, Answer fallback) {
    activeRecorder->messages.push_back({kind, text});
    // An information box has only OK, so it takes nothing from the answers meant for questions.
    if (kind == QLatin1String("info") || activeRecorder->answers.empty())
        return fallback;
    const Answer answer = activeRecorder->answers.front();
    activeRecorder->answers.pop_front();
    return answer;
}

Answer FromButton(int button) {
    switch (button) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    case QMessageBox::Cancel:
        return Answer::Cancel;
    default:
        return Answer::Ok;
    }
}

Answer Ask(const QString& text, QMessageBox::StandardButtons buttons, Answer onEscape) {
    QMessageBox box(QMessageBox::Question, kTitle, text, buttons);
    box.setDefaultButton(QMessageBox::Yes);
    const int result = box.exec();
    // Closing the box without a button counts as the safe answer.
    if (box.clickedButton() == nullptr)
        return onEscape;
    return FromButton(result);
}

QString RecordedFile(const QString& title, int helpContext) {
    activeRecorder->pickerTitles.push_back(title);
    activeRecorder->pickerHelpContexts.push_back(helpContext);
    if (activeRecorder->files.empty())
        return {};
    QString path = activeRecorder->files.front();
    activeRecorder->files.pop_front();
    return path;
}

// Qt's filter text from either Qt's own form ("Text (*.x);;Other (*.y)") or pairs of text and
// patterns separated by "|" ("Lotto Data Files (*.DBF)|*.dbf").
QString QtFilter(const QString& filter) {
    if (!filter.contains(QLatin1Char('|')))
        return filter;
    const QStringList parts = filter.split(QLatin1Char('|'));
    static const QRegularExpression patternsInText(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString text = parts[i];
        text.remove(patternsInText);
        const QString patterns = parts[i + 1]
                                     .split(QLatin1Char(';'), Qt::SkipEmptyParts)
                                     .join(QLatin1Char(' '))
                                     .trimmed();
        filters << QStringLiteral("%1 (%2)").arg(text.trimmed(), patterns);
    }
    return filters.join(QStringLiteral(";;"));
}

QString PickFile(QWidget* parent, const QString& title, const QString& folder,
                 const QString& fileName, const QString& filter, const QString& defaultExt,
                 QFileDialog::AcceptMode mode, int helpContext) {
    QFileDialog dialog(parent, title, folder, QtFilter(filter));
    if (helpContext > 0)
        AddFileDialogHelp(dialog, helpContext);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                       : QFileDialog::AnyFile);
    // A name typed without extension gets the default one.
    dialog.setDefaultSuffix(defaultExt);
    // A wildcard name only repeats the filter; a real name is offered as the choice.
    if (!fileName.isEmpty() && !fileName.contains(QLatin1Char('*')) &&
        !fileName.contains(QLatin1Char('?')))
        dialog.selectFile(fileName);
    if (ExecModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

} // namespace

DialogRecorder::DialogRecorder() : previous_(activeRecorder) {
    activeRecorder = this;
}

DialogRecorder::~DialogRecorder() {
    activeRecorder = previous_;
}

void ShowMessage(const QString& text) {
    if (activeRecorder) {
        Recorded(QStringLiteral("info"), text, Answer::Ok);
        return;
    }
    QMessageBox::information(nullptr, kTitle, text, QMessageBox::Ok);
}

Answer AskYesNo(const QString& text) {
    if (activeRecorder)
        return Recorded(QStringLiteral("yesno"), text, Answer::Yes);
    return Ask(text, QMessageBox::Yes | QMessageBox::No, Answer::No);
}

Answer AskYesNoCancel(const QString& text) {
    if (activeRecorder)
        return Recorded(QStringLiteral("yesnocancel"), text, Answer::Yes);
    return Ask(text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, Answer::Cancel);
}

int ExecModal(QDialog& dialog) {
    if (activeRecorder) {
        ++activeRecorder->modalCount;
        const int result =
            activeRecorder->onModal ? activeRecorder->onModal(dialog) : int(QDialog::Rejected);
        dialog.setResult(result);
        return result;
    }
    return dialog.exec();
}

void NoteProgress(QDialog& window) {
    if (activeRecorder == nullptr)
        return;
    ++activeRecorder->progressSteps;
    if (activeRecorder->onProgress)
        activeRecorder->onProgress(window);
}

QString PickOpenFile(QWidget* parent, const QString& title, const QString& folder,
                     const QString& fileName, const QString& filter, const QString& defaultExt,
                     int helpContext) {
    if (activeRecorder)
        return RecordedFile(title, helpContext);
    return PickFile(parent, title, folder, fileName, filter, defaultExt, QFileDialog::AcceptOpen,
                    helpContext);
}

QString PickSaveFile(QWidget* parent, const QString& title, const QString& folder,
                     const QString& fileName, const QString& filter, const QString& defaultExt,
                     int helpContext) {
    if (activeRecorder)
        return RecordedFile(title, helpContext);
    return PickFile(parent, title, folder, fileName, filter, defaultExt, QFileDialog::AcceptSave,
                    helpContext);
}

void AddFileDialogHelp(QFileDialog& dialog, int helpContext) {
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    if (buttons == nullptr)
        return;
    QPushButton* help = buttons->addButton(QDialogButtonBox::Help);
    help->setObjectName(QStringLiteral("HelpBtn"));
    QObject::connect(buttons, &QDialogButtonBox::helpRequested, &dialog,
                     [helpContext] { ShowHelp(helpContext); });
}

} // namespace kit
