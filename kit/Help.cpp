/*
 * Reads help files into books of topics, a title and control groups, and sends each help request
 * either to the active HelpRecorder or to one shared viewer dialog. ShowHelp, ShowHelpTopics and
 * ShowTutorial all go through Show, which reloads the file on every call and then records the
 * request or fills the viewer with Display. The shared state is the chosen file path, the
 * innermost recorder and the viewer pointer. Display rebuilds the topics list from the book's
 * groups, then selects a topic, and the selection change fills the text pane.
 */
#include "kit/Help.h"

#include "kit/Dialogs.h"
#include "kit/ProgramFolder.h"
#include "kit/ScreenFit.h"

#include <QApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QStyle>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <QPointer>
#include <QRegularExpression>
#include <QTextBrowser>
#include <map>

namespace kit {

namespace {

// The innermost live recorder; each recorder saves the one before it, so nested recorders unwind
// in order.
HelpRecorder* activeHelpRecorder = nullptr;

// Empty until SetHelpFile is called, and empty again if it is given an empty path; HelpFile then
// falls back to the main file.
QString& ChosenHelpFile() {
    static QString file;
    return file;
}

QString MainHelpFile() {
    return ProgramFolder() + QStringLiteral("sortilan.hlp");
}

// Parent for the viewer: a window shown while a modal dialog runs must belong to that dialog,
// or the dialog's modality blocks it.
QWidget* ViewerParent() {
    return QApplication::activeModalWidget();
}

// The QPointer becomes null once the viewer is deleted, for example along with a modal dialog that
// was its parent, so a fresh viewer is built on the next call. Passing the window flags to
// setParent keeps the reparented viewer a top-level window.
THelpViewer* Viewer() {
    static QPointer<THelpViewer> viewer;
    QWidget* parent = ViewerParent();
    if (viewer && viewer->parentWidget() != parent) {
        viewer->setParent(parent, viewer->windowFlags());
    }
    if (!viewer)
        viewer = new THelpViewer(parent);
    return viewer;
}

// A context of -1 asks for the topics list, which opens on the first topic.
void Show(const QString& file, int context) {
    const HelpBook book = LoadHelpBook(file);
    const std::vector<HelpTopic>& topics = book.topics;
    if (activeHelpRecorder) {
        const HelpTopic* topic =
            context >= 0 ? FindHelpTopic(topics, context) : (topics.empty() ? nullptr : &topics[0]);
        activeHelpRecorder->requests.push_back(
            {file, context, topic ? topic->title : QString(), HelpWindowTitle(book)});
        return;
    }
    // This covers both a missing file and a file without any "===" header line.
    if (topics.empty()) {
        ShowMessage(QStringLiteral("Could not open the help file %1.").arg(file));
        return;
    }
    THelpViewer* viewer = Viewer();
    viewer->Display(book, context);
    viewer->show();
    viewer->raise();
    viewer->activateWindow();
}

} // namespace

HelpBook LoadHelpBook(const QString& path) {
    HelpBook book;
    std::vector<HelpTopic>& topics = book.topics;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return book;
    // For example, "=== 12 Sorting" captures 12 and "Sorting".
    static const QRegularExpression header(QStringLiteral("^===\\s+(\\d+)\\s+(.*)$"));
    static const QRegularExpression title(QStringLiteral("^;;\\s*title:\\s*(.*\\S)\\s*$"));
    static const QRegularExpression group(
        QStringLiteral("^;;\\s*group:\\s*(\\d+)((\\s+\\d+)*)\\s*$"));
    // Splitting on '\n' and then chopping a trailing '\r' reads files with either line ending.
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // Every ";;" line is skipped, even one that matches neither directive. A later title
        // directive replaces an earlier one.
        if (line.startsWith(QStringLiteral(";;"))) {
            if (const QRegularExpressionMatch named = title.match(line); named.hasMatch()) {
                book.title = named.captured(1);
            } else if (const QRegularExpressionMatch grouped = group.match(line);
                       grouped.hasMatch()) {
                std::vector<int> members;
                for (const QString& member :
                     grouped.captured(2).split(QLatin1Char(' '), Qt::SkipEmptyParts))
                    members.push_back(member.toInt());
                book.groups.emplace_back(grouped.captured(1).toInt(), members);
            }
            continue;
        }
        const QRegularExpressionMatch match = header.match(line);
        if (match.hasMatch()) {
            // Lines that come before the first header have no topic yet, so they are dropped.
            topics.push_back({match.captured(1).toInt(), match.captured(2).trimmed(), QString()});
        } else if (!topics.empty()) {
            topics.back().text += line + QLatin1Char('\n');
        }
    }
    for (HelpTopic& topic : topics)
        topic.text = topic.text.trimmed();
    return book;
}

std::vector<HelpTopic> LoadHelpFile(const QString& path) {
    return LoadHelpBook(path).topics;
}

QString HelpWindowTitle(const HelpBook& book) {
    return book.title.isEmpty() ? QStringLiteral("Help") : book.title;
}

// A linear search, so when two topics share a context number, the first one in file order wins.
const HelpTopic* FindHelpTopic(const std::vector<HelpTopic>& topics, int context) {
    for (const HelpTopic& topic : topics) {
        if (topic.context == context)
            return &topic;
    }
    return nullptr;
}

QString HelpFile() {
    return ChosenHelpFile().isEmpty() ? MainHelpFile() : ChosenHelpFile();
}

void SetHelpFile(const QString& path) {
    ChosenHelpFile() = path;
}

void ShowHelp(int context) {
    Show(HelpFile(), context);
}

void ShowHelpTopics() {
    Show(HelpFile(), -1);
}

// The viewer is already filled before the path is switched back, so the switch only changes later
// requests.
void ShowTutorial() {
    SetHelpFile(ProgramFolder() + QStringLiteral("tutorial.hlp"));
    ShowHelpTopics();
    SetHelpFile(MainHelpFile());
}

HelpRecorder::HelpRecorder() : previous_(activeHelpRecorder) {
    activeHelpRecorder = this;
}

HelpRecorder::~HelpRecorder() {
    activeHelpRecorder = previous_;
}

// With delete-on-close off, closing only hides the dialog, so Viewer keeps reusing the same
// window.
THelpViewer::THelpViewer(QWidget* parent)
    : QDialog(parent), TopicList(new QTreeWidget(this)), TopicText(new QTextBrowser(this)) {
    setObjectName(QStringLiteral("HelpViewer"));
    setWindowTitle(QStringLiteral("Help"));
    setModal(false);
    setAttribute(Qt::WA_DeleteOnClose, false);
    TopicList->setObjectName(QStringLiteral("TopicList"));
    TopicList->setHeaderHidden(true);
    TopicList->setColumnCount(1);
    TopicText->setObjectName(QStringLiteral("TopicText"));
    TopicText->setOpenExternalLinks(false);
    TopicText->setOpenLinks(false);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(TopicList);
    layout->addWidget(TopicText, 1);
    // Sized from the font: the list a little over 30 characters wide, the text about 70.
    const int character = fontMetrics().averageCharWidth();
    TopicList->setMinimumWidth(24 * character);
    resize(110 * character, 36 * fontMetrics().height());
    connect(TopicList, &QTreeWidget::currentItemChanged, this,
            &THelpViewer::TopicListCurrentItemChanged);
}

void THelpViewer::Display(const HelpBook& book, int context) {
    topics_ = book.topics;
    setWindowTitle(HelpWindowTitle(book));
    // This keeps clear() and the rebuild from firing the slot partway through; the slot is called
    // once at the end.
    const QSignalBlocker blocker(TopicList);
    TopicList->clear();
    // Each window's topic with the topics of its controls under it, the rest in file order.
    std::map<int, int> parentOf;
    // Each member goes to the first group whose window has a topic; a window listing itself is
    // ignored. With groups (10,{11,12}) and (20,{12}), both 11 and 12 go under 10.
    for (const auto& [window, members] : book.groups) {
        if (FindHelpTopic(topics_, window) == nullptr)
            continue;
        for (int member : members)
            if (member != window && parentOf.count(member) == 0)
                parentOf[member] = window;
    }
    std::map<int, QTreeWidgetItem*> items;
    const auto makeItem = [this](const HelpTopic& topic) {
        auto* item = new QTreeWidgetItem(QStringList{topic.title});
        item->setData(0, Qt::UserRole, topic.context);
        return item;
    };
    // Topics with no chosen window become top-level items, and a repeated context number gets only
    // one item.
    for (const HelpTopic& topic : topics_) {
        if (parentOf.count(topic.context) != 0 || items.count(topic.context) != 0)
            continue;
        QTreeWidgetItem* item = makeItem(topic);
        items[topic.context] = item;
        TopicList->addTopLevelItem(item);
    }
    for (const auto& [window, members] : book.groups) {
        const auto parent = items.find(window);
        if (parent == items.end())
            continue;
        // A member is added only under the window parentOf chose, so a topic listed by several
        // groups shows up once.
        for (int member : members) {
            const HelpTopic* topic = FindHelpTopic(topics_, member);
            if (topic == nullptr || items.count(member) != 0 || parentOf[member] != window)
                continue;
            QTreeWidgetItem* item = makeItem(*topic);
            items[member] = item;
            parent->second->addChild(item);
        }
    }
    // The list is as wide as its longest title, so no title is cut.
    int widest = 0;
    for (QTreeWidgetItemIterator it(TopicList); *it; ++it) {
        // Child items are indented one extra level, so they need one more indentation step.
        const int depth = (*it)->parent() ? 2 : 1;
        widest = std::max(widest, TopicList->fontMetrics().horizontalAdvance((*it)->text(0)) +
                                      depth * TopicList->indentation());
    }
    const int scrollBar = TopicList->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // Two extra average characters leave a margin beyond the frame and the scroll bar.
    TopicList->setMinimumWidth(widest + 2 * TopicList->frameWidth() + scrollBar +
                               2 * TopicList->fontMetrics().averageCharWidth());
    // Room for about 80 characters of text beside it.
    const int textWidth = 80 * TopicText->fontMetrics().averageCharWidth();
    // This only ever grows the window, never shrinks it.
    if (width() < TopicList->minimumWidth() + textWidth)
        ResizeWithinScreen(*this, QSize(TopicList->minimumWidth() + textWidth, height()));
    // A context that is not found, including -1, falls back to the first top-level item.
    if (!SelectContext(context) && TopicList->topLevelItemCount() > 0)
        TopicList->setCurrentItem(TopicList->topLevelItem(0));
    // Called directly because signals were blocked when the current item was set.
    TopicListCurrentItemChanged(TopicList->currentItem());
}

bool THelpViewer::SelectContext(int context) {
    // The iterator visits children as well as top-level items, so a control's topic can be
    // selected.
    for (QTreeWidgetItemIterator it(TopicList); *it; ++it) {
        if ((*it)->data(0, Qt::UserRole).toInt() == context) {
            TopicList->setCurrentItem(*it);
            TopicList->scrollToItem(*it);
            return true;
        }
    }
    return false;
}

int THelpViewer::CurrentContext() const {
    const QTreeWidgetItem* item = TopicList->currentItem();
    return item ? item->data(0, Qt::UserRole).toInt() : -1;
}

void THelpViewer::TopicListCurrentItemChanged(QTreeWidgetItem* item) {
    const HelpTopic* topic =
        item ? FindHelpTopic(topics_, item->data(0, Qt::UserRole).toInt()) : nullptr;
    if (topic == nullptr) {
        TopicText->clear();
        return;
    }
    // The title is added as a level-1 heading above the topic's Markdown body.
    TopicText->setMarkdown(QStringLiteral("# ") + topic->title + QStringLiteral("\n\n") +
                           topic->text);
}

} // namespace kit
