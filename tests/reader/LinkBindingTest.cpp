/*
 * Checks how ReaderLink binds the reader library's ten exported functions in five situations: a
 * complete library that carries the virtual reader, a path with no file, a library that exports
 * only some functions, a file that is not a library, and where the default path comes from. Each
 * test loads a link and inspects missing(), isVirtual() and libraryFailure(). It then drives the
 * link through the table of status calls or through a ReaderSession. Finally it checks today's log
 * file, which the LinkBinding fixture reads from the program folder.
 */
#include "log/DailyLog.h"
#include "reader/ReaderSession.h"
#include "support/TestEnvironment.h"

#include <QDate>
#include <QFile>
#include <array>
#include <functional>

namespace {

// Every call of the link that returns a status, with the arguments the program passes.
struct LinkCall {
    const char* name;
    std::function<std::int32_t(ReaderLink&)> call;
};

// The buffers and length are static, so the lambdas can use them without captures and they outlive
// each call. The table is built once and shared by every test. GetSumCheck is left out because it
// returns a sum, not a status, so the table holds nine of the ten functions.
const std::vector<LinkCall>& statusCalls() {
    static std::array<std::uint8_t, 255> buffer{}, second{};
    static std::int32_t length = 0;
    static const std::vector<LinkCall> calls = {
        {"DeviceInitCommunicate", [](ReaderLink& l) { return l.DeviceInitCommunicate(100, 0); }},
        {"DeviceExitCommunicate", [](ReaderLink& l) { return l.DeviceExitCommunicate(); }},
        {"ReaderTransfer",
         [](ReaderLink& l) {
             // Assigning a two-element list sets the request code and a zero second byte and
             // clears the other 253 bytes, so every call sends the same two-byte read request.
             buffer = {18, 0};
             return l.ReaderTransfer(255, buffer.data(), 2, second.data(), &length, 255);
         }},
        {"USBHidInitCommunicate", [](ReaderLink& l) { return l.USBHidInitCommunicate(); }},
        {"GetBootladerVersion",
         [](ReaderLink& l) { return l.GetBootladerVersion(0, buffer.data(), second.data(), 255); }},
        {"EarseFlashApp", [](ReaderLink& l) { return l.EarseFlashApp(0); }},
        {"WriteFlash", [](ReaderLink& l) { return l.WriteFlash(0, 0, buffer.data(), 48); }},
        {"CheckBootloader", [](ReaderLink& l) { return l.CheckBootloader(0, 0, 48, 0); }},
        {"SwitchApp", [](ReaderLink& l) { return l.SwitchApp(0); }},
    };
    return calls;
}

} // namespace

class LinkBinding : public TestEnvironment {
protected:
    // Reads today's log file. A missing or unreadable file gives an empty array, so "nothing
    // logged" and "no log file" look the same to the tests.
    QByteArray dailyLog() const {
        QFile file(programPath("Logs/" + DailyLogFileName(QDate::currentDate())));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

// The program binds the virtual reader's library by name and talks to the reader it carries,
// which is the library's own and not the test's in-process one.
TEST_F(LinkBinding, BindsAllTenFunctionsOfTheBuiltLibrary) {
    const QString path = qEnvironmentVariable("KAVROQR_TEST_QRLIB");
    ASSERT_FALSE(path.isEmpty()) << "the test main sets KAVROQR_TEST_QRLIB";
    const auto link = ReaderLink::load(path);
    // missing() names the unbound functions, and the join puts them into the failure message.
    EXPECT_TRUE(link->missing().isEmpty()) << link->missing().join(", ").toStdString();
    EXPECT_TRUE(link->isVirtual()) << "the virtual reader is known by its own export";
    EXPECT_TRUE(link->libraryFailure().isEmpty());

    ReaderSession session(*link);
    session.OpenReaderLink();
    EXPECT_TRUE(session.Connected());
    QString text;
    EXPECT_TRUE(session.ReadManufacturer(text));
    EXPECT_EQ(text, "QUARN");
    EXPECT_TRUE(session.ReadFirmwareVersion(text));
    EXPECT_EQ(text, "Kavro-QR-VKE-1.0.3");
    session.CloseReaderLink();
    // The fixture's in-process reader records no frames, which shows the session reached the
    // library's reader and not the fixture's.
    EXPECT_TRUE(reader().frames.empty());

    // Outside its bootloader the reader refuses with its own status, not the unbound one.
    const QStringList bootloader = {"GetBootladerVersion", "EarseFlashApp", "WriteFlash", "CheckBootloader",
                                    "SwitchApp"};
    // Walks the shared table but checks only the five bootloader entries, whose refusal does not
    // depend on the link that CloseReaderLink has just closed.
    for (const LinkCall& c : statusCalls()) {
        if (bootloader.contains(QLatin1String(c.name))) {
            EXPECT_EQ(c.call(*link), sim::Status::NotInBootloader) << c.name;
        }
    }
    std::array<std::uint8_t, 3> image{1, 2, 250};
    // 253 is 1 + 2 + 250, the byte sum of the three-byte image.
    EXPECT_EQ(link->GetSumCheck(image.data(), 3, 3), 253);
    // A successful bind writes nothing to today's log.
    EXPECT_TRUE(dailyLog().isEmpty());
}

TEST_F(LinkBinding, MissingLibraryFailsEveryCallAndIsLogged) {
    const QString path = programPath("NoSuchQrlib.so");
    const auto link = ReaderLink::load(path);
    // With no file at all, missing() holds just the file name rather than the ten function names.
    EXPECT_EQ(link->missing(), QStringList{"NoSuchQrlib.so"});
    EXPECT_FALSE(link->isVirtual());
    // The user message is the not-found text, then the full path, then a hint naming the program
    // folder and the KAVROQR_LINK_LIBRARY variable, separated by carriage returns.
    EXPECT_EQ(link->libraryFailure(),
              "Не найдена библиотека связи со считывателем:\r" + path +
                  "\rПоложите библиотеку производителя считывателя в папку программы или укажите её в "
                  "переменной окружения KAVROQR_LINK_LIBRARY.");
    // Each status call on an unbound function must fail with a nonzero status rather than crash.
    for (const LinkCall& c : statusCalls())
        EXPECT_NE(c.call(*link), 0) << c.name;

    ReaderSession session(*link);
    session.OpenReaderLink();
    // OpenReaderLink reports no connection because DeviceInitCommunicate is unbound.
    EXPECT_FALSE(session.Connected());
    QString text;
    EXPECT_FALSE(session.ReadFirmwareVersion(text));
    EXPECT_TRUE(dailyLog().contains("NoSuchQrlib.so")) << dailyLog().toStdString();
}

// A library that lacks functions still binds the others; each missing one fails its calls and
// is named in the daily log.
TEST_F(LinkBinding, MissingFunctionsFailAndAreLogged) {
    const auto link = ReaderLink::load(KAVROQR_PARTIAL_QRLIB);
    const QStringList absent = {"USBHidInitCommunicate", "GetBootladerVersion", "EarseFlashApp", "WriteFlash",
                                "GetSumCheck",           "CheckBootloader",     "SwitchApp"};
    // missing() lists the absent functions in the link's own order, with GetSumCheck between
    // WriteFlash and CheckBootloader.
    EXPECT_EQ(link->missing(), absent);
    EXPECT_FALSE(link->isVirtual()) << "a library without the virtual reader's export is a real one";
    // A library that loads but lacks functions is not a library failure; only missing() and the
    // log report it.
    EXPECT_TRUE(link->libraryFailure().isEmpty());
    const QByteArray log = dailyLog();
    for (const QString& name : absent)
        EXPECT_TRUE(log.contains(name.toLatin1())) << name.toStdString();
    // Only absent functions are logged, and ReaderTransfer is exported, so it must not appear.
    EXPECT_FALSE(log.contains("ReaderTransfer"));

    for (const LinkCall& c : statusCalls()) {
        if (absent.contains(QLatin1String(c.name))) {
            EXPECT_NE(c.call(*link), 0) << c.name;
        }
    }
    ReaderSession session(*link);
    session.OpenReaderLink();
    // The three exported functions are enough for a session. The partial library answers every
    // transfer with PARTIAL, which becomes the firmware version text.
    EXPECT_TRUE(session.Connected());
    QString text;
    EXPECT_TRUE(session.ReadFirmwareVersion(text));
    EXPECT_EQ(text, "PARTIAL");
}

TEST_F(LinkBinding, LibraryPathComesFromTheEnvironmentOrTheProgramFolder) {
    qunsetenv("KAVROQR_LINK_LIBRARY");
    // Without the variable, the default is libQrlib.so in the program folder.
    EXPECT_EQ(ReaderLink::defaultLibraryPath(), programPath("libQrlib.so"));
    qputenv("KAVROQR_LINK_LIBRARY", "/opt/reader/libQrlib.so");
    EXPECT_EQ(ReaderLink::defaultLibraryPath(), "/opt/reader/libQrlib.so");
    // Unset again so the variable does not leak into later tests.
    qunsetenv("KAVROQR_LINK_LIBRARY");
}

// A file that is there but no library: the user learns which file and why it did not load.
TEST_F(LinkBinding, AFileThatIsNoLibraryIsNamedWithTheReason) {
    const QString path = writeFile("libQrlib.so", "not a library");
    const auto link = ReaderLink::load(path);
    // startsWith is used because the loader appends its own reason after the path and a carriage
    // return.
    EXPECT_TRUE(link->libraryFailure().startsWith("Не удалось загрузить библиотеку связи со считывателем:\r" +
                                                  path + "\r"))
        << link->libraryFailure().toStdString();
    EXPECT_FALSE(link->isVirtual());
}
