#pragma once

#include <QHash>
#include <QLabel>

// A word-wrapped label that remembers the height each width needs while its text and font
// stay. Every layout pass asks again, and laying the text out anew for each question was a good
// part of the window's start-up.
class WrappedLabel : public QLabel {
public:
    explicit WrappedLabel(const QString& text, QWidget* parent = nullptr);

    int heightForWidth(int width) const override;

protected:
    void changeEvent(QEvent* event) override;

private:
    mutable QString measuredText_;
    mutable QHash<int, int> heights_;
};
