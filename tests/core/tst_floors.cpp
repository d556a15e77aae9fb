#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

namespace {
const QString SourceRoot = QStringLiteral(FEEBOOK_SOURCE_DIR "/src/");

// The floors from the ground up; a unit may include its own floor and those below it.
int floorOf(const QString& path) {
    if (path.startsWith("shell/core/")) return 0;
    if (path.startsWith("shell/widgets/") || path.startsWith("shell/export/")) return 1;
    if (path.startsWith("reporting/")) return 2;
    if (path.startsWith("shell/frame/")) return 4;
    if (path == "main.cpp") return 5;
    return 3; // the pages and dialogs
}

struct Include {
    QString file; // from src/
    QString header;
};

QList<Include> includesOfTheSources() {
    static const QRegularExpression quoted(QStringLiteral("^\\s*#\\s*include\\s+\"([^\"]+)\""),
                                           QRegularExpression::MultilineOption);
    QList<Include> found;
    QDirIterator it(SourceRoot, {"*.h", "*.cpp"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (!f.open(QIODevice::ReadOnly)) continue;
        const QString text = QString::fromUtf8(f.readAll());
        const QString file = it.filePath().mid(SourceRoot.size());
        for (auto m = quoted.globalMatch(text); m.hasNext();)
            found.append({file, m.next().captured(1)});
    }
    return found;
}
} // namespace

class TestFloors : public QObject {
    Q_OBJECT
private slots:
    void sourcesAreFound() {
        QVERIFY(QFile::exists(SourceRoot + "shell/frame/TFormmain.h"));
        QVERIFY(includesOfTheSources().size() > 100);
    }

    // Only the frame itself and the program's main include the main window's frame.
    void nothingBelowTheFrameIncludesIt() {
        QStringList offending;
        for (const Include& i : includesOfTheSources())
            if (i.header.startsWith("shell/frame/") && floorOf(i.file) < 4)
                offending << i.file + " -> " + i.header;
        QVERIFY2(offending.isEmpty(), qPrintable(offending.join('\n')));
    }

    // Includes are written from src/, so each names a file there, and none reaches a higher floor.
    void includesNameTheirFolderAndLookOnlyDown() {
        QStringList offending;
        for (const Include& i : includesOfTheSources()) {
            if (i.header.endsWith(".moc")) continue;
            if (!QFile::exists(SourceRoot + i.header))
                offending << i.file + " -> " + i.header + " (not a path from src/)";
            else if (floorOf(i.header) > floorOf(i.file))
                offending << i.file + " -> " + i.header + " (a higher floor)";
        }
        QVERIFY2(offending.isEmpty(), qPrintable(offending.join('\n')));
    }
};

QTEST_GUILESS_MAIN(TestFloors)
#include "tst_floors.moc"
