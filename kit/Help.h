#pragma once

// The help viewer: help files of our own format, topics shown by context number and a topics
// list. A help file ("sortilan.hlp", "tutorial.hlp" in the program folder) is UTF-8 text; each
// topic starts with a line "=== <context> <title>" and its body, up to the next such line, is
// Markdown. Lines before the first topic and lines starting with ";;" are ignored, but for two
// directives anywhere in the file: ";; title: <the help's title>" names the help (the viewer's
// window title), and ";; group: <window> <control> <control> ..." lists the topics of a
// window's controls, which the topics list shows under the window's topic.

#include <QDialog>
#include <QString>
#include <vector>

class QTextBrowser;
class QTreeWidget;
class QTreeWidgetItem;

namespace kit {

struct HelpTopic {
    int context = 0;
    QString title;
    QString text; // Markdown
};

// A help file: its title, its topics in file order and the groups of the topics list.
struct HelpBook {
    QString title; // empty when the file names none
    std::vector<HelpTopic> topics;
    std::vector<std::pair<int, std::vector<int>>> groups; // window topic, its controls' topics
};

// The help file; no topics when the file is missing or unreadable.
HelpBook LoadHelpBook(const QString& path);
// The topics of a help file in file order; empty when the file is missing or unreadable.
std::vector<HelpTopic> LoadHelpFile(const QString& path);
// The topic with the context number, or nullptr.
const HelpTopic* FindHelpTopic(const std::vector<HelpTopic>& topics, int context);

// The help file that ShowHelp and ShowHelpTopics use: ProgramFolder() + "sortilan.hlp" until
// SetHelpFile names another.
QString HelpFile();
void SetHelpFile(const QString& path);

// Shows the topic with the context number in the help viewer (the topics list with the
// first topic when the file has no such topic).
void ShowHelp(int context);
// Shows the help viewer with the topics list and the file's first topic.
void ShowHelpTopics();
// The Tutorial command: shows the topics of ProgramFolder() + "tutorial.hlp", then makes
// ProgramFolder() + "sortilan.hlp" the help file again.
void ShowTutorial();

// Test hook: while a HelpRecorder lives, help requests are recorded instead of shown.
class HelpRecorder {
public:
    HelpRecorder();
    ~HelpRecorder();
    HelpRecorder(const HelpRecorder&) = delete;
    HelpRecorder& operator=(const HelpRecorder&) = delete;

    struct Request {
        QString file;      // the help file asked for
        int context = -1;  // -1: the topics list
        QString title;     // title of the topic that would be shown; empty when none
        QString helpTitle; // the title of the help window
    };
    std::vector<Request> requests;

private:
    HelpRecorder* previous_;
};

// The viewer window: the topics list on the left (each window's topic with its controls'
// topics under it), the topic's text on the right; titled with the help's title.
class THelpViewer : public QDialog {
    Q_OBJECT
public:
    explicit THelpViewer(QWidget* parent = nullptr);

    // Loads the help; shows the topic with the context number (the first when there is none).
    void Display(const HelpBook& book, int context);
    // Context number of the topic shown; -1 when none.
    int CurrentContext() const;
    // Shows the topic with the context number; false when the help has none.
    bool SelectContext(int context);

    QTreeWidget* TopicList;
    QTextBrowser* TopicText;

private slots:
    void TopicListCurrentItemChanged(QTreeWidgetItem* item);

private:
    std::vector<HelpTopic> topics_;
};

// The window title of a help: its own title, else "Help".
QString HelpWindowTitle(const HelpBook& book);

} // namespace kit
