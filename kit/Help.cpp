#include "kit/Help.h"

#include "kit/Dialogs.h"
#include "kit/ProgramFolder.h"

#include <QApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPointer>
#include <QRegularExpression>
#include <QTextBrowser>

namespace kit {

namespace {

HelpRecorder* activeHelpRecorder = nullptr;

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

void Show(const QString& file, int context) {
    const std::vector<HelpTopic> topics = LoadHelpFile(file);
    if (activeHelpRecorder) {
        const HelpTopic* topic =
            context >= 0 ? FindHelpTopic(topics, context) : (topics.empty() ? nullptr : &topics[0]);
        activeHelpRecorder->requests.push_back({file, context, topic ? topic->title : QString()});
        return;
    }
    if (topics.empty()) {
        ShowMessage(QStringLiteral("Could not open the help file %1.").arg(file));
        return;
    }
    THelpViewer* viewer = Viewer();
    viewer->Display(file, topics, context);
    viewer->show();
    viewer->raise();
    viewer->activateWindow();
}

} // namespace

std::vector<HelpTopic> LoadHelpFile(const QString& path) {
    std::vector<HelpTopic> topics;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return topics;
    static const QRegularExpression header(QStringLiteral("^===\\s+(\\d+)\\s+(.*)$"));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.startsWith(QStringLiteral(";;")))
            continue;
        const QRegularExpressionMatch match = header.match(line);
        if (match.hasMatch()) {
            topics.push_back({match.captured(1).toInt(), match.captured(2).trimmed(), QString()});
        } else if (!topics.empty()) {
            topics.back().text += line + QLatin1Char('\n');
        }
    }
    for (HelpTopic& topic : topics)
        topic.text = topic.text.trimmed();
    return topics;
}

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

THelpViewer::THelpViewer(QWidget* parent)
    : QDialog(parent), TopicList(new QListWidget(this)), TopicText(new QTextBrowser(this)) {
    setWindowTitle(QStringLiteral("Sortilan Help"));
    setModal(false);
    setAttribute(Qt::WA_DeleteOnClose, false);
    TopicText->setOpenExternalLinks(false);
    TopicText->setOpenLinks(false);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(TopicList, 1);
    layout->addWidget(TopicText, 3);
    resize(760, 520);
    connect(TopicList, &QListWidget::currentRowChanged, this,
            &THelpViewer::TopicListCurrentRowChanged);
}

void THelpViewer::Display(const QString& file, const std::vector<HelpTopic>& topics, int context) {
    topics_ = topics;
    setWindowTitle(QStringLiteral("Sortilan Help - %1").arg(file.section(QLatin1Char('/'), -1)));
    const QSignalBlocker blocker(TopicList);
    TopicList->clear();
    int row = 0;
    for (size_t i = 0; i < topics_.size(); ++i) {
        TopicList->addItem(topics_[i].title);
        if (topics_[i].context == context)
            row = int(i);
    }
    TopicList->setCurrentRow(topics_.empty() ? -1 : row);
    TopicListCurrentRowChanged(TopicList->currentRow());
}

int THelpViewer::CurrentContext() const {
    const int row = TopicList->currentRow();
    return row >= 0 && row < int(topics_.size()) ? topics_[row].context : -1;
}

void THelpViewer::TopicListCurrentRowChanged(int row) {
    if (row < 0 || row >= int(topics_.size())) {
        TopicText->clear();
        return;
    }
    TopicText->setMarkdown(QStringLiteral("# ") + topics_[row].title + QStringLiteral("\n\n") +
                           topics_[row].text);
}

} // namespace kit
