/*
 * Builds a modal dialog whose masked line edit is read back through text() once exec returns; the
 * two buttons end exec through accept and reject, so a caller checks the result before reading the
 * text.
 */
#include "shell/PasswordDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

PasswordDialog::PasswordDialog(const QString& title, const QString& instruction, QWidget* parent)
    : QDialog(parent), edit_(new QLineEdit(this)) {
    setWindowTitle(title);
    setModal(true);
    edit_->setObjectName("edPassword");
    edit_->setEchoMode(QLineEdit::Password);
    edit_->setMinimumWidth(260);

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    // The button box's roles, not the button captions, decide which of accept and reject is
    // called.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(instruction, this));
    layout->addWidget(edit_);
    layout->addWidget(buttons);
}

QString PasswordDialog::text() const {
    return edit_->text();
}
