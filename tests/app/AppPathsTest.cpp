// Where the logs and the INI file go: the program's folder while the user may write there, the
// user's own folders otherwise (an installed program under /opt).
#include "base/AppPaths.h"
#include "maintenance/SelfUpdate.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// Sets an environment variable for the scope and puts the old value back.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const QByteArray& value)
        : name_(name), old_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name)) {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~ScopedVariable() {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

private:
    const char* name_;
    QByteArray old_;
    bool had_;
};

QString native(const QString& path) {
    return QDir::toNativeSeparators(path);
}
} // namespace

class AppPathsTest : public ::testing::Test {
protected:
    void TearDown() override { AppPaths::setProgramDir(QString()); }
    QTemporaryDir home;
};

TEST_F(AppPathsTest, AWritableProgramFolderKeepsItsLogsAndIni) {
    QTemporaryDir program;
    AppPaths::setProgramDir(program.path());
    const ScopedVariable state("XDG_STATE_HOME", home.path().toUtf8());
    EXPECT_TRUE(AppPaths::programDirWritable());
    EXPECT_EQ(AppPaths::logDir(), native(program.path() + "/Logs/"));
    EXPECT_EQ(AppPaths::settingsDir(), native(program.path() + "/"));
    EXPECT_EQ(TSelfUpdate("KavroQR").SettingsFileName(), native(program.path() + "/KavroQR.ini"));
}

// A folder the user cannot write to (here one that does not exist, which holds for root as well).
TEST_F(AppPathsTest, AnUnwritableProgramFolderSendsThemToTheUsersFolders) {
    AppPaths::setProgramDir(home.filePath("opt/KavroQR"));
    struct Case {
        QByteArray state;  // XDG_STATE_HOME, null: unset
        QByteArray config; // XDG_CONFIG_HOME
        QString logs;
        QString settings;
    };
    const QString homePath = QDir::homePath();
    const Case cases[] = {
        {home.filePath("state").toUtf8(), home.filePath("config").toUtf8(),
         home.filePath("state/KavroQR/Logs/"), home.filePath("config/KavroQR/")},
        {QByteArray(), QByteArray(), homePath + "/.local/state/KavroQR/Logs/",
         homePath + "/.config/KavroQR/"},
        // A relative value is no XDG folder and is ignored.
        {"relative", "relative", homePath + "/.local/state/KavroQR/Logs/", homePath + "/.config/KavroQR/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logs.toStdString());
        const ScopedVariable state("XDG_STATE_HOME", c.state);
        const ScopedVariable config("XDG_CONFIG_HOME", c.config);
        EXPECT_FALSE(AppPaths::programDirWritable());
        EXPECT_EQ(AppPaths::logDir(), native(c.logs));
        EXPECT_EQ(AppPaths::settingsDir(), native(c.settings));
        // The shipped data stays in the program folder.
        EXPECT_EQ(AppPaths::confDir(), native(home.filePath("opt/KavroQR/Data/Conf/")));
    }
}
