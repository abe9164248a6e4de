// A reader configured by kavroqr-cli is configured exactly as by the window: the same file or
// factory default puts the same bytes on the wire.
#include "base/ExitStatus.h"
#include "cli/InProcessCli.h"
#include "configfiles/ConfigFilesController.h"
#include "pages/PagesHarness.h"

#include <QDir>

namespace {
// Every write the reader received: command code and payload.
std::vector<std::pair<int, QByteArray>> writesOf(const sim::VirtualReader& reader) {
    std::vector<std::pair<int, QByteArray>> result;
    for (const sim::Frame& frame : reader.writes())
        result.emplace_back(frame.code, frame.payload);
    return result;
}
} // namespace

class SameWire : public PagesHarness {
protected:
    // What the window sends for the action, then what kavroqr-cli sends for the arguments, each
    // starting from the same reader.
    void compare(const std::function<void()>& windowAction, const QStringList& arguments) {
        const std::map<std::uint8_t, QByteArray> blocks = reader().blocks;
        connectIn(modeDeveloper);
        windowAction();
        const auto window = writesOf(reader());
        form->SetDisconnectedState();

        reader().blocks = blocks;
        reader().frames.clear();
        ASSERT_EQ(RunInProcess(arguments).status, ExitStatus::Success);
        const auto cli = writesOf(reader());
        ASSERT_EQ(window.size(), 4u) << "the window wrote the whole record";
        EXPECT_EQ(cli, window);
    }
};

TEST_F(SameWire, LoadingAFileSendsWhatTheWindowSends) {
    // A partial file: the keys it lacks keep the reader's values in both.
    const QString file = programPath("partial.conf");
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(R"({"Baud":3,"WiegandFormat":34,"ContentLength":6,"EightByteCardOrder":1,"KeyLight":0})");
    out.close();
    compare([&] { form->configFiles().LoadConfFromFile(file); }, {"load", file});
}

TEST_F(SameWire, TheFactoryDefaultSendsWhatTheWindowSends) {
    QDir().mkpath(AppPaths::confDir());
    ASSERT_TRUE(QFile::copy(QStringLiteral(KAVROQR_PROGRAM_DIR "/Data/Conf/default_KavroQRE.dat"),
                            AppPaths::confDir() + "default_KavroQRE.dat"));
    compare([&] { form->configFiles().miLoadDefaultConfClick(); }, {"default"});
}
