#pragma once

#include "context/ReaderContext.h"
#include "pages/ParameterPages.h"
#include "seams/WindowShell.h"
#include "widgets/ReaderPicture.h"

#include <QObject>
#include <memory>

// The parameter pages: filling them from the main record, the page switch, and the read and
// write buttons of each group. A read brings the group's blocks into the main record and
// refreshes the group; a write sends the group's controls through a temporary record, the
// main record follows what the reader took, and what is shown becomes the new snapshot.
// The pages' controls are built when first needed: a page coming to front, a fill, a file.
class TPagesController : public QObject {
    Q_OBJECT
public:
    struct Frames {
        TParameterPages::Contents contents;
        // The reader picture of each page, in the same order.
        std::array<ReaderPicture*, 4> pictures;
    };
    TPagesController(ReaderContext& context, WindowShell& shell, const Frames& frames);

    // The pages' controls, built now if they were not yet.
    TParameterPages& view();
    bool built() const { return Pages != nullptr; }

    void FillControlsFromReader(BlockGroup Group, bool TakeSnapshot);
    // The pages show the record against the snapshots they keep (a file not yet written).
    void FillControlsFrom(const TQRReader& record);
    void PagerMainChange();
    void edtRSAddressChange();
    // The disconnected state: lists rebuilt for the mode, device snapshots forgotten, blank pictures.
    void ResetPages();
    void showPictures(ReaderPicture::Variant variant);

    void btnReadConfDev2Click();
    void btnWriteConfDev2Click();
    void btnReadConfDevClick();
    void btnWriteConfDevClick();
    void btnReadWiegandClick();
    void btnWriteWiegandClick();
    void btnReadQRClick();
    void btnWriteQRClick();
    void btnReadCardClick();
    void btnWriteCardClick();

signals:
    // The controls now exist (once, the first time they are needed).
    void pagesBuilt();

private:
    struct ReadCommand;
    struct WriteCommand;
    void fill(BlockGroup Group, const TQRReader& record, bool TakeSnapshot);
    void runRead(const ReadCommand& command);
    void runWrite(const WriteCommand& command);

    ReaderContext& context_;
    WindowShell& shell_;
    const Frames frames_;
    std::unique_ptr<TParameterPages> Pages;
};
