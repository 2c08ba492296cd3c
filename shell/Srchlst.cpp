#include "shell/Srchlst.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace shell {

TSrchListForm* SrchListForm = nullptr;

TSrchListForm::TSrchListForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("SrchListForm"));
    setWindowTitle(QStringLiteral("Search Results"));
    ListBox1 = new QListWidget(this);
    ListBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setDefault(true);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ListBox1);
    layout->addLayout(buttons);
}

} // namespace shell
