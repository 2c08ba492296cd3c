#include "kit/Dialogs.h"

#include "kit/Help.h"

#include <QAbstractFileIconProvider>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDirIterator>
#include <QFileDialog>
#include <QHeaderView>
#include <QListView>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <QTreeView>
#include <algorithm>
#include <array>

namespace kit {

namespace {

DialogRecorder* activeRecorder = nullptr;

const QString kTitle = QStringLiteral("Sortilan");

Answer Recorded(const QString& kind, const QString& text, Answer fallback) {
    activeRecorder->messages.push_back({kind, text});
    if (activeRecorder->onMessage) {
        const DialogRecorder::Message shown = activeRecorder->messages.back();
        activeRecorder->onMessage(shown); // may record more messages
    }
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

// The text as a box shows it: a message box wraps its text at spaces and after path
// separators, and a longer run of characters (a long folder name in a path) would run past its
// edge; such a run gets a zero-width space, where it may wrap, every kLongestRun characters.
QString Wrappable(const QString& text) {
    constexpr int kLongestRun = 40;
    QString shown;
    shown.reserve(text.size());
    int run = 0;
    for (const QChar c : text) {
        if (run == kLongestRun) {
            shown += QChar(0x200B);
            run = 0;
        }
        shown += c;
        const bool breaks = c.isSpace() || c == u'/' || c == u'\\' || c == u'-';
        run = breaks ? 0 : run + 1;
    }
    return shown;
}

Answer Ask(const QString& text, QMessageBox::StandardButtons buttons, Answer onEscape) {
    QMessageBox box(QMessageBox::Question, kTitle, Wrappable(text), buttons);
    box.setDefaultButton(QMessageBox::Yes);
    const int result = box.exec();
    // Closing the box without a button counts as the safe answer.
    if (box.clickedButton() == nullptr)
        return onEscape;
    return FromButton(result);
}

// What a picker's action button reads, with its mnemonic.
enum class TPickerAction { Open, Save, Delete };

QString ActionCaption(TPickerAction action) {
    switch (action) {
    case TPickerAction::Save:
        return QStringLiteral("&Save");
    case TPickerAction::Delete:
        return QStringLiteral("&Delete");
    case TPickerAction::Open:
        break;
    }
    return QStringLiteral("&Open");
}

QString RecordedFile(const QString& title, int helpContext, TPickerAction action) {
    activeRecorder->pickerTitles.push_back(title);
    activeRecorder->pickerHelpContexts.push_back(helpContext);
    activeRecorder->pickerButtons.push_back(ActionCaption(action).remove(QLatin1Char('&')));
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

// The patterns of a Qt filter entry: "Lotto Data Files (*.DBF *.dbf)" gives *.DBF and *.dbf.
QStringList FilterPatterns(const QString& filterEntry) {
    const qsizetype open = filterEntry.lastIndexOf(QLatin1Char('('));
    const qsizetype close = filterEntry.lastIndexOf(QLatin1Char(')'));
    if (open < 0 || close < open)
        return {QStringLiteral("*")};
    return filterEntry.mid(open + 1, close - open - 1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// Sizes Qt's file dialog so that it opens with the columns of its detail view (name, size,
// type, date) whole for what its folder holds, and its list of places whole. The texts are
// measured as the dialog's model will show them (the model reads the folder only once the
// dialog is up); the window stays within the screen.
void FitFileDialog(QFileDialog& dialog) {
    auto* files = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    auto* places = dialog.findChild<QListView*>(QStringLiteral("sidebar"));
    auto* splitter = dialog.findChild<QSplitter*>(QStringLiteral("splitter"));
    if (files == nullptr || places == nullptr || splitter == nullptr)
        return;
    constexpr int kMeasuredEntries = 2000; // a huge folder is measured by its first entries
    QStyle* style = files->style();
    const QFontMetrics metrics(files->font());
    const int textMargin =
        2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, files) + 1) + 1 +
        metrics.horizontalAdvance(QLatin1Char('0'));
    const int icon = style->pixelMetric(QStyle::PM_SmallIconSize, nullptr, files);
    const QLocale locale = QLocale::system();
    QHeaderView* header = files->header();
    std::array<int, 4> widths{};
    for (int column = 0; column < int(widths.size()) && column < header->count(); ++column)
        widths[column] = header->sectionSizeHint(column);
    QDirIterator entries(dialog.directory().absolutePath(),
                         FilterPatterns(dialog.selectedNameFilter()),
                         QDir::AllEntries | QDir::NoDotAndDotDot | QDir::AllDirs);
    for (int measured = 0; entries.hasNext() && measured < kMeasuredEntries; ++measured) {
        const QFileInfo info = entries.nextFileInfo();
        const QString texts[] = {
            info.fileName(), info.isFile() ? locale.formattedDataSize(info.size()) : QString(),
            dialog.iconProvider() ? dialog.iconProvider()->type(info) : QString(),
            locale.toString(info.lastModified(), QLocale::ShortFormat)};
        for (std::size_t column = 0; column < widths.size(); ++column)
            widths[column] =
                std::max(widths[column], metrics.horizontalAdvance(texts[column]) + textMargin +
                                             (column == 0 ? icon + 4 : 0));
    }
    int filesWidth =
        2 * files->frameWidth() + style->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, files);
    for (int column = 0; column < int(widths.size()) && column < header->count(); ++column) {
        header->resizeSection(column, widths[column]);
        filesWidth += widths[column];
    }
    const int placesWidth = static_cast<QAbstractItemView*>(places)->sizeHintForColumn(0) +
                            2 * places->frameWidth() +
                            style->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, places);
    const int around = dialog.sizeHint().width() - splitter->sizeHint().width();
    int width = around + placesWidth + splitter->handleWidth() + filesWidth;
    if (const QScreen* screen = dialog.screen())
        width = std::min(width, screen->availableGeometry().width());
    splitter->setSizes({placesWidth, width - around - placesWidth});
    dialog.resize(std::max(width, dialog.width()), dialog.height());
}

QString PickFile(QWidget* parent, const QString& title, const QString& folder,
                 const QString& fileName, const QString& filter, const QString& defaultExt,
                 TPickerAction action, int helpContext) {
    if (activeRecorder)
        return RecordedFile(title, helpContext, action);
    QFileDialog dialog(parent, title, folder, QtFilter(filter));
    // Qt's own dialog, alike on every desktop: it holds the Help button and opens at a size
    // that shows its columns.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (helpContext > 0)
        AddFileDialogHelp(dialog, helpContext);
    const bool save = action == TPickerAction::Save;
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // The button names what the command does with the file. (While a folder is selected Qt
    // shows "Open" on it, for going into the folder.)
    if (action == TPickerAction::Delete) {
        dialog.setLabelText(QFileDialog::Accept, ActionCaption(action));
        // Qt's Open button shows a folder, which says nothing of a deletion.
        if (auto* buttons = dialog.findChild<QDialogButtonBox*>())
            if (QPushButton* accept = buttons->button(QDialogButtonBox::Open))
                accept->setIcon(QIcon());
    }
    // A name typed without extension gets the default one.
    dialog.setDefaultSuffix(defaultExt);
    // A wildcard name only repeats the filter; a real name is offered as the choice.
    if (!fileName.isEmpty() && !fileName.contains(QLatin1Char('*')) &&
        !fileName.contains(QLatin1Char('?')))
        dialog.selectFile(fileName);
    FitFileDialog(dialog);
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
    QMessageBox::information(nullptr, kTitle, Wrappable(text), QMessageBox::Ok);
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
    return PickFile(parent, title, folder, fileName, filter, defaultExt, TPickerAction::Open,
                    helpContext);
}

QString PickSaveFile(QWidget* parent, const QString& title, const QString& folder,
                     const QString& fileName, const QString& filter, const QString& defaultExt,
                     int helpContext) {
    return PickFile(parent, title, folder, fileName, filter, defaultExt, TPickerAction::Save,
                    helpContext);
}

QString PickFileToDelete(QWidget* parent, const QString& title, const QString& folder,
                         const QString& fileName, const QString& filter, const QString& defaultExt,
                         int helpContext) {
    return PickFile(parent, title, folder, fileName, filter, defaultExt, TPickerAction::Delete,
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
