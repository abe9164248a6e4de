#include "widgets/WrappedLabel.h"

#include <QFont>
#include <gtest/gtest.h>

// The remembered heights follow every change of text or font: a label that kept an old height
// would cut its new text.
TEST(WrappedLabel, ItsHeightFollowsTheTextAndTheFont) {
    WrappedLabel label(QStringLiteral("Настройка"));
    const int oneLine = label.heightForWidth(120);
    EXPECT_EQ(label.heightForWidth(120), oneLine);
    EXPECT_EQ(label.heightForWidth(120), QLabel(QStringLiteral("Настройка")).sizeHint().height());

    label.setText(QStringLiteral("Настройка Wiegand и QR, настройка чтения карт"));
    const int wrapped = label.heightForWidth(120);
    EXPECT_GT(wrapped, oneLine);
    EXPECT_LT(label.heightForWidth(1000), wrapped);

    QFont larger = label.font();
    larger.setPointSizeF(larger.pointSizeF() * 2);
    label.setFont(larger);
    EXPECT_GT(label.heightForWidth(120), wrapped);
}
