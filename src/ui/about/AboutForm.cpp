/*
 * Gathers the about window's rows and builds the modal window that shows them. AboutValues::Read
 * pairs fixed labels with the program's version block, the program file's date and facts about the
 * computer. It adds a system-folder row on Windows and a link row when the virtual reader is in
 * use. TfrmAbout lays out a painted emblem, a title and a two-column read-only grid of those rows.
 * On Windows the window has a fixed size; elsewhere fitToValues sizes the value column and the
 * window to the values once the grid is filled.
 */
#include "about/AboutForm.h"

#include "maintenance/VersionInfo.h"
#include "reader/ReaderLink.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <algorithm>

namespace {
// The order must match the values listed in Read, since FormCreate pairs labels and values by
// index.
const QStringList RowLabels = {
    QStringLiteral("Название компании: "),
    QStringLiteral("Описание файла: "),
    QStringLiteral("Версия файла: "),
    QStringLiteral("Название продукта: "),
    QStringLiteral("Версия продукта: "),
    QStringLiteral("Авторские права: "),
    QStringLiteral("Дата изменения: "),
    QStringLiteral("Имя компьютера: "),
    QStringLiteral("ОС: "),
};
const QString SystemFolderLabel = QStringLiteral("Папка Windows: ");
const QString LinkLabel = QStringLiteral("Связь: ");
// Index of the file version among the values, so FFileVersion is taken from the third value;
// RowLabels and Read must keep it there.
const int FileVersionRow = 2;
// Wider values wrap inside their cell rather than widen the window past a screen.
constexpr int WidestValueColumn = 520;

// The program's emblem: a reader's scan window with a QR code in it.
class AboutLogo : public QWidget {
public:
    // Side of the square emblem in pixels; fitToValues also counts it in the width taken beside
    // the value column.
    static constexpr int Extent = 88;
    explicit AboutLogo(QWidget* parent) : QWidget(parent) { setFixedSize(Extent, Extent); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Inset by 2 pixels so the 2-pixel outline stays inside the widget.
        const QRectF body = QRectF(rect()).adjusted(2, 2, -2, -2);
        p.setPen(QPen(QColor(24, 54, 96), 2));
        p.setBrush(QColor(38, 84, 140));
        p.drawRoundedRect(body, 14, 14);

        const QRectF window = body.adjusted(11, 11, -11, -11);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRoundedRect(window, 6, 6);

        // A 9 x 9 code: three finder squares and a fixed scatter of modules.
        const qreal cell = (window.width() - 10) / 9;
        // With an 88-pixel widget the body is 84 wide and the scan window 62, so each cell is (62
        // - 10) / 9, about 5.8 pixels, and the nine cells fill the window inside a 5-pixel margin.
        const QPointF origin = window.topLeft() + QPointF(5, 5);
        // Draws a size-by-size block of modules at the given column and row, in whichever brush is
        // set.
        auto module = [&](int col, int row, int size = 1) {
            p.drawRect(QRectF(origin + QPointF(col * cell, row * cell), QSizeF(size * cell, size * cell)));
        };
        p.setBrush(QColor(24, 54, 96));
        // Each finder is a dark 3 x 3 block with its centre module painted white, after which the
        // brush goes back to dark for the next one.
        for (const QPoint corner : {QPoint(0, 0), QPoint(6, 0), QPoint(0, 6)}) {
            module(corner.x(), corner.y(), 3);
            p.setBrush(Qt::white);
            module(corner.x() + 1, corner.y() + 1);
            p.setBrush(QColor(24, 54, 96));
        }
        for (const QPoint m :
             {QPoint(4, 0), QPoint(4, 2), QPoint(3, 4), QPoint(5, 4), QPoint(4, 5), QPoint(7, 4),
              QPoint(8, 5), QPoint(6, 6), QPoint(8, 7), QPoint(4, 7), QPoint(5, 8), QPoint(7, 8)})
            module(m.x(), m.y());
    }
};
} // namespace

AboutValues AboutValues::Read(const VersionInfo& info, const QString& programFile, bool virtualReader) {
    AboutValues values{RowLabels,
                       {
                           info.CompanyName,
                           info.FileDescription,
                           info.FileVersion,
                           info.ProductName,
                           info.ProductVersion,
                           info.LegalCopyright,
                           ProgramFileDate(info, programFile).toString(QStringLiteral("dd.MM.yyyy HH:mm")),
                           ComputerName(),
                           OperatingSystemDescription(),
                       }};
#ifdef Q_OS_WIN
    // Label and value are appended together so both lists keep the same length.
    values.labels << SystemFolderLabel;
    values.rows << SystemFolder();
#endif
    if (virtualReader) {
        // Added last, so the file version's index is not disturbed.
        values.labels << LinkLabel;
        values.rows << ReaderLink::VirtualReaderText;
    }
    return values;
}

AboutValues AboutValues::OfProgram(bool virtualReader) {
    // The running program's path supplies the file whose date fills the date row.
    return Read(VersionInfo::OfProgram(), QCoreApplication::applicationFilePath(), virtualReader);
}

TfrmAbout::TfrmAbout(const AboutValues& values, QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setObjectName("frmAbout");
    setWindowTitle(QStringLiteral("О программе..."));
#ifdef Q_OS_WIN
    // Windows keeps this fixed size; other platforms are sized by fitToValues instead.
    setFixedSize(555, 326);
#endif

    auto* title = new QLabel(QStringLiteral("О программе"), this);
    title->setObjectName("lbTitle");
    title->setAlignment(Qt::AlignCenter);
    QFont font = title->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.25);
    title->setFont(font);

    sgInfo = new QTableWidget(this);
    sgInfo->setObjectName("sgInfo");
    sgInfo->setColumnCount(2);
    sgInfo->horizontalHeader()->hide();
    sgInfo->verticalHeader()->hide();
    // The labels stay whole in the font in force.
    int labelWidth = 140;
    // The label column is at least 140 pixels, widened to the longest label plus 12 pixels of
    // padding.
    for (const QString& label : values.labels)
        labelWidth = std::max(labelWidth, sgInfo->fontMetrics().horizontalAdvance(label) + 12);
    sgInfo->setColumnWidth(0, labelWidth);
    sgInfo->setColumnWidth(1, 258);
    sgInfo->horizontalHeader()->setStretchLastSection(true);
    // Rows of 20 pixels, taller where the font in force needs it: no row cuts its text.
    const int rowHeight = std::max(20, sgInfo->fontMetrics().height() + 6);
    // The minimum is set too, so the header cannot shrink rows below the height the font needs.
    sgInfo->verticalHeader()->setMinimumSectionSize(rowHeight);
    sgInfo->verticalHeader()->setDefaultSectionSize(rowHeight);
    sgInfo->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    sgInfo->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgInfo->setSelectionMode(QAbstractItemView::SingleSelection);
    sgInfo->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgInfo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sgInfo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sgInfo->setWordWrap(false);
    // The grid is exactly as tall as its rows plus its frame: ten rows of 20 pixels take 200 plus
    // twice the frame width. With the scroll bars off, no row is hidden.
    sgInfo->setFixedHeight(int(values.labels.size()) * rowHeight + 2 * sgInfo->frameWidth());

    btnClose = new QPushButton(QStringLiteral("Закрыть"), this);
    btnClose->setObjectName("btnClose");
    btnClose->setMinimumWidth(100);
    // Close rejects the dialog, so exec returns the same result as closing from the title bar.
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setHorizontalSpacing(12);
    // The emblem spans the title's and the grid's rows on the left; the button below spans both
    // columns.
    layout->addWidget(new AboutLogo(this), 0, 0, 2, 1, Qt::AlignTop | Qt::AlignHCenter);
    layout->addWidget(title, 0, 1);
    layout->addWidget(sgInfo, 1, 1);
    layout->addWidget(btnClose, 2, 0, 1, 2, Qt::AlignRight | Qt::AlignBottom);
    layout->setColumnStretch(1, 1);
    // Row 2 takes all spare height, which keeps the button at the bottom.
    layout->setRowStretch(2, 1);

    FormCreate(values);
#ifndef Q_OS_WIN
    // Runs after FormCreate, because it measures the texts of the filled grid.
    fitToValues();
#endif
}

void TfrmAbout::FormCreate(const AboutValues& values) {
    sgInfo->setRowCount(int(values.labels.size()));
    // value() gives an empty string for a missing index, so a short values list leaves the version
    // empty instead of failing.
    FFileVersion = values.rows.value(FileVersionRow);
    for (int row = 0; row < sgInfo->rowCount(); ++row) {
        const QStringList cells = {values.labels[row], values.rows.value(row)};
        for (int column = 0; column < 2; ++column) {
            auto* item = new QTableWidgetItem(cells[column]);
            // Cells can be selected but not edited.
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            if (column == 1)
                item->setToolTip(cells[column]); // long values are cut at the cell's edge
            sgInfo->setItem(row, column, item);
        }
    }
}

void TfrmAbout::fitToValues() {
    // The value column starts at the Windows width of 258 pixels and grows to the widest value
    // plus 12 pixels of padding.
    int widest = 258;
    for (int row = 0; row < sgInfo->rowCount(); ++row)
        widest = std::max(widest, sgInfo->fontMetrics().horizontalAdvance(sgInfo->item(row, 1)->text()) + 12);
    // Nor wider than the screen's room beside the emblem and the labels (a small screen, a large
    // scale): the values wrap sooner.
    const auto* grid = static_cast<QGridLayout*>(layout());
    const QMargins margins = grid->contentsMargins();
    // Everything across the window except the value column: margins, emblem, spacing, label column
    // and the grid's frame.
    const int besides = margins.left() + margins.right() + AboutLogo::Extent + grid->horizontalSpacing() +
                        sgInfo->columnWidth(0) + 2 * sgInfo->frameWidth();
    const int room = screen()->availableGeometry().width() - besides;
    // The smallest of the widest value, 520 and the screen's room, but never under 160: for widest
    // 600 and room 400 it is 400, and for room 100 it is 160.
    const int valueWidth = std::max(std::min({widest, WidestValueColumn, room}), 160);
    // Stretching is turned off so the width just set holds.
    sgInfo->horizontalHeader()->setStretchLastSection(false);
    sgInfo->setColumnWidth(1, valueWidth);
    // Only when some value is wider than the column do rows wrap and grow to fit their text.
    if (widest > valueWidth) {
        sgInfo->setWordWrap(true);
        sgInfo->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
        sgInfo->resizeRowsToContents();
    }
    // Summed after any row resizing, so the grid's fixed height shows every row, wrapped ones
    // included.
    int height = 2 * sgInfo->frameWidth();
    for (int row = 0; row < sgInfo->rowCount(); ++row)
        height += sgInfo->rowHeight(row);
    sgInfo->setFixedSize(sgInfo->columnWidth(0) + valueWidth + 2 * sgInfo->frameWidth(), height);
    // The window takes the layout's size and the user cannot resize it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}
