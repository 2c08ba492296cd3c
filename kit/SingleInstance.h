#pragma once

// One running copy of the program per user. The first start listens on a local socket; a
// later start connects to it, asks it to raise its window, and ends. A socket left behind by
// a copy that crashed is removed, so it never blocks the next start.

#include <QObject>
#include <QString>

class QLocalServer;
class QWidget;

namespace kit {

// What the running instance does on RaiseRequested: a minimised window is restored to its
// normal size, any other is brought to the front and made active.
void BringToFront(QWidget* window);

class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(QObject* parent = nullptr);
    ~SingleInstance() override;

    // The per-user socket name of the program ("sortilan-<user id>").
    static QString DefaultName();

    // True when this process is now the only instance and listens on `name`: it then emits
    // RaiseRequested whenever a later start asks for the window. False when another instance
    // runs: it has been asked to raise its window and this process should end. Every wait is
    // bounded by `timeoutMs`; when nothing answers in time, this process becomes the primary.
    bool TryBecomePrimary(const QString& name, int timeoutMs = 2000);

signals:
    // A second start asked for the main window to come to the front.
    void RaiseRequested();

private:
    void AcceptConnections();

    QLocalServer* server_ = nullptr;
};

} // namespace kit
