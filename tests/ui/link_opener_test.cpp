#include <optional>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "ui/link_opener.h"

namespace pelmora {
namespace {

const QUrl kAddress(QStringLiteral("https://pelmora.example/about?a=1&b=2"));

struct Started
{
    QString program;
    QStringList arguments;
};

// A desktop that fails to open anything, with its XDG folders in a temporary folder, and
// a process starter that only records what it was asked to start.
class FakeDesktop
{
public:
    FakeDesktop()
    {
        const QString root = m_root.path();
        for (const char* variable : {"HOME", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_HOME",
                                     "XDG_DATA_DIRS", "XDG_CURRENT_DESKTOP"}) {
            m_saved.append({variable, qgetenv(variable), qEnvironmentVariableIsSet(variable)});
        }
        qputenv("HOME", QFile::encodeName(root + QStringLiteral("/home")));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(path("config")));
        qputenv("XDG_CONFIG_DIRS", QFile::encodeName(path("etc1") + u':' + path("etc2")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(path("data")));
        qputenv("XDG_DATA_DIRS", QFile::encodeName(path("share1") + u':' + path("share2")));
        qunsetenv("XDG_CURRENT_DESKTOP");
    }

    ~FakeDesktop()
    {
        for (const auto& saved : m_saved) {
            if (saved.set)
                qputenv(saved.name, saved.value);
            else
                qunsetenv(saved.name);
        }
    }

    QString path(const QString& relative) const { return m_root.path() + u'/' + relative; }

    void write(const QString& relative, const QString& content) const
    {
        const QString file = path(relative);
        QDir().mkpath(QFileInfo(file).path());
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(content.toUtf8());
    }

    // A desktop entry in `folder` (relative) whose Exec line is `exec`.
    void writeEntry(const QString& folder, const QString& id, const QString& exec) const
    {
        write(
            folder + u'/' + id,
            QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=%2\n").arg(id, exec));
    }

    bool open(bool desktopOpens = false, bool starts = true)
    {
        const LinkOpener opener(
            [this, desktopOpens](const QUrl& url) {
                m_desktopAsked << url;
                return desktopOpens;
            },
            [this, starts](const QString& program, const QStringList& arguments) {
                m_started = Started {program, arguments};
                return starts;
            });
        return opener.open(kAddress);
    }

    QList<QUrl> desktopAsked() const { return m_desktopAsked; }
    std::optional<Started> started() const { return m_started; }

private:
    struct Saved
    {
        const char* name;
        QByteArray value;
        bool set;
    };

    QTemporaryDir m_root;
    QList<Saved> m_saved;
    QList<QUrl> m_desktopAsked;
    std::optional<Started> m_started;
};

const QString kHtmlDefault = QStringLiteral("[Default Applications]\ntext/html=%1\n");

} // namespace

class LinkOpenerTest : public QObject
{
    Q_OBJECT

private slots:
    void desktopHandlerComesFirst();
    void execLineIsCutAtTheFirstFieldCode_data();
    void execLineIsCutAtTheFirstFieldCode();
    void execLineWithoutProgramOpensNothing_data();
    void execLineWithoutProgramOpensNothing();
    void defaultEntryIsLookedUpInOrder_data();
    void defaultEntryIsLookedUpInOrder();
    void programThatCannotStartOpensNothing();
};

void LinkOpenerTest::desktopHandlerComesFirst()
{
    FakeDesktop desktop;
    desktop.write(QStringLiteral("config/mimeapps.list"), kHtmlDefault.arg("browser.desktop"));
    desktop.writeEntry(QStringLiteral("data/applications"), QStringLiteral("browser.desktop"),
                       QStringLiteral("browser %u"));

    QVERIFY(desktop.open(true));
    QCOMPARE(desktop.desktopAsked(), QList<QUrl>({kAddress}));
    QVERIFY(!desktop.started());
}

void LinkOpenerTest::execLineIsCutAtTheFirstFieldCode_data()
{
    QTest::addColumn<QString>("exec");
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments"); // before the address

    QTest::newRow("%u") << "browser %u"
                        << "browser" << QStringList();
    QTest::newRow("%U, and what follows is dropped") << "browser --new-window %U --other"
                                                     << "browser" << QStringList({"--new-window"});
    QTest::newRow("%f") << "browser %f"
                        << "browser" << QStringList();
    QTest::newRow("%F") << "browser --x %F"
                        << "browser" << QStringList({"--x"});
    QTest::newRow("no field code") << "browser --private"
                                   << "browser" << QStringList({"--private"});
    QTest::newRow("quoted program") << "\"/opt/my browser/run\" --a %u"
                                    << "/opt/my browser/run" << QStringList({"--a"});
    QTest::newRow("quoted field code") << "browser \"%u\""
                                       << "browser" << QStringList();
    QTest::newRow("quotes inside an argument") << "browser --title=\"a b\" %u"
                                               << "browser" << QStringList({"--title=a b"});
    QTest::newRow("escapes inside quotes") << R"(browser "say \\"hi\\" \\$HOME \\\\" %u)"
                                           << "browser" << QStringList({"say \"hi\" $HOME \\"});
    QTest::newRow("%% and other field codes") << "browser 100%% %i %c %k %u"
                                              << "browser" << QStringList({"100%"});
    QTest::newRow("string escapes") << R"(my\sbrowser\t-x %u)"
                                    << "my" << QStringList({"browser", "-x"});
    QTest::newRow("text before the field code stays") << "browser --url=%u"
                                                      << "browser" << QStringList({"--url="});
}

void LinkOpenerTest::execLineIsCutAtTheFirstFieldCode()
{
    QFETCH(QString, exec);
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);

    FakeDesktop desktop;
    desktop.write(QStringLiteral("config/mimeapps.list"), kHtmlDefault.arg("browser.desktop"));
    desktop.writeEntry(QStringLiteral("data/applications"), QStringLiteral("browser.desktop"),
                       exec);

    QVERIFY(desktop.open());
    QCOMPARE(desktop.desktopAsked(), QList<QUrl>({kAddress}));
    QVERIFY(desktop.started());
    QCOMPARE(desktop.started()->program, program);
    QCOMPARE(desktop.started()->arguments,
             arguments + QStringList({kAddress.toString(QUrl::FullyEncoded)}));
}

void LinkOpenerTest::execLineWithoutProgramOpensNothing_data()
{
    QTest::addColumn<QString>("entry");
    QTest::newRow("empty Exec") << "[Desktop Entry]\nExec=\n";
    QTest::newRow("only a field code") << "[Desktop Entry]\nExec=%u\n";
    QTest::newRow("no Exec") << "[Desktop Entry]\nName=browser\n";
    QTest::newRow("Exec in another group") << "[Desktop Action new]\nExec=browser %u\n";
}

void LinkOpenerTest::execLineWithoutProgramOpensNothing()
{
    QFETCH(QString, entry);

    FakeDesktop desktop;
    desktop.write(QStringLiteral("config/mimeapps.list"), kHtmlDefault.arg("browser.desktop"));
    desktop.write(QStringLiteral("data/applications/browser.desktop"), entry);

    QVERIFY(!desktop.open());
    QVERIFY(!desktop.started());
}

void LinkOpenerTest::defaultEntryIsLookedUpInOrder_data()
{
    // Files to write, each "path|content"; the program started is the entry's name.
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("currentDesktop");
    QTest::addColumn<QString>("program"); // empty: nothing is started

    const auto list = [](const char* path, const char* ids) {
        return QString::fromUtf8(path) + u'|' + kHtmlDefault.arg(QString::fromUtf8(ids));
    };
    const QStringList entries = {"data/applications/home.desktop|",
                                 "share1/applications/one.desktop|",
                                 "share2/applications/two.desktop|"};

    QTest::newRow("config home before the data folders")
        << (entries +
            QStringList {list("share1/applications/mimeapps.list", "one.desktop"),
                         list("config/mimeapps.list", "two.desktop")})
        << ""
        << "two";
    QTest::newRow("config dirs in their order")
        << (entries +
            QStringList {list("etc2/mimeapps.list", "one.desktop"),
                         list("etc1/mimeapps.list", "two.desktop")})
        << ""
        << "two";
    QTest::newRow("data home before the data dirs")
        << (entries +
            QStringList {list("share1/applications/mimeapps.list", "one.desktop"),
                         list("data/applications/mimeapps.list", "home.desktop")})
        << ""
        << "home";
    QTest::newRow("the desktop's own list first")
        << (entries +
            QStringList {list("config/mimeapps.list", "one.desktop"),
                         list("config/xfce-mimeapps.list", "two.desktop")})
        << "X-Generic:XFCE"
        << "two";
    QTest::newRow("another desktop's list is ignored")
        << (entries +
            QStringList {list("config/mimeapps.list", "one.desktop"),
                         list("config/kde-mimeapps.list", "two.desktop")})
        << "XFCE"
        << "one";
    QTest::newRow("a missing entry passes to the next in the list")
        << (entries +
            QStringList {list("config/mimeapps.list", "gone.desktop;two.desktop;one.desktop;")})
        << ""
        << "two";
    QTest::newRow("a list of missing entries passes to the next list")
        << (entries +
            QStringList {list("config/mimeapps.list", "gone.desktop"),
                         list("share2/applications/mimeapps.list", "one.desktop")})
        << ""
        << "one";
    QTest::newRow("entries are found in the data home too")
        << (entries + QStringList {list("etc1/mimeapps.list", "home.desktop")}) << ""
        << "home";
    QTest::newRow("only the default applications count")
        << (entries +
            QStringList {"config/mimeapps.list|[Added Associations]\ntext/html=one.desktop\n"})
        << ""
        << "";
    QTest::newRow("other types do not count")
        << (entries +
            QStringList {"config/mimeapps.list|[Default Applications]\ntext/plain=one.desktop\n"})
        << ""
        << "";
    QTest::newRow("no list at all") << entries << ""
                                    << "";
}

void LinkOpenerTest::defaultEntryIsLookedUpInOrder()
{
    QFETCH(QStringList, files);
    QFETCH(QString, currentDesktop);
    QFETCH(QString, program);

    FakeDesktop desktop;
    if (!currentDesktop.isEmpty())
        qputenv("XDG_CURRENT_DESKTOP", currentDesktop.toUtf8());
    for (const QString& file : files) {
        const QString path = file.section(u'|', 0, 0);
        const QString content = file.section(u'|', 1);
        if (path.endsWith(QLatin1String(".desktop")))
            desktop.writeEntry(QFileInfo(path).path(), QFileInfo(path).fileName(),
                               QFileInfo(path).baseName() + QStringLiteral(" %u"));
        else
            desktop.write(path, content);
    }

    QCOMPARE(desktop.open(), !program.isEmpty());
    if (program.isEmpty()) {
        QVERIFY(!desktop.started());
    } else {
        QVERIFY(desktop.started());
        QCOMPARE(desktop.started()->program, program);
    }
}

void LinkOpenerTest::programThatCannotStartOpensNothing()
{
    FakeDesktop desktop;
    desktop.write(QStringLiteral("config/mimeapps.list"), kHtmlDefault.arg("browser.desktop"));
    desktop.writeEntry(QStringLiteral("data/applications"), QStringLiteral("browser.desktop"),
                       QStringLiteral("browser %u"));

    QVERIFY(!desktop.open(false, false));
    QVERIFY(desktop.started());
}

} // namespace pelmora

QTEST_GUILESS_MAIN(pelmora::LinkOpenerTest)
#include "link_opener_test.moc"
