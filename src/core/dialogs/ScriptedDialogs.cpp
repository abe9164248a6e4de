#include "dialogs/ScriptedDialogs.h"

#include <QFile>
#include <QJsonDocument>
#include <QTextStream>

namespace {
const QString CancelAnswer = QStringLiteral("<cancel>");
}

ScriptedDialogs::ScriptedDialogs(QStringList answers) {
    for (const QString& a : answers)
        answers_.push_back(a);
}

std::unique_ptr<ScriptedDialogs> ScriptedDialogs::fromEnvironment() {
    const QString recordFile = qEnvironmentVariable("KAVROQR_DIALOGS");
    if (recordFile.isEmpty())
        return nullptr;
    auto dialogs = std::make_unique<ScriptedDialogs>();
    dialogs->setRecordFile(recordFile);
    const QString answerFile = qEnvironmentVariable("KAVROQR_ANSWERS");
    if (!answerFile.isEmpty()) {
        QFile file(answerFile);
        if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            QTextStream in(&file);
            in.setEncoding(QStringConverter::Utf8);
            while (!in.atEnd())
                dialogs->addAnswer(in.readLine());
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
    if (answers_.empty())
        return std::nullopt;
    QString answer = answers_.front();
    answers_.pop_front();
    return answer;
}

int ScriptedDialogs::message(const QString& text, const QString& title, int style) {
    int result = MsgResult::Ok;
    if ((style & 0xF) == MsgStyle::YesNo) {
        const auto answer = takeAnswer();
        result = answer && answer->trimmed().compare("no", Qt::CaseInsensitive) == 0 ? MsgResult::No
                                                                                     : MsgResult::Yes;
    }
    record({{"kind", "message"}, {"style", style}, {"title", title}, {"text", text}, {"result", result}});
    return result;
}

std::optional<QString> ScriptedDialogs::password(const QString& title, const QString& instruction) {
    auto answer = takeAnswer();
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
    if (file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        file.write(QJsonDocument(entry).toJson(QJsonDocument::Compact));
        file.write("\n");
    }
}
