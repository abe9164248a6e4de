/*
 * Answers dialogs from a queue of text answers instead of a person and records each dialog as a
 * JSON object. Records stay in memory and, when a record file is set, are also appended to it one
 * compact line each. Questions, passwords and file dialogs each take the next answer in order,
 * while other boxes take none, so an answer file must follow the program's order of asking.
 */
#include "dialogs/ScriptedDialogs.h"

#include "log/DailyLog.h"

#include <QFile>
#include <QJsonDocument>
#include <QTextStream>
#include <exception>

namespace {
const QString CancelAnswer = QStringLiteral("<cancel>");
}

ScriptedDialogs::ScriptedDialogs(QStringList answers) {
    for (const QString& a : answers)
        answers_.push_back(a);
}

std::unique_ptr<ScriptedDialogs> ScriptedDialogs::fromEnvironment() {
    // Without a record file there is no scripted run; an answer file alone does not start one.
    const QString recordFile = qEnvironmentVariable("KAVROQR_DIALOGS");
    if (recordFile.isEmpty())
        return nullptr;
    auto dialogs = std::make_unique<ScriptedDialogs>();
    dialogs->setRecordFile(recordFile);
    const QString answerFile = qEnvironmentVariable("KAVROQR_ANSWERS");
    if (!answerFile.isEmpty()) {
        QFile file(answerFile);
        // Each line, even an empty one, is one answer: a blank line answers a question No and a
        // file dialog with an empty path.
        if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            QTextStream in(&file);
            in.setEncoding(QStringConverter::Utf8);
            while (!in.atEnd())
                dialogs->addAnswer(in.readLine());
        } else {
            // The script meant to answer but its answers are lost: saying Yes in their place could
            // write a reader that the script meant to keep.
            dialogs->declineWhenAnswersRunOut();
            try {
                WriteLogFileLine(QStringLiteral("Не могу прочитать файл ответов \"%1\"").arg(answerFile));
            } catch (const std::exception&) {
                // Best effort: the declined dialogs are recorded all the same.
            }
        }
    }
    return dialogs;
}

std::vector<QJsonObject> ScriptedDialogs::messages() const {
    std::vector<QJsonObject> result;
    for (const QJsonObject& r : records_)
        if (r.value("kind").toString() == "message")
            result.push_back(r);
    return result;
}

std::optional<QString> ScriptedDialogs::takeAnswer() {
    // An empty queue yields nothing; a question then falls back to yesWhenAnswersRunOut_, and
    // other dialogs are cancelled.
    if (answers_.empty())
        return std::nullopt;
    QString answer = answers_.front();
    answers_.pop_front();
    return answer;
}

int ScriptedDialogs::message(const QString& text, const QString& title, int style) {
    int result = MsgResult::Ok;
    // The low four bits hold the buttons; every box other than Yes/No returns Ok and leaves the
    // queue alone.
    if ((style & 0xF) == MsgStyle::YesNo) {
        // Callers act only on Yes, so only a plain "yes" may give it; "<cancel>" or a misplaced
        // answer (a path, a password) must not confirm anything.
        const auto answer = takeAnswer();
        const bool yes =
            answer ? answer->trimmed().compare("yes", Qt::CaseInsensitive) == 0 : yesWhenAnswersRunOut_;
        result = yes ? MsgResult::Yes : MsgResult::No;
    }
    record({{"kind", "message"}, {"style", style}, {"title", title}, {"text", text}, {"result", result}});
    return result;
}

std::optional<QString> ScriptedDialogs::password(const QString& title, const QString& instruction) {
    auto answer = takeAnswer();
    // Only the exact "<cancel>" cancels; any other text, the empty one included, is returned as
    // the password.
    if (answer && *answer == CancelAnswer)
        answer.reset();
    // The password itself is never written anywhere.
    record({{"kind", "password"},
            {"title", title},
            {"instruction", instruction},
            {"result", answer ? "ok" : "cancel"}});
    return answer;
}

QString ScriptedDialogs::fileDialog(const char* kind, const FileDialogRequest& request) {
    auto answer = takeAnswer();
    // The path is taken as written, with no trimming and no check that the file exists.
    const QString path = answer && *answer != CancelAnswer ? *answer : QString();
    record({{"kind", kind},
            {"folder", request.folder},
            {"filter", request.filter},
            {"proposed", request.proposed},
            {"result", path}});
    return path;
}

QString ScriptedDialogs::openFile(const FileDialogRequest& request) {
    return fileDialog("open-file", request);
}

QString ScriptedDialogs::saveFile(const FileDialogRequest& request) {
    return fileDialog("save-file", request);
}

void ScriptedDialogs::record(const QJsonObject& entry) {
    records_.push_back(entry);
    if (recordFile_.isEmpty())
        return;
    QFile file(recordFile_);
    // The file is opened anew in append mode for each entry, which keeps earlier lines; when it
    // cannot be opened, the entry stays only in memory.
    if (file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        file.write(QJsonDocument(entry).toJson(QJsonDocument::Compact));
        file.write("\n");
    }
}
