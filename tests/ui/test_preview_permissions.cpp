// Preview with folders that permission bits make read-only. Root ignores those bits, so when run as
// root the test runs itself again as the unprivileged user nobody (setpriv), with a home of its own.
#include "../served.h"
#include "support.h"

#include "preview/preview_page.h"
#include "ui/main_window.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace tindlewick;
using tindlewick::ui::MainWindow;

namespace {

constexpr uid_t kNobody = 65534;
const QByteArray kOldPage = "<html>the page of an earlier preview</html>\r\n";

bool Writable(const QString& folder) {
    QFile probe(QDir(folder).filePath(QStringLiteral("probe")));
    const bool made = probe.open(QIODevice::WriteOnly);
    if (made)
        probe.remove();
    return made;
}

// In the forked child: nobody's environment inside `home`, then this test again through setpriv.
[[noreturn]] void ExecAsNobody(const std::string& home, const std::string& self, char** argv) {
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home + "/.cache").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", home.c_str(), 1);
    setenv("TMPDIR", home.c_str(), 1);
    if (chdir(home.c_str()) != 0)
        _exit(127);
    std::vector<char*> args{const_cast<char*>("setpriv"),         const_cast<char*>("--reuid=65534"),
                            const_cast<char*>("--regid=65534"),   const_cast<char*>("--clear-groups"),
                            const_cast<char*>("--inh-caps=-all"), const_cast<char*>(self.c_str())};
    for (char** a = argv + 1; *a; ++a)
        args.push_back(*a);
    args.push_back(nullptr);
    execv("/usr/bin/setpriv", args.data());
    std::perror("setpriv");
    _exit(127);
}

// As root: run this executable as nobody and return its exit status; -1 when that cannot be done.
// The executable is copied into nobody's home first: the build folder may lie where nobody cannot go.
// The home is removed again whatever happens.
int RunAsNobody(char** argv) {
    if (access("/usr/bin/setpriv", X_OK) != 0)
        return -1;
    char home[] = "/tmp/tindlewick-nobody-XXXXXX";
    if (!mkdtemp(home))
        return -1;
    const auto removeHome = qScopeGuard([&] {
        std::error_code ignored;
        std::filesystem::remove_all(home, ignored);
    });
    const std::string self = std::string(home) + "/test_preview_permissions";
    std::error_code copyError;
    std::filesystem::copy_file("/proc/self/exe", self, copyError);
    if (chown(home, kNobody, kNobody) != 0 || copyError || chmod(self.c_str(), 0755) != 0)
        return -1;
    const pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0)
        ExecAsNobody(home, self, argv);
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

} // namespace

class TestPreviewPermissions : public QObject {
    Q_OBJECT
  private slots:
    void readOnlyFoldersKeepTheOldPage_data();
    void readOnlyFoldersKeepTheOldPage();
};

void TestPreviewPermissions::readOnlyFoldersKeepTheOldPage_data() {
    QTest::addColumn<bool>("dataFolderReadOnly");
    QTest::newRow("program folder read-only: page in the data folder") << false;
    QTest::newRow("both read-only: message names both") << true;
}

void TestPreviewPermissions::readOnlyFoldersKeepTheOldPage() {
    QFETCH(bool, dataFolderReadOnly);
    QTemporaryDir program;
    QTemporaryDir dataRoot;
    const QString data = dataRoot.filePath(QStringLiteral("data"));
    QVERIFY(QDir().mkpath(data));
    const QString oldPagePath = QDir(program.path()).filePath(QStringLiteral("preview.htm"));
    {
        QFile old(oldPagePath);
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write(kOldPage) == kOldPage.size());
    }
    const auto readOnly = QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                          QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
    const auto writable = readOnly | QFileDevice::WriteOwner;
    QVERIFY(QFile::setPermissions(program.path(), readOnly));
    if (dataFolderReadOnly)
        QVERIFY(QFile::setPermissions(data, readOnly));
    // Put the bits back whatever happens, so that the folders can be removed.
    const auto restore = qScopeGuard([&] {
        QFile::setPermissions(program.path(), writable);
        QFile::setPermissions(data, writable);
    });
    if (Writable(program.path()))
        QSKIP("permission bits do not stop this user (root without setpriv?)");

    RecordingOpener opener;
    MainWindow window(opener, PreviewFoldersAt(program.path(), data), server::makeLinkedPreviewServer);
    window.show();
    ModalWatcher watcher;
    Click(window, QStringLiteral("cmdPreview"));

    // The earlier page is whole, and nothing was left beside it.
    QCOMPARE(ReadFile(oldPagePath), kOldPage);
    QCOMPARE(QDir(program.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"preview.htm"});
    QCOMPARE(watcher.seen.size(), 1);
    const QString message = watcher.seen.first().text;
    const QString newPage = QDir(data).filePath(QStringLiteral("preview.htm"));
    if (dataFolderReadOnly) {
        QCOMPARE(watcher.seen.first().className, QStringLiteral("QMessageBox"));
        QVERIFY2(message.contains(QDir::toNativeSeparators(oldPagePath)), qPrintable(message));
        QVERIFY2(message.contains(QDir::toNativeSeparators(newPage)), qPrintable(message));
        QVERIFY(opener.requests.isEmpty());
        QVERIFY(QDir(data).isEmpty(QDir::Files | QDir::Hidden));
    } else {
        QCOMPARE(ReadFile(newPage), Bytes(PreviewPageBytes(window.state())));
        QCOMPARE(opener.requests.size(), 1);
        QVERIFY(IsSimulatorAddress(opener.requests.first()));
        QVERIFY2(message.contains(QDir::toNativeSeparators(newPage)), qPrintable(message));
        // Told once: a second preview goes to the same place without a word.
        Click(window, QStringLiteral("cmdPreview"));
        QCOMPARE(watcher.seen.size(), 1);
        QCOMPARE(opener.requests.size(), 2);
        QCOMPARE(ReadFile(oldPagePath), kOldPage);
    }
}

int main(int argc, char** argv) {
    if (geteuid() == 0) {
        const int status = RunAsNobody(argv);
        if (status >= 0)
            return status;
        std::fprintf(stderr, "cannot run as nobody; continuing as root\n");
    }
    QApplication app(argc, argv);
    TestPreviewPermissions test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_preview_permissions.moc"
