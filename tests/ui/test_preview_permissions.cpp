// Preview with folders that permission bits make read-only. Root ignores those bits, so when run as
// root the test runs itself again as the unprivileged user nobody (setpriv), with a home of its own.
#include "support.h"

#include "preview/preview_page.h"
#include "ui/main_window.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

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

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool Writable(const QString& folder) {
    QFile probe(QDir(folder).filePath(QStringLiteral("probe")));
    const bool made = probe.open(QIODevice::WriteOnly);
    if (made)
        probe.remove();
    return made;
}

// As root: run this executable as nobody and return its exit status; -1 when that cannot be done.
// The executable is copied into nobody's home first: the build folder may lie where nobody cannot go.
int RunAsNobody(char** argv) {
    char home[] = "/tmp/tindlewick-nobody-XXXXXX";
    if (access("/usr/bin/setpriv", X_OK) != 0 || !mkdtemp(home) || chown(home, kNobody, kNobody) != 0)
        return -1;
    const std::string self = std::string(home) + "/test_preview_permissions";
    std::error_code copyError;
    std::filesystem::copy_file("/proc/self/exe", self, copyError);
    if (copyError || chmod(self.c_str(), 0755) != 0)
        return -1;
    const pid_t child = fork();
    if (child == 0) {
        const std::string h = home;
        setenv("HOME", home, 1);
        setenv("XDG_DATA_HOME", (h + "/.local/share").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (h + "/.config").c_str(), 1);
        setenv("XDG_CACHE_HOME", (h + "/.cache").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", home, 1);
        setenv("TMPDIR", home, 1);
        if (chdir(home) != 0)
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
    int status = 0;
    waitpid(child, &status, 0);
    QDir(QString::fromLocal8Bit(home)).removeRecursively();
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
    MainWindow window(opener, PreviewFolders{(program.path()).toStdString(), (data).toStdString()});
    window.show();
    ModalWatcher watcher;
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("cmdPreview")), Qt::LeftButton);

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
        QCOMPARE(ReadFile(newPage), QByteArray::fromStdString(PreviewPageBytes(window.state())));
        QCOMPARE(opener.requests, QList<QUrl>{QUrl::fromLocalFile(newPage)});
        QVERIFY2(message.contains(QDir::toNativeSeparators(newPage)), qPrintable(message));
        // Told once: a second preview goes to the same place without a word.
        QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("cmdPreview")), Qt::LeftButton);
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
