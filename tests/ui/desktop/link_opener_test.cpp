// SPDX-License-Identifier: MIT
#include <csignal>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "ui/desktop/link_opener.h"

namespace pelmora {
namespace {

const QString kWebAddress = QStringLiteral("https://pelmora.test/about?a=1&b=2#top");
const QString kNormal = QStringLiteral("#0000ff");
const QString kVisited = QStringLiteral("#800000");
// For a stand-in that keeps running: the verdict is given when the time is up, and a test need
// not wait out the opener's own.
const QStringList kShortVerdictTime = {QStringLiteral("--verdict-time"), QStringLiteral("200")};

// What a stand-in program does when the link starts it. It first writes down its name and the
// address it was given, and says something on standard output and standard error, which must
// reach neither of the link's.
const QString kHandlerScript = QStringLiteral(R"(#!/bin/sh
printf '%s %s\n' "$1" "$3" >>"$(dirname "$0")/calls"
echo "output of $1"
echo "complaint of $1" >&2
case "$2" in
opens) exit 0 ;;
fails) exit 4 ;;
killed) kill -KILL $$ ;;
keeps-running) echo $$ >"$(dirname "$0")/running"; exec sleep 60 ;;
esac
)");

// A desktop of its own in a temporary folder: the XDG folders, a mimeapps.list naming the
// default programs, and stand-in programs as their desktop entries. The shared MIME database
// is borrowed, so that a local page is known as HTML.
class FakeDesktop
{
public:
    FakeDesktop()
    {
        for (const char* folder :
             {"home", "config", "etc", "data/applications", "share", "page", "runtime"})
            QDir(m_root.path()).mkpath(QString::fromLatin1(folder));
        QFile::setPermissions(path("runtime"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile::link(QStringLiteral("/usr/share/mime"), path("share/mime"));
        write("handler.sh", kHandlerScript);
        write("page/about.html", QStringLiteral("<!DOCTYPE html><title>about</title>"));
    }

    ~FakeDesktop()
    {
        if (const qint64 pid = runningHandler())
            ::kill(static_cast<pid_t>(pid), SIGKILL);
    }

    QString path(const QString& relative) const { return m_root.filePath(relative); }

    void write(const QString& relative, const QString& content) const
    {
        QFile file(path(relative));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content.toUtf8());
    }

    // A desktop entry `name`.desktop that runs the stand-in with `mode`; "missing-program"
    // names a program that does not exist.
    void addProgram(const QString& name, const QString& mode) const
    {
        const QString exec = mode == QLatin1String("missing-program")
            ? path("no-such-browser") + QStringLiteral(" %u")
            : QStringLiteral("/bin/sh %1 %2 %3 %u").arg(path("handler.sh"), name, mode);
        write("data/applications/" + name + ".desktop",
              QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=%2\n")
                  .arg(name, exec));
    }

    void setDefaults(const QStringList& lines) const
    {
        write("config/mimeapps.list",
              QStringLiteral("[Default Applications]\n") + lines.join(u'\n') + u'\n');
    }

    struct Run
    {
        QStringList output;
        QByteArray errors;
    };

    // `variables`: more of the environment, as NAME=VALUE.
    Run pressLink(const QString& address, const QStringList& options = {},
                  const QStringList& variables = {}) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const QString& variable : variables)
            environment.insert(variable.section(u'=', 0, 0), variable.section(u'=', 1));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("HOME"), path("home"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), path("config"));
        environment.insert(QStringLiteral("XDG_CONFIG_DIRS"), path("etc"));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), path("data"));
        environment.insert(QStringLiteral("XDG_DATA_DIRS"), path("share"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), path("runtime"));
        // No session bus to activate programs through, and no display to start one on.
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                           QStringLiteral("unix:path=") + path("no-bus"));
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_CURRENT_DESKTOP"})
            environment.remove(QString::fromLatin1(name));

        QProcess probe;
        probe.setProcessEnvironment(environment);
        probe.start(QCoreApplication::applicationDirPath() + QStringLiteral("/link_probe"),
                    QStringList {address} + options);
        Run run;
        if (!probe.waitForFinished(30000)) {
            probe.kill();
            probe.waitForFinished();
            run.errors = "the probe did not finish";
            return run;
        }
        run.output =
            QString::fromUtf8(probe.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        run.errors = probe.readAllStandardError();
        if (probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
            run.errors += "probe exit code " + QByteArray::number(probe.exitCode());
        return run;
    }

    // Each stand-in started, in order: its name and the address it was given. GIO may hand a
    // %u field code a local file by its path rather than a file:// address; it counts as that.
    QStringList calls() const
    {
        QFile file(path("calls"));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList calls;
        for (const QString& line :
             QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
            const QString name = line.section(u' ', 0, 0);
            const QString address = line.section(u' ', 1);
            calls << name + u' ' +
                    (address.startsWith(u'/')
                         ? QUrl::fromLocalFile(address).toString(QUrl::FullyEncoded)
                         : address);
        }
        return calls;
    }

    qint64 runningHandler() const
    {
        QFile file(path("running"));
        if (!file.open(QIODevice::ReadOnly))
            return 0;
        return file.readAll().trimmed().toLongLong();
    }

private:
    QTemporaryDir m_root;
};

} // namespace

class LinkOpenerTest : public QObject
{
    Q_OBJECT

private slots:
    void opensWithTheDefaultProgramOrTheFallback_data();
    void opensWithTheDefaultProgramOrTheFallback();
    void programStillRunningIsLeftRunning();
    void secondPressWhileWaitingStartsNothing();
    void pressAfterTheVerdictOpensAgain();
};

void LinkOpenerTest::opensWithTheDefaultProgramOrTheFallback_data()
{
    // The address: "web", "page" (a local page that exists), "missing page", or "page, GIO
    // warns" (a local page, with GIO told to use a file system module that does not exist, which
    // it warns of as it looks the page's program up).
    QTest::addColumn<QString>("address");
    // What the default program for https addresses and the one for HTML do: see the stand-in;
    // empty where there is none; "the same" makes the first program the HTML default too.
    QTest::addColumn<QString>("webHandler");
    QTest::addColumn<QString>("htmlHandler");
    QTest::addColumn<QString>("colour");
    QTest::addColumn<QStringList>("started"); // the programs started, in order

    const QStringList web = {"web"};
    const QStringList html = {"html"};
    const QStringList both = {"web", "html"};
    const QStringList none;

    QTest::newRow("web handler opens") << "web"
                                       << "opens"
                                       << "opens" << kVisited << web;
    QTest::newRow("web handler fails, fallback opens") << "web"
                                                       << "fails"
                                                       << "opens" << kVisited << both;
    QTest::newRow("both fail") << "web"
                               << "fails"
                               << "fails" << kNormal << both;
    QTest::newRow("web handler killed, fallback fails") << "web"
                                                        << "killed"
                                                        << "fails" << kNormal << both;
    QTest::newRow("no web handler, fallback opens") << "web"
                                                    << ""
                                                    << "opens" << kVisited << html;
    QTest::newRow("no program at all") << "web"
                                       << ""
                                       << "" << kNormal << none;
    QTest::newRow("web handler's program missing, fallback opens") << "web"
                                                                   << "missing-program"
                                                                   << "opens" << kVisited << html;
    QTest::newRow("the failed program is not tried again") << "web"
                                                           << "fails"
                                                           << "the same" << kNormal << web;
    QTest::newRow("local page opens") << "page"
                                      << "opens"
                                      << "opens" << kVisited << html;
    QTest::newRow("local page fails to open") << "page"
                                              << "opens"
                                              << "fails" << kNormal << html;
    QTest::newRow("GIO's warnings stay off standard error") << "page, GIO warns"
                                                            << "opens"
                                                            << "opens" << kVisited << html;
    QTest::newRow("missing local page") << "missing page"
                                        << "opens"
                                        << "opens" << kNormal << none;
}

void LinkOpenerTest::opensWithTheDefaultProgramOrTheFallback()
{
    QFETCH(QString, address);
    QFETCH(QString, webHandler);
    QFETCH(QString, htmlHandler);
    QFETCH(QString, colour);
    QFETCH(QStringList, started);

    FakeDesktop desktop;
    QStringList defaults;
    if (!webHandler.isEmpty()) {
        desktop.addProgram(QStringLiteral("web"), webHandler);
        defaults << QStringLiteral("x-scheme-handler/https=web.desktop");
    }
    if (htmlHandler == QLatin1String("the same")) {
        defaults << QStringLiteral("text/html=web.desktop");
    } else if (!htmlHandler.isEmpty()) {
        desktop.addProgram(QStringLiteral("html"), htmlHandler);
        defaults << QStringLiteral("text/html=html.desktop");
    }
    desktop.setDefaults(defaults);

    QString url = kWebAddress;
    QStringList variables;
    if (address == QLatin1String("page, GIO warns"))
        variables << QStringLiteral("GIO_USE_VFS=no-such-module");
    if (address.startsWith(QLatin1String("page")))
        url = QUrl::fromLocalFile(desktop.path("page/about.html")).toString(QUrl::FullyEncoded);
    else if (address == QLatin1String("missing page"))
        url = QUrl::fromLocalFile(desktop.path("page/gone.html")).toString(QUrl::FullyEncoded);

    const FakeDesktop::Run run = desktop.pressLink(url, {}, variables);
    QCOMPARE(run.errors, QByteArray());
    QCOMPARE(run.output, QStringList {QStringLiteral("after the press: ") + colour});
    QStringList calls;
    for (const QString& name : started)
        calls << name + u' ' + url;
    QCOMPARE(desktop.calls(), calls);
}

// A browser that has started and keeps running has opened the page; it is not stopped.
void LinkOpenerTest::programStillRunningIsLeftRunning()
{
    FakeDesktop desktop;
    desktop.addProgram(QStringLiteral("web"), QStringLiteral("keeps-running"));
    desktop.addProgram(QStringLiteral("html"), QStringLiteral("opens"));
    desktop.setDefaults({QStringLiteral("x-scheme-handler/https=web.desktop"),
                         QStringLiteral("text/html=html.desktop")});

    const FakeDesktop::Run run = desktop.pressLink(kWebAddress, kShortVerdictTime);
    QCOMPARE(run.errors, QByteArray());
    QCOMPARE(run.output, QStringList {QStringLiteral("after the press: ") + kVisited});
    // The stand-in may not have got as far as writing its number by the verdict.
    QVERIFY(QTest::qWaitFor([&] { return desktop.runningHandler() > 0; }));
    QCOMPARE(desktop.calls(), QStringList {QStringLiteral("web ") + kWebAddress});
    QCOMPARE(::kill(static_cast<pid_t>(desktop.runningHandler()), 0), 0);
}

// A press returns before the verdict; a press meanwhile opens nothing more, and the first press
// still decides the colour.
void LinkOpenerTest::secondPressWhileWaitingStartsNothing()
{
    FakeDesktop desktop;
    desktop.addProgram(QStringLiteral("web"), QStringLiteral("keeps-running"));
    desktop.addProgram(QStringLiteral("html"), QStringLiteral("opens"));
    desktop.setDefaults({QStringLiteral("x-scheme-handler/https=web.desktop"),
                         QStringLiteral("text/html=html.desktop")});

    const FakeDesktop::Run run = desktop.pressLink(
        kWebAddress,
        QStringList {QStringLiteral("--press-again-while-waiting")} + kShortVerdictTime);
    QCOMPARE(run.errors, QByteArray());
    QCOMPARE(run.output,
             QStringList({QStringLiteral("while waiting: ") + kNormal,
                          QStringLiteral("after the press: ") + kVisited}));
    QVERIFY(QTest::qWaitFor([&] { return desktop.runningHandler() > 0; }));
    QCOMPARE(desktop.calls(), QStringList {QStringLiteral("web ") + kWebAddress});
}

// Once a press has its verdict the next press is an opening of its own, each time.
void LinkOpenerTest::pressAfterTheVerdictOpensAgain()
{
    LinkOpener opener;
    QSignalSpy verdicts(&opener, &LinkOpener::finished);
    // Addresses that cannot even be tried: the verdict comes without starting anything.
    for (const QString& address : {QString(), QStringLiteral("relative/page.html"),
                                   QStringLiteral("file:///no/such/page.html")}) {
        const int before = int(verdicts.count());
        opener.open(QUrl(address));
        static_cast<void>(QTest::qWaitFor([&] { return verdicts.count() == before + 1; }));
        QCOMPARE(verdicts.count(), before + 1);
        QCOMPARE(verdicts.back().front().toBool(), false);
    }
}

} // namespace pelmora

QTEST_GUILESS_MAIN(pelmora::LinkOpenerTest)
#include "link_opener_test.moc"
