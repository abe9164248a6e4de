// Operating modes, access passwords and the window's key combinations.
#include "shell/MainForm.h"

#include "access/Passwords.h"
#include "base/ReaderText.h"
#include "dialogs/Dialogs.h"
#include "dialogs/MessageBoxes.h"
#include "log/DailyLog.h"
#include "service/ServicePage.h"
#include "shell/Guarded.h"
#include "widgets/ControlGroups.h"

#include <QKeyEvent>
#include <QTabWidget>

namespace {
const QString DeveloperSuffix = QStringLiteral(" - (режим отладки)");

bool ctrlShiftHeld(Qt::KeyboardModifiers Shift) {
    return Shift.testFlag(Qt::ControlModifier) && Shift.testFlag(Qt::ShiftModifier);
}
} // namespace

bool TMainForm::InputPassword(const QString& Title, const QString& Instruction, QString& Password) {
    const std::optional<QString> typed = Dialogs::current().password(Title, Instruction);
    Password = typed ? TrimControl(*typed) : QString();
    return typed && !Password.isEmpty();
}

void TMainForm::SetDeveloperMode(TModeView Value) {
    if (Value == FDeveloperMode)
        return;
    if (Value == modeSimple) {
        if (FDeveloperMode == modeDeveloper &&
            AskUser(QStringLiteral("Завершить режим отладки?"), QStringLiteral("Подтверждение"),
                    MsgStyle::AskQuestion) != MsgResult::Yes)
            return;
        WriteLogFileLine(QStringLiteral("Режим отладки выключен"));
        FDeveloperMode = modeSimple;
        return;
    }
    // Only before the first connect attempt since the start.
    if (countConnections > 0)
        return;
    QString password;
    if (!InputPassword(QStringLiteral("Режим отладки"), QStringLiteral("Пароль"), password))
        return;
    if (!PasswordMatches(TAccess::Developer, password))
        return;
    FDeveloperMode = modeDeveloper;
    ShowInfo(QStringLiteral("Режим отладки включен!"), QStringLiteral("Информация"));
    WriteLogFileLine(QStringLiteral("Режим отладки включен"));
}

bool TMainForm::FormKeyDown(int Key, Qt::KeyboardModifiers Shift) {
    const bool serviceKey = ctrlShiftHeld(Shift) && Key == Qt::Key_F;
    const bool modeKey = ctrlShiftHeld(Shift) && Key == Qt::Key_Insert;
    // A running firmware update must not be disconnected or left: both combinations wait.
    if ((serviceKey || modeKey) && Service && Service->Updating())
        return true;

    if (serviceKey) {
        const int serviceTab = PagerMain->indexOf(tsService);
        if (PagerMain->isTabVisible(serviceTab)) {
            SetControlProperty(tsService, QStringLiteral("TabVisible"), false);
        } else {
            QString password;
            if (InputPassword(QStringLiteral("Обслуживание"), QStringLiteral("Пароль"), password) &&
                PasswordMatches(TAccess::Service, password))
                SetControlProperty(tsService, QStringLiteral("TabVisible"), true);
        }
        if (!PagerMain->isTabVisible(serviceTab))
            PagerMain->setCurrentWidget(tsConfig);
        return true;
    }

    if (modeKey) {
        // Whatever came of the switch, even an error, the window shows the mode now in force.
        const auto applyMode = [this] {
            UpdateCaption(FDeveloperMode == modeDeveloper ? DeveloperSuffix : QString());
            SetDisconnectedState();
        };
        try {
            SetDeveloperMode(FDeveloperMode == modeSimple ? modeDeveloper : modeSimple);
        } catch (...) {
            applyMode();
            throw;
        }
        applyMode();
        return true;
    }

    return showAboutOnF1(Key);
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->window() == this) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // An error inside a combination counts as used, so the key does not run it twice.
            bool used = true;
            RunGuarded([&] { used = FormKeyDown(key->key(), key->modifiers()); });
            return used;
        }
    }
    // Closing in the middle of a firmware update would leave the reader half written.
    if (watched == this && event->type() == QEvent::Close && Service && Service->Updating()) {
        event->ignore();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
