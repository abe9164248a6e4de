/*
 * Shows a dialog listing history records in a five-column table, with a read-only pane holding the
 * full details of the selected record. The restore button is enabled only when the caller allows a
 * restore and the selected record kept a configuration from before its operation. A click on it
 * stores the record's index and accepts the dialog, so after exec the caller reads the choice.
 */
#include "history/HistoryForm.h"

#include "log/DailyLog.h"
#include "widgets/ScreenRoom.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QJsonObject>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// Formats one recorded change as "name: old → new". Each side shows the raw value, followed by its
// text in parentheses when that text exists and differs. For example, old 1 with oldText "on" and
// new 0 with no newText gives "name: 1 (on) → 0".
QString changeText(const QJsonObject& change) {
    const auto shown = [&change](const char* value, const char* text) {
        // The value goes through QVariant so that numbers and booleans print as text and not as
        // empty strings.
        const QString raw = change.value(QLatin1String(value)).toVariant().toString();
        const QString item = change.value(QLatin1String(text)).toString();
        return item.isEmpty() || item == raw ? raw : QStringLiteral("%1 (%2)").arg(raw, item);
    };
    return QStringLiteral("%1: %2 → %3")
        .arg(change.value("name").toString(), shown("old", "oldText"), shown("new", "newText"));
}

// Builds the details pane's text. It has one "label: value" line per non-empty field, then the
// indented changes, then the message. The status line always appears, because a formatted number
// is never empty.
QString detailsOf(const HistoryRecord& record) {
    QStringList lines;
    const std::pair<const char*, QString> fields[] = {
        {"Программа", record.program},
        {"Компьютер", record.computer},
        {"Пользователь", record.user},
        {"Производитель", record.maker},
        {"Формат карт", record.cardFormat},
        {"Прошивка до", record.firmwareBefore},
        {"Прошивка после", record.firmwareAfter},
        {"Файл", record.fileName},
        {"SHA-256", record.fileSha256},
        {"Код завершения", QString::number(record.status)},
    };
    for (const auto& [label, text] : fields)
        if (!text.isEmpty())
            lines << QString::fromUtf8(label) + QStringLiteral(": ") + text;
    if (!record.changes.isEmpty()) {
        lines << QStringLiteral("Изменения:");
        for (const QJsonValue& change : record.changes)
            lines << QStringLiteral("  ") + changeText(change.toObject());
    }
    if (!record.message.isEmpty())
        lines << QStringLiteral("Сообщение: ") + QString(record.message).replace(u'\r', u'\n');
    return lines.join(u'\n');
}
} // namespace

// Maps a stored operation name to its caption by comparing against the HistoryOperation constants.
// An unknown name is shown as it stands.
QString THistoryForm::OperationText(const QString& operation) {
    static const std::pair<const QString*, const char*> Names[] = {
        {&HistoryOperation::Connect, "Подключение"},
        {&HistoryOperation::Write, "Запись параметров"},
        {&HistoryOperation::Load, "Запись файла конфигурации"},
        {&HistoryOperation::Default, "Конфигурация по умолчанию"},
        {&HistoryOperation::Set, "Изменение параметров"},
        {&HistoryOperation::Restore, "Восстановление конфигурации"},
        {&HistoryOperation::Flash, "Обновление прошивки"},
    };
    for (const auto& [name, text] : Names)
        if (*name == operation)
            return QString::fromUtf8(text);
    return operation;
}

THistoryForm::THistoryForm(std::vector<HistoryRecord> records, const QString& error, bool canRestore,
                           QWidget* parent)
    : QDialog(parent), records_(std::move(records)), canRestore_(canRestore) {
    setObjectName("HistoryForm");
    setWindowTitle(QStringLiteral("Журнал операций"));
    // Starts at 860 by 520, shrunk to fit the room on the screen of the parent window, or of the
    // dialog itself when it has no parent.
    resize(QSize(860, 520).boundedTo(ScreenRoom(parent ? *parent : *this)));
    auto* layout = new QVBoxLayout(this);

    // One table row per record, in the order the records were given. The row number is also the
    // index into records_.
    lvRecords = new QTableWidget(int(records_.size()), 5, this);
    lvRecords->setObjectName("lvRecords");
    lvRecords->setHorizontalHeaderLabels({QStringLiteral("Время"), QStringLiteral("Операция"),
                                          QStringLiteral("Модель"), QStringLiteral("Файл"),
                                          QStringLiteral("Результат")});
    lvRecords->verticalHeader()->hide();
    lvRecords->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvRecords->setSelectionMode(QAbstractItemView::SingleSelection);
    lvRecords->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvRecords->horizontalHeader()->setStretchLastSection(false);
    // The file column takes the leftover width while the other columns fit their contents.
    lvRecords->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    for (std::size_t row = 0; row < records_.size(); ++row) {
        const HistoryRecord& record = records_[row];
        const QString cells[] = {
            LogTimeStamp(record.time.toLocalTime()),
            OperationText(record.operation),
            record.model,
            QFileInfo(record.fileName).fileName(),
            record.ok ? QStringLiteral("успешно") : QStringLiteral("ошибка (%1)").arg(record.status),
        };
        for (int column = 0; column < 5; ++column) {
            auto* item = new QTableWidgetItem(cells[column]);
            if (column == 3)
                item->setToolTip(record.fileName);
            // Every cell of a failed record is coloured red, not only the result.
            if (!record.ok)
                item->setForeground(QColor(200, 0, 0));
            lvRecords->setItem(int(row), column, item);
        }
    }
    lvRecords->resizeColumnsToContents();
    lvRecords->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    // The table and the details pane share the height in a 3 to 2 ratio.
    layout->addWidget(lvRecords, 3);

    mRecordDetails = new QPlainTextEdit(this);
    mRecordDetails->setObjectName("mRecordDetails");
    mRecordDetails->setReadOnly(true);
    layout->addWidget(mRecordDetails, 2);
    // A read error takes precedence over the empty journal notice. Both stay visible because
    // selectionChanged leaves the pane untouched when no record is selected.
    if (!error.isEmpty())
        mRecordDetails->setPlainText(QStringLiteral("Не удалось прочитать журнал операций: ") + error);
    else if (records_.empty())
        mRecordDetails->setPlainText(QStringLiteral("В журнале операций ещё нет записей."));

    auto* buttons = new QDialogButtonBox(this);
    btnRestore = buttons->addButton(QStringLiteral("Восстановить конфигурацию до операции"),
                                    QDialogButtonBox::AcceptRole);
    btnRestore->setObjectName("btnRestore");
    btnCloseHistory = buttons->addButton(QStringLiteral("Закрыть"), QDialogButtonBox::RejectRole);
    btnCloseHistory->setObjectName("btnCloseHistory");
    layout->addWidget(buttons);
    connect(btnRestore, &QPushButton::clicked, this, [this] {
        if (const HistoryRecord* record = selected()) {
            // Pointer difference into records_ gives the record's index. This holds because
            // records_ is never changed after construction.
            chosen_ = int(record - records_.data());
            accept();
        }
    });
    connect(btnCloseHistory, &QPushButton::clicked, this, &QDialog::reject);
    connect(lvRecords, &QTableWidget::itemSelectionChanged, this, [this] { selectionChanged(); });
    // The explicit call after selecting the first row also sets the button's state when the table
    // is empty and no selection signal fires.
    if (!records_.empty())
        lvRecords->selectRow(0);
    selectionChanged();
}

const HistoryRecord* THistoryForm::selected() const {
    const int row = lvRecords->currentRow();
    // A current row of -1, or one outside the records, yields null.
    return row >= 0 && row < int(records_.size()) ? &records_[std::size_t(row)] : nullptr;
}

void THistoryForm::selectionChanged() {
    const HistoryRecord* record = selected();
    if (record)
        mRecordDetails->setPlainText(detailsOf(*record));
    // Only a record that kept the reader's configuration before it can give it back.
    const bool restorable = canRestore_ && record && !record->configBefore.isEmpty();
    btnRestore->setEnabled(restorable);
    // The tooltip explains why the button is disabled: no connected reader, or a record without
    // its earlier configuration. It is empty when a restore is possible.
    btnRestore->setToolTip(!canRestore_ ? QStringLiteral("Подключите считыватель")
                           : restorable ? QString()
                                        : QStringLiteral("Запись не хранит конфигурацию до операции"));
}
