// The real kavroqr-cli line on the virtual reader's line of readers, as a production line runs
// it: readers one after another, a FAIL line that does not stop the line, and Ctrl+C between
// readers.
#include "base/ExitStatus.h"
#include "support/ProgramCopy.h"

#include <QProcess>
#include <gtest/gtest.h>

#include <csignal>

namespace {
// The virtual reader of a program copy with a line of readers on its cable.
QProcessEnvironment lineEnvironment(const ProgramCopy& program, const char* readers) {
    // The copy's own environment is the base; these three variables are dropped so that nothing
    // but KAVROQR_SIM_LINE below decides what the virtual reader presents, and a fault list or
    // single model left in it cannot change a reader's answers.
    QProcessEnvironment env = program.environment();
    for (const char* name : {"KAVROQR_LINK_LIBRARY", "KAVROQR_SIM_FAULTS", "KAVROQR_SIM_MODEL"})
        env.remove(name);
    // The readers are passed exactly as the case writes them, e.g. "VKE | HKE | VE" for three
    // readers that come onto the cable one after another.
    env.insert("KAVROQR_SIM_LINE", QString::fromUtf8(readers));
    return env;
}

// Takes whatever standard output holds once the process has ended and splits it on newlines,
// dropping empty pieces, so the newline after the summary leaves no empty last entry.
QStringList lines(QProcess& process) {
    return QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}
} // namespace

// Each case compares the whole of standard output line by line, so a reader line that is missing,
// extra, reordered or worded differently fails the case, and the exit status is checked on its
// own.
TEST(LineProcess, ConfiguresReadersOneAfterAnotherAndGoesOnPastAFail) {
    struct Case {
        const char* readers;
        QStringList options;
        QStringList out;
        int status;
    };
    // The tail every PASS line shares: it names the loaded file and counts two changes, one for
    // each key the file sets.
    const QString pass = QStringLiteral("  записан файл line.conf (изменений: 2), проверено");
    // In the second case --expect-family E fails the VM reader on its family, and the /129w=5
    // suffix gives the third reader a write fault whose code 5 appears in its FAIL line. The
    // fourth reader still passes, so a FAIL does not stop the line, but any FAIL turns the exit
    // status into OperationFailed.
    const Case cases[] = {
        {"VKE | HKE | VE",
         {"--count", "3"},
         {"PASS  №1  Kavro-QR-VKE  Kavro-QR-VKE-1.0.3" + pass,
          "PASS  №2  Kavro-QR-HKE  Kavro-QR-HKE-1.0.3" + pass,
          "PASS  №3  Kavro-QR-VE  Kavro-QR-VE-1.0.3" + pass, "Итого: прошли 3, не прошли 0."},
         ExitStatus::Success},
        {"VKE | VM | VKE/129w=5 | HE",
         {"--count", "4", "--expect-family", "E"},
         {"PASS  №1  Kavro-QR-VKE  Kavro-QR-VKE-1.0.3" + pass,
          "FAIL  №2  Kavro-QR-VM  Kavro-QR-VM-1.0.3  Считыватель читает карты Mifare, а ожидается EM-Marine.",
          "FAIL  №3  Kavro-QR-VKE  Kavro-QR-VKE-1.0.3  В процессе импорта конфигурации произошла ошибка! В "
          "процессе записи параметров подключения произошла ошибка, код: 5",
          "PASS  №4  Kavro-QR-HE  Kavro-QR-HE-1.0.3" + pass, "Итого: прошли 2, не прошли 2."},
         ExitStatus::OperationFailed},
        {"HKE | VKE",
         {"--count", "2", "--expect-model", "VKE"},
         {"FAIL  №1  Kavro-QR-HKE  Kavro-QR-HKE-1.0.3  Модель считывателя Kavro-QR-HKE, а ожидается "
          "Kavro-QR-VKE.",
          "PASS  №2  Kavro-QR-VKE  Kavro-QR-VKE-1.0.3" + pass, "Итого: прошли 1, не прошли 1."},
         ExitStatus::OperationFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.readers);
        const ProgramCopy program("kavroqr-cli-line-check", KAVROQR_CLI_PATH);
        QFile file(program.filePath("line.conf"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Two settings, Baud and WiegandFormat, which --load applies to every reader.
        file.write(R"({"Baud":3,"WiegandFormat":34})");
        file.close();
        QProcess process;
        process.setProcessEnvironment(lineEnvironment(program, c.readers));
        // The working directory is the copy's directory, so the relative "line.conf" in the
        // arguments finds the file just written.
        process.setWorkingDirectory(program.filePath(""));
        process.start(program.path(), QStringList{"line", "--load", "line.conf"} + c.options);
        // One minute covers a whole line of up to four readers; on a timeout the ASSERT ends the
        // test instead of leaving it to hang.
        ASSERT_TRUE(process.waitForFinished(60000));
        // Standard error is printed only on a mismatch, to show why the lines differ.
        EXPECT_EQ(lines(process), c.out) << process.readAllStandardError().toStdString();
        EXPECT_EQ(process.exitCode(), c.status);
    }
}

// With no reader left on the cable the station waits; Ctrl+C then ends it with its summary.
TEST(LineProcess, CtrlCBetweenReadersEndsWithTheSummary) {
    const ProgramCopy program("kavroqr-cli-line-ctrl-c", KAVROQR_CLI_PATH);
    QProcess process;
    // A single reader on the cable, so after its PASS line the station is left waiting for a
    // second one that never comes.
    process.setProcessEnvironment(lineEnvironment(program, "VKE"));
    process.start(program.path(), {"line", "--set", "Baud=9600"});
    QByteArray out;
    // Output arrives in chunks, so reading repeats until the first reader's PASS line is there;
    // from then on the station is between readers.
    while (!out.contains("PASS  №1")) {
        ASSERT_TRUE(process.waitForReadyRead(30000)) << out.toStdString();
        out += process.readAllStandardOutput();
    }
    // SIGINT goes straight to the child's pid, as Ctrl+C in its terminal would send it.
    ASSERT_EQ(::kill(pid_t(process.processId()), SIGINT), 0);
    ASSERT_TRUE(process.waitForFinished(30000));
    // A normal exit with Success shows that the station handles the signal itself and that a line
    // stopped this way, with every reader passed, is no failure.
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), ExitStatus::Success);
    out += process.readAllStandardOutput();
    // The stop notice comes first, then the summary, which counts only the one reader served.
    EXPECT_TRUE(out.endsWith("Линия остановлена (Ctrl+C).\nИтого: прошли 1, не прошли 0.\n"))
        << out.toStdString();
}
