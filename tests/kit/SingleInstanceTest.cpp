#include "kit/SingleInstance.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLocalServer>
#include <QProcess>
#include <QUuid>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A socket name of its own for each test, so tests never meet a real running program.
QString UniqueName() {
    return "sortilan-test-" + QUuid::createUuid().toString(QUuid::Id128).left(12);
}

// One run of the test executable as the single-instance helper (see KitTestMain.cpp).
class Helper {
public:
    explicit Helper(const QString& name) {
        process_.setProgram(QCoreApplication::applicationFilePath());
        process_.setArguments({"--instance-helper", name});
        process_.start();
    }
    ~Helper() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }
    // Waits, at most `ms`, until the helper has printed `line` `times` times.
    bool WaitForLine(const QByteArray& line, int ms = 10000, qsizetype times = 1) {
        const QDeadlineTimer deadline(ms);
        while (output_.split('\n').count(line) < times) {
            if (deadline.hasExpired())
                return false;
            if (!process_.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))) &&
                process_.state() == QProcess::NotRunning) {
                output_ += process_.readAllStandardOutput();
                return output_.split('\n').count(line) >= times;
            }
            output_ += process_.readAllStandardOutput();
        }
        return true;
    }
    bool WaitForExit(int ms = 10000) { return process_.waitForFinished(ms); }
    void Kill() {
        process_.kill(); // SIGKILL: no clean-up runs in the helper
        process_.waitForFinished(5000);
    }
    int ExitCode() const { return process_.exitCode(); }
    QByteArray Output() {
        output_ += process_.readAllStandardOutput();
        return output_;
    }

private:
    QProcess process_;
    QByteArray output_;
};

TEST(SingleInstanceTest, SecondStartRaisesTheFirstAndEnds) {
    const QString name = UniqueName();
    Helper first(name);
    ASSERT_TRUE(first.WaitForLine("primary")) << first.Output().toStdString();

    Helper second(name);
    ASSERT_TRUE(second.WaitForExit());
    EXPECT_EQ(second.ExitCode(), 0);
    EXPECT_EQ(second.Output(), "secondary\n");
    EXPECT_TRUE(first.WaitForLine("raised")) << first.Output().toStdString();

    Helper third(name);
    ASSERT_TRUE(third.WaitForExit());
    EXPECT_EQ(third.Output(), "secondary\n");
    EXPECT_TRUE(first.WaitForLine("raised", 10000, 2)) << first.Output().toStdString();
}

TEST(SingleInstanceTest, AKilledInstanceNeverBlocksTheNextStart) {
    const QString name = UniqueName();
    {
        Helper crashed(name);
        ASSERT_TRUE(crashed.WaitForLine("primary"));
        crashed.Kill();
    }
    // The killed instance left its socket behind; the next start takes over the name.
    Helper next(name);
    ASSERT_TRUE(next.WaitForLine("primary")) << next.Output().toStdString();

    Helper later(name);
    ASSERT_TRUE(later.WaitForExit());
    EXPECT_EQ(later.Output(), "secondary\n");
    EXPECT_TRUE(next.WaitForLine("raised"));
    next.Kill();
    QLocalServer::removeServer(name);
}

TEST(SingleInstanceTest, WithinOneProcessTheSecondAsksTheFirst) {
    const QString name = UniqueName();
    kit::SingleInstance first;
    int raised = 0;
    QObject::connect(&first, &kit::SingleInstance::RaiseRequested, [&] { ++raised; });
    ASSERT_TRUE(first.TryBecomePrimary(name, 300));

    // The first cannot answer while this thread waits, so the second's wait for the answer
    // runs out; the request still reaches the first once events are processed.
    kit::SingleInstance second;
    EXPECT_FALSE(second.TryBecomePrimary(name, 300));
    const QDeadlineTimer deadline(5000);
    while (raised == 0 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(raised, 1);
}

TEST(SingleInstanceTest, BringToFrontRestoresAMinimisedWindow) {
    QWidget window;
    window.showMinimized();
    ASSERT_TRUE(window.isMinimized());
    kit::BringToFront(&window);
    EXPECT_FALSE(window.isMinimized());
    EXPECT_TRUE(window.isVisible());

    QWidget hidden;
    kit::BringToFront(&hidden);
    EXPECT_TRUE(hidden.isVisible());
    kit::BringToFront(nullptr);
}

TEST(SingleInstanceTest, DefaultNameIsPerUser) {
    EXPECT_TRUE(kit::SingleInstance::DefaultName().startsWith("sortilan-"));
    EXPECT_GT(kit::SingleInstance::DefaultName().size(), QString("sortilan-").size());
}

} // namespace
