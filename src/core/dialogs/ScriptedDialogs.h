#pragma once

#include "dialogs/Dialogs.h"

#include <QJsonObject>
#include <QStringList>
#include <deque>
#include <memory>
#include <vector>

// Dialogs answered from a script instead of a person. Each dialog is recorded as one JSON
// object; answers are taken in order by the dialogs that need one ("yes"/"no" for questions,
// the password text, a path; "<cancel>" cancels, and a question takes anything but "yes" as No).
// When the answers run out a question is answered Yes and any other dialog is cancelled, unless
// the script's answers could not be read: then every dialog is declined.
class ScriptedDialogs : public Dialogs {
public:
    ScriptedDialogs() = default;
    explicit ScriptedDialogs(QStringList answers);

    // From KAVROQR_DIALOGS (the record file) and KAVROQR_ANSWERS (the answer file, UTF-8, one
    // answer a line); nothing when KAVROQR_DIALOGS is not set. An answer file that cannot be read
    // declines every dialog and says so in the daily log.
    static std::unique_ptr<ScriptedDialogs> fromEnvironment();

    void addAnswer(const QString& answer) { answers_.push_back(answer); }
    void setRecordFile(const QString& path) { recordFile_ = path; }
    // Questions get No once the answers have run out (instead of Yes).
    void declineWhenAnswersRunOut() { yesWhenAnswersRunOut_ = false; }
    const std::vector<QJsonObject>& records() const { return records_; }
    void clearRecords() { records_.clear(); }
    // The message boxes only, for the common checks in tests.
    std::vector<QJsonObject> messages() const;
    size_t pendingAnswers() const { return answers_.size(); }

    int message(const QString& text, const QString& title, int style) override;
    std::optional<QString> password(const QString& title, const QString& instruction) override;
    QString openFile(const FileDialogRequest& request) override;
    QString saveFile(const FileDialogRequest& request) override;

private:
    std::optional<QString> takeAnswer();
    QString fileDialog(const char* kind, const FileDialogRequest& request);
    void record(const QJsonObject& entry);

    std::deque<QString> answers_;
    std::vector<QJsonObject> records_;
    QString recordFile_;
    bool yesWhenAnswersRunOut_ = true;
};
