// Enter on a focused button presses it: push and tool buttons, with or without a default button
// in the dialog; Enter in an entry box presses nothing but the dialog's own default.
#include "kit/ButtonKeys.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <map>

namespace {

void Press(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(widget, &release);
}

// A dialog with an entry box, two plain buttons, a tool button and, when asked, a default OK.
class ButtonKeysTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        kit::PressButtonsOnEnter(*qApp);
        auto* layout = new QVBoxLayout(&dialog_);
        box_ = new QLineEdit(&dialog_);
        layout->addWidget(box_);
        save_ = Button("Save");
        close_ = Button("Close");
        calendar_ = new QToolButton(&dialog_);
        calendar_->setFocusPolicy(Qt::StrongFocus);
        layout->addWidget(calendar_);
        QObject::connect(calendar_, &QToolButton::clicked, [this] { ++pressed_["calendar"]; });
        layout->addWidget(save_);
        layout->addWidget(close_);
        if (GetParam()) {
            ok_ = Button("OK");
            ok_->setDefault(true);
            layout->addWidget(ok_);
        }
        dialog_.show();
    }

    QPushButton* Button(const char* caption) {
        auto* button = new QPushButton(QString::fromLatin1(caption), &dialog_);
        button->setAutoDefault(false);
        QObject::connect(button, &QPushButton::clicked, [this, caption] { ++pressed_[caption]; });
        return button;
    }

    QDialog dialog_;
    QLineEdit* box_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* close_ = nullptr;
    QPushButton* ok_ = nullptr;
    QToolButton* calendar_ = nullptr;
    std::map<std::string, int> pressed_;
};

TEST_P(ButtonKeysTest, EnterPressesTheButtonItIsTypedOnAndNoOther) {
    Press(save_, Qt::Key_Return);
    Press(close_, Qt::Key_Enter, Qt::KeypadModifier);
    Press(calendar_, Qt::Key_Return);
    EXPECT_EQ(pressed_, (std::map<std::string, int>{{"Save", 1}, {"Close", 1}, {"calendar", 1}}));

    // Shift+Enter and a disabled button are not presses; Space still is.
    Press(save_, Qt::Key_Return, Qt::ShiftModifier);
    close_->setEnabled(false);
    Press(close_, Qt::Key_Return);
    Press(save_, Qt::Key_Space);
    EXPECT_EQ(pressed_["Save"], 2);
    EXPECT_EQ(pressed_["Close"], 1);
}

TEST_P(ButtonKeysTest, EnterInAnEntryBoxPressesOnlyTheDialogsDefault) {
    Press(box_, Qt::Key_Return);
    EXPECT_EQ(pressed_["Save"], 0);
    EXPECT_EQ(pressed_["Close"], 0);
    EXPECT_EQ(pressed_["OK"], GetParam() ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(DefaultButton, ButtonKeysTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "WithOK" : "Without"; });

} // namespace
