#pragma once

#include "pages/ParameterPages.h"
#include "support/WindowHarness.h"

#include <QCheckBox>
#include <QComboBox>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

// One message box as the tests compare it.
struct Box {
    QString text;
    QString title;
    int style = 0;
    bool operator==(const Box&) const = default;
};

inline void PrintTo(const Box& box, std::ostream* os) {
    *os << box.style << " \"" << box.title.toStdString() << "\" \"" << box.text.toStdString() << "\"";
}

// The main window on the virtual reader, connected in the chosen mode.
class PagesHarness : public WindowHarness {
protected:
    // A card block with valid output cuts, so that the card page offers every value.
    static QByteArray cardBlock() {
        QByteArray block(49, 0);
        const char mfKey[] = {'\xA0', '\xA1', '\xA2', '\xA3', '\xA4', '\xA5'};
        std::copy(std::begin(mfKey), std::end(mfKey), block.begin());
        block[6] = 4;    // MF start block
        block[7] = 2;    // MF start byte
        block[8] = 0x11; // CPU key starts 11 22 ...
        block[9] = 0x22;
        block[24] = 0x00; // DF identifier 3F00
        block[25] = 0x3F;
        block[26] = char(0xE8); // EF identifier 1000
        block[27] = 0x03;
        block[28] = char(0x80);
        block[29] = 0x03; // CPU and MF cards
        block[30] = 0x01; // CPU card reports content
        block[35] = 8;    // data: length 8
        block[43] = 4;    // 4-byte card: length 4
        block[45] = 8;    // 8-byte card: length 8
        block[46] = 0x03; // key authentication, never the pages' business
        return block;
    }

    void SetUp() override {
        WindowHarness::SetUp();
        reader().blocks[128] = cardBlock();
    }

    // Connects in the mode and forgets what the connect showed and exchanged.
    void connectIn(TModeView mode) {
        form->context().SetDeveloperMode(mode);
        show();
        click("btnConnect");
        ASSERT_TRUE(form->Connected());
        ASSERT_TRUE(form->QRReader());
        dialogs.clearRecords();
        reader().frames.clear();
    }

    std::vector<Box> boxes() const {
        std::vector<Box> result;
        for (const QJsonObject& m : dialogs.messages())
            result.push_back(
                {m.value("text").toString(), m.value("title").toString(), m.value("style").toInt()});
        return result;
    }

    TParameterPages& pages() { return form->pages().view(); }

    // The payload of the last write with this command code, empty when none was sent.
    QByteArray written(std::uint8_t code) const {
        QByteArray payload;
        for (const sim::Frame& frame : sim::reader().writes())
            if (frame.code == code)
                payload = frame.payload;
        return payload;
    }
};
