#pragma once

#include <QDialog>

class QLineEdit;

// The masked password input with "OK" and "Отмена".
class PasswordDialog : public QDialog {
    Q_OBJECT
public:
    PasswordDialog(const QString& title, const QString& instruction, QWidget* parent = nullptr);
    QString text() const;

private:
    QLineEdit* edit_;
};
